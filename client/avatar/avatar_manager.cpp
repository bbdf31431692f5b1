#include "client/avatar/avatar_manager.h"

#include "client/data/data_handler.h"

void AvatarManager::LoadAvatarServer() {
  if (DataHandler* data = DataHandler::Instance()) {
    if (const Avatar* own = data->LoadAvatar()) AvatarPreview = *own;
  }
  UpdateAvatar();
}

void AvatarManager::UpdateAvatar() { OnAvatarLoaded.Raise(AvatarPreview); }
