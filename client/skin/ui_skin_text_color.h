#pragma once
// On a text drawn over a themed image: a skin that has a picture for `over` (the image under
// the text) gives the text `skinnedColor`, so it stays readable on the theme's art; a skin
// without it gives back the authored colour. The subscription is SkinFollower's.
#include "client/skin/skin_follower.h"
#include "engine/ui/graphic.h"

class ui_SkinTextColor : public SkinFollower {
  ENGINE_COMPONENT(ui_SkinTextColor)
 public:
  ui_SkinTextColor() = default;
  ui_SkinTextColor(const ui_SkinTextColor& other)
      : SkinFollower(other), over(other.over), skinnedColor(other.skinnedColor) {}

  // Configured.
  SkinElementType over = SkinElementType::Background;
  engine::ui::Color skinnedColor = engine::ui::Color::White();

  void ApplySkin(const Skin& skin) override;

 protected:
  void Capture() override;

 private:
  engine::ui::Color authoredColor_ = engine::ui::Color::White();
  engine::Ref<engine::ui::Graphic> graphic_;
};
