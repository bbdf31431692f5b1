/*
 * Keeps the footer picture in step with the avatar's thumbnail. Each load event of the manager
 * starts a download, and a rising serial decides which answer may be shown. The widget holds the
 * displayed texture and destroys it when replaced or when it dies itself.
 */
#include "client/avatar/ui_footer_avatar.h"

#include "client/avatar/avatar_manager.h"
#include "client/media/url_to_object.h"

void ui_FooterAvatar::OnStart() {
  if (!avatarManager) return;
  engine::Ref<ui_FooterAvatar> self(this);
  managerLoaded = avatarManager->OnAvatarLoaded.Connect([self](const Avatar& a) {
    if (self) self->UpdateAvatarIcon(&a);
  });
  // An avatar loaded before the connection was made raises no event here, so it is picked up by
  // hand.
  if (avatarManager->HasPreview()) UpdateAvatarIcon(&avatarManager->AvatarPreview);
}

void ui_FooterAvatar::OnDestroyed() {
  // Makes the serial of any download still under way outdated, so a late answer frees its own
  // texture.
  ++latest;
  if (downloaded) downloaded->Destroy();
  downloaded.reset();
}

void ui_FooterAvatar::UpdateAvatarIcon(const Avatar* _avatar) {
  if (!_avatar || _avatar->Thumbnail.empty()) return;
  // With two requests numbered 1 and 2, latest is 2, so answer 1 is destroyed whichever arrives
  // first.
  const uint64_t serial = ++latest;
  ++pending;
  engine::Ref<ui_FooterAvatar> self(this);
  UrlToObject::SpriteCallback onSprite = [self, serial](std::optional<engine::media::Sprite> sprite) {
    ui_FooterAvatar* footer = self.Get();
    if (footer) --footer->pending;
    if (!sprite || !sprite->GetTexture()) return;  // the previous picture stays
    if (!footer || serial != footer->latest || !footer->ImageProfil) {
      sprite->GetTexture()->Destroy();
      return;
    }
    if (footer->downloaded) footer->downloaded->Destroy();
    footer->downloaded = sprite->GetTexture();
    footer->ImageProfil->sprite = *sprite;
    footer->ImageProfil->SetEnabled(true);
  };
  StartTask(UrlToObject::GetSprite(_avatar->Thumbnail, std::move(onSprite)));
}
