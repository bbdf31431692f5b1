#pragma once
// On a themed image: takes its picture, or with colorTint its colour, from the current skin.
//
// Rules (the subscription is SkinFollower's):
// - It remembers the image's authored sprite, colour and drawing mode when it first finds the
//   SkinManager.
// - SwitchSkin with colorTint: the image's colour becomes the skin's tint, nothing else.
//   Otherwise the image shows the first element of the skin of its type, in plain white
//   (the picture as drawn) and the remembered drawing mode; a skin without that type gives
//   back the authored sprite and colour.
#include "client/skin/skin_follower.h"
#include "engine/ui/image.h"

class ui_SkinElementSwitch : public SkinFollower {
  ENGINE_COMPONENT(ui_SkinElementSwitch)
 public:
  ui_SkinElementSwitch() = default;
  // Copies the configuration only (a copy subscribes on its own).
  ui_SkinElementSwitch(const ui_SkinElementSwitch& other)
      : SkinFollower(other), type(other.type), colorTint(other.colorTint) {}

  // Configured.
  SkinElementType type = SkinElementType::Background;
  bool colorTint = false;

  engine::Ref<engine::ui::Image> imageToSwitch;
  engine::ui::Image::Type imageType = engine::ui::Image::Type::Simple;

  void SwitchSkin(const Skin& _newSkin);
  void ApplySkin(const Skin& skin) override { SwitchSkin(skin); }

 protected:
  void Capture() override;

 private:
  engine::media::Sprite authoredSprite_;
  engine::ui::Color authoredColor_ = engine::ui::Color::White();
};
