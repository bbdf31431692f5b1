/*
 * Draws an avatar as nine separate layers and keeps them in step with an AvatarManager. Follow
 * connects three manager events to the update methods and then draws the current preview once;
 * OnDeactivate cuts the connections. Layers are addressed by a number that ElementOf maps to a
 * ui_AvatarElement, which does the download and the tinting, and a layer that is not set is
 * skipped.
 */
#include "client/avatar/ui_avatar_decomposed.h"

#include "client/avatar/avatar_manager.h"

// The started flag and the connections are left out, so a copy begins unsubscribed and follows the
// manager through its own OnStart.
ui_AvatarDecomposed::ui_AvatarDecomposed(const ui_AvatarDecomposed& other)
    : engine::Component(other),
      avatarManager(other.avatarManager),
      loading(other.loading),
      autoUpdate(other.autoUpdate),
      faceElement(other.faceElement),
      eyesElement(other.eyesElement),
      mouthElement(other.mouthElement),
      hairElement(other.hairElement),
      gadgetElement(other.gadgetElement),
      clothElement(other.clothElement),
      baseBodyElement(other.baseBodyElement),
      baseHairElement(other.baseHairElement),
      baseHeadElement(other.baseHeadElement) {}

void ui_AvatarDecomposed::OnActivate() {
  // Does nothing until OnStart has run, which then follows in its place; later activations
  // resubscribe here after OnDeactivate has disconnected.
  if (started) Follow();
}

void ui_AvatarDecomposed::OnStart() {
  started = true;
  Follow();
}

void ui_AvatarDecomposed::OnDeactivate() {
  loaded.Disconnect();
  element.Disconnect();
  color.Disconnect();
}

void ui_AvatarDecomposed::Follow() {
  if (!autoUpdate || !avatarManager) return;
  engine::Ref<ui_AvatarDecomposed> self(this);
  AvatarManager* manager = avatarManager.Get();
  loaded = manager->OnAvatarLoaded.Connect([self](const Avatar& a) {
    if (self) self->UpdateAllElements(&a);
  });
  element = manager->OnElementChanged.Connect([self](int type, const std::string& url) {
    if (self) self->ChangeElement(type, url);
  });
  color = manager->OnColorChanged.Connect([self](int type, const std::string& c) {
    if (self) self->ChangeElementColor(type, c);
  });
  // The events report just what changes from now on, so what the manager already holds is drawn
  // here; otherwise the layers would stay out of date until the next change.
  Initialize();
}

void ui_AvatarDecomposed::Initialize() {
  if (avatarManager && avatarManager->HasPreview()) UpdateAllElements(&avatarManager->AvatarPreview);
}

ui_AvatarElement* ui_AvatarDecomposed::ElementOf(int _type) const {
  switch (_type) {
    case 0: return clothElement.Get();
    case 1: return eyesElement.Get();
    case 2: return faceElement.Get();
    case 3: return gadgetElement.Get();
    case 4: return hairElement.Get();
    case 5: return mouthElement.Get();
    case 6: return baseBodyElement.Get();
    case 7: return baseHairElement.Get();
    case 8: return baseHeadElement.Get();
    default: return nullptr;
  }
}

void ui_AvatarDecomposed::UpdateAllElements(const Avatar* _avatar) {
  if (!_avatar) return;
  // Clearing also makes downloads still under way for the former avatar stale, so a part that the
  // new avatar lacks cannot turn up late.
  Clear();
  auto load = [&](int type, const Customization& part) {
    if (part.IsPresent()) ChangeElement(type, part.ImageUrl);
  };
  load(0, _avatar->Cloth);
  load(1, _avatar->Eyes);
  // The tint sits on the image and Show leaves it alone, so it can be set while the picture is
  // still downloading.
  if (_avatar->Eyes.IsPresent()) ChangeElementColor(1, _avatar->EyesColor);
  load(2, _avatar->Face);
  load(3, _avatar->Gadget);
  load(4, _avatar->Hair);
  if (_avatar->Hair.IsPresent()) ChangeElementColor(4, _avatar->HairColor);
  load(5, _avatar->Mouth);
  if (_avatar->Mouth.IsPresent()) ChangeElementColor(5, _avatar->MouthColor);
  // The three base layers are asked for together or not at all.
  if (_avatar->Base.IsComplete()) {
    load(6, _avatar->Base.Body);
    load(7, _avatar->Base.Hair);
    load(8, _avatar->Base.Head);
  }
}

void ui_AvatarDecomposed::ChangeElement(int _type, const std::string& _imgUrl) {
  if (ui_AvatarElement* e = ElementOf(_type)) e->UpdateImage(_imgUrl, loading.Get());
}

void ui_AvatarDecomposed::ChangeElementColor(int _type, const std::string& _colorHexa) {
  // ElementOf knows the other types too, so this test is what keeps a colour from reaching, say,
  // the cloth layer (0).
  if (_type != 1 && _type != 4 && _type != 5) return;
  if (ui_AvatarElement* e = ElementOf(_type)) e->ChangeColor(_colorHexa);
}

void ui_AvatarDecomposed::Clear() {
  for (int type = 0; type <= 8; ++type)
    if (ui_AvatarElement* e = ElementOf(type)) e->Clear();
}
