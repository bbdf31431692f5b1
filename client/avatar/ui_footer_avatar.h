#pragma once
// The footer's « Avatar » button picture: the server-drawn thumbnail of the player's avatar.
//
// Rules:
// - Before its first frame it follows avatarManager's OnAvatarLoaded (for its whole life)
//   and shows the current preview's thumbnail when there is one.
// - UpdateAvatarIcon(avatar) downloads avatar.Thumbnail; only the latest answer is shown
//   (an older one arriving later is freed unseen). A failed download leaves the previous
//   picture; ImageProfil stays off until a first picture arrives.
// - It owns the thumbnails it downloaded, frees the one it replaces and the one it shows
//   when destroyed; one arriving after it died is freed.
#include <cstdint>
#include <memory>

#include "client/data/avatar.h"
#include "engine/core/event.h"
#include "engine/media/sprite.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

class AvatarManager;

class ui_FooterAvatar : public engine::Component {
  ENGINE_COMPONENT(ui_FooterAvatar)
 public:
  ui_FooterAvatar() = default;
  ui_FooterAvatar(const ui_FooterAvatar& other)
      : engine::Component(other), avatarManager(other.avatarManager), ImageProfil(other.ImageProfil) {}

  // Configured.
  engine::Ref<AvatarManager> avatarManager;
  engine::Ref<engine::ui::Image> ImageProfil;

  void UpdateAvatarIcon(const Avatar* _avatar);
  const std::shared_ptr<engine::media::Texture>& DownloadedTexture() const { return downloaded; }
  // Downloads sent and not yet ended.
  int PendingDownloads() const { return pending; }

 protected:
  void OnStart() override;
  void OnDestroyed() override;

 private:
  uint64_t latest = 0;
  int pending = 0;
  std::shared_ptr<engine::media::Texture> downloaded;
  engine::ScopedConnection managerLoaded;
};
