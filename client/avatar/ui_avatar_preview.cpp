/*
 * Draws an editable copy of the session's avatar on a stack of images. A load replaces the whole
 * copy and repaints every image once its pictures have ended, while an element change replaces one
 * slot and repaints only that type. Downloads answer later, so each callback first checks that the
 * widget, the copy and the request it was made for are still the current ones. Part types run from
 * 0 to 5 and index both the avatar's slots and the serial counters.
 */
#include "client/avatar/ui_avatar_preview.h"

#include "client/data/data_handler.h"
#include "client/data/popup_port.h"
#include "client/media/url_to_object.h"
#include "engine/media/sprite.h"

namespace {
engine::ui::Color Tint(const std::string& text) {
  const AvatarColor c = ParseColorText(text);
  return {c.r, c.g, c.b, c.a};
}
// A missing sprite, or one without a texture, clears the image and switches it off, so the picture
// of an earlier part cannot linger.
void Put(const engine::Ref<engine::ui::Image>& image, const std::shared_ptr<engine::media::Sprite>& sprite) {
  if (!image) return;
  const bool has = sprite && sprite->GetTexture();
  image->sprite = has ? *sprite : engine::media::Sprite{};
  image->SetEnabled(has);
}
}  // namespace

ui_AvatarPreview::ui_AvatarPreview(const ui_AvatarPreview& other)
    : engine::Component(other),
      hairBaseImg(other.hairBaseImg),
      headBaseImg(other.headBaseImg),
      bodyBaseImg(other.bodyBaseImg),
      clothImg(other.clothImg),
      gadgetImg(other.gadgetImg),
      eyesImg(other.eyesImg),
      eyesShadedImg(other.eyesShadedImg),
      faceImg(other.faceImg),
      hairImg(other.hairImg),
      hairShadedImg(other.hairShadedImg),
      mouthImg(other.mouthImg),
      mouthShadedImg(other.mouthShadedImg) {}

void ui_AvatarPreview::LoadServerAvatar() {
  DataHandler* data = DataHandler::Instance();
  const Avatar* own = data ? data->LoadAvatar() : nullptr;
  if (!own) {
    PopupPort::Current().ShowOkPopup("Erreur", "Impossible de charger l'avatar");
    return;
  }
  AvatarPreview = std::make_shared<Avatar>(*own);  // the old copy frees its pictures
  engine::Ref<ui_AvatarPreview> self(this);
  // Held weakly so that a pending load does not keep a replaced copy alive. If LoadServerAvatar
  // runs again first, the comparison in the callback fails and the older load paints nothing.
  std::weak_ptr<Avatar> loaded = AvatarPreview;
  Avatar::LoadAllSprites(AvatarPreview, [self, loaded] {
    if (self && loaded.lock() == self->AvatarPreview) self->ShowAll();
  });
}

void ui_AvatarPreview::ShowAll() {
  const Avatar& a = *AvatarPreview;
  Put(bodyBaseImg, a.Base.Body.ImageSprite);
  Put(headBaseImg, a.Base.Head.ImageSprite);
  Put(hairBaseImg, a.Base.Hair.ImageSprite);
  for (int type = 0; type <= 5; ++type) Show(type, a.Slot(type)->ImageSprite);
  if (eyesShadedImg) eyesShadedImg->SetColor(Tint(a.EyesColor));
  if (hairShadedImg) hairShadedImg->SetColor(Tint(a.HairColor));
  if (mouthShadedImg) mouthShadedImg->SetColor(Tint(a.MouthColor));
}

void ui_AvatarPreview::Show(int type, const std::shared_ptr<engine::media::Sprite>& sprite) {
  // Eyes, hair and mouth feed two images from one sprite: the plain one and the copy that carries
  // the tint.
  switch (type) {
    case 0: Put(clothImg, sprite); break;
    case 1: Put(eyesImg, sprite), Put(eyesShadedImg, sprite); break;
    case 2: Put(faceImg, sprite); break;
    case 3: Put(gadgetImg, sprite); break;
    case 4: Put(hairImg, sprite), Put(hairShadedImg, sprite); break;
    case 5: Put(mouthImg, sprite), Put(mouthShadedImg, sprite); break;
    default: break;
  }
}

void ui_AvatarPreview::ChangeElement(const Customization& _customization, const std::string& _colorHexa) {
  const int type = _customization.Type;
  AvatarPreview->ChangeElement(_customization);
  // The type indexes serial, which has six entries, so this test has to come before the counter is
  // touched.
  if (type < 0 || type > 5) return;
  // Numbers the requests of each type separately. Two quick hair picks get serial[4] values 1 and
  // 2; if answer 1 arrives last, it no longer matches and is dropped, while a pending eyes request
  // is unaffected.
  const int mine = ++serial[type];
  ++pending;
  engine::Ref<ui_AvatarPreview> self(this);
  std::weak_ptr<Avatar> owner = AvatarPreview;
  UrlToObject::SpriteCallback onSprite = [self, owner, type, mine, id = _customization.Id](
                                             std::optional<engine::media::Sprite> sprite) {
    // Counted down before the checks below, so a failed or outdated answer also stops being
    // pending.
    if (self) --self->pending;
    auto avatar = owner.lock();
    Customization* slot = avatar ? avatar->Slot(type) : nullptr;
    // The slot must still hold the requested element in the same copy; a reload or a newer pick in
    // between makes this picture stale.
    if (!self || !slot || slot->Id != id || self->serial[type] != mine || self->AvatarPreview != avatar) {
      // No slot takes ownership of a stale picture, so its texture has to be destroyed here.
      if (sprite && sprite->GetTexture()) sprite->GetTexture()->Destroy();
      return;
    }
    // The slot's picture belongs to the copy: the one it replaces is freed with its holder.
    slot->ImageSprite = sprite ? std::make_shared<engine::media::Sprite>(std::move(*sprite)) : nullptr;
    self->Show(type, slot->ImageSprite);
  };
  StartTask(UrlToObject::GetSprite(_customization.ImageUrl, std::move(onSprite)));
}

void ui_AvatarPreview::ChangeColor(int _type, const std::string& _colorHexa) {
  engine::Ref<engine::ui::Image> copy;
  switch (_type) {
    case 1: AvatarPreview->EyesColor = _colorHexa, copy = eyesShadedImg; break;
    case 4: AvatarPreview->HairColor = _colorHexa, copy = hairShadedImg; break;
    case 5: AvatarPreview->MouthColor = _colorHexa, copy = mouthShadedImg; break;
    default: return;
  }
  if (copy) copy->SetColor(Tint(_colorHexa));
}
