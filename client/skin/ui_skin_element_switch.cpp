/*
 * Remembers an image's authored look, then answers each skin by tinting the image or by swapping
 * its sprite, with that look as the fallback.
 */
#include "client/skin/ui_skin_element_switch.h"

#include "engine/scene/loop.h"

void ui_SkinElementSwitch::Capture() {
  if (imageToSwitch) return;
  imageToSwitch = GetComponent<engine::ui::Image>();
  if (imageToSwitch) {
    imageType = imageToSwitch->type;
    authoredSprite_ = imageToSwitch->sprite;
    authoredColor_ = imageToSwitch->color;
  }
}

void ui_SkinElementSwitch::SwitchSkin(const Skin& _newSkin) {
  engine::ui::Image* image = imageToSwitch.Get();
  if (!image) return;
  if (colorTint) {
    image->SetColor(_newSkin.colorTint);
    return;
  }
  if (const engine::media::Sprite* sprite = _newSkin.Find(type)) {
    image->sprite = *sprite;
    image->type = imageType;
    image->SetColor(engine::ui::Color::White());
  } else {
    image->sprite = authoredSprite_;
    image->type = imageType;
    image->SetColor(authoredColor_);
  }
  // The sprite and type are written straight into the image's fields, so the change is signalled
  // here for both branches above.
  engine::MarkDirty(Owner());
}
