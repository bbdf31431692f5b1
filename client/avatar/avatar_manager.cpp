/*
 * Holds the preview avatar and tells listeners what changed in it. Activation and the session's
 * data event only mark a load as pending; the end-of-frame step carries it out once, however many
 * marks were set. Edits write to the preview before raising their event, so a listener that reads
 * the preview finds the new value.
 */
#include "client/avatar/avatar_manager.h"

#include "client/data/data_handler.h"

void AvatarManager::OnActivate() {
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  // The connection outlasts deactivation, so becoming active again must not connect a second time.
  if (!dataLoaded.Connected()) {
    engine::Ref<AvatarManager> self(this);
    dataLoaded = data->OnAllDataLoaded.Connect([self] {
      if (self) self->loadPending = true;
    });
  }
  if (data->LoadAvatar()) loadPending = true;
}

void AvatarManager::OnLateFrame() {
  if (!loadPending) return;
  // Cleared before loading, so a load marked by a listener during the event is kept for a later
  // frame rather than erased.
  loadPending = false;
  LoadAvatarServer();
}

void AvatarManager::LoadAvatarServer() {
  if (DataHandler* data = DataHandler::Instance()) {
    if (const Avatar* own = data->LoadAvatar()) {
      AvatarPreview = *own;
      hasPreview = true;
    }
  }
  UpdateAvatar();
}

void AvatarManager::ReplacePreview(const Avatar& avatar) {
  AvatarPreview = avatar;
  hasPreview = true;
  UpdateAvatar();
}

void AvatarManager::UpdateAvatar() { OnAvatarLoaded.Raise(AvatarPreview); }

void AvatarManager::ChangeElement(const Customization& _customization) {
  AvatarPreview.ChangeElement(_customization);
  OnElementChanged.Raise(_customization.Type, _customization.ImageUrl);
}

void AvatarManager::ChangeBase(const Base* _base) {
  if (!_base || !_base->IsComplete()) return;
  AvatarPreview.Base = *_base;
  // The whole base is stored before the first event, so no listener sees a new head with the old
  // body.
  for (const Customization* part : {&_base->Head, &_base->Hair, &_base->Body})
    OnElementChanged.Raise(part->Type, part->ImageUrl);
}

void AvatarManager::ChangeColor(int _type, const std::string& _colorHexa) {
  switch (_type) {
    case 1: AvatarPreview.EyesColor = _colorHexa; break;
    case 2: AvatarPreview.Base.Color = _colorHexa; break;
    case 4: AvatarPreview.HairColor = _colorHexa; break;
    case 5: AvatarPreview.MouthColor = _colorHexa; break;
    default: break;
  }
  OnColorChanged.Raise(_type, _colorHexa);
}
