#pragma once
// On a text drawn over a themed image: a skin that has a picture for `over` (the image under
// the text) gives the text `skinnedColor`, so it stays readable on the theme's art; a skin
// without it gives back the authored colour.
//
// Rules: as ui_SkinElementSwitch — set up before the first frame (again on activation while
// there is no SkinManager yet), follows onSkinChanged, applies the current skin at once, and
// unsubscribes when destroyed.
#include "client/media/skin_creator.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"

class ui_SkinTextColor : public engine::Component {
  ENGINE_COMPONENT(ui_SkinTextColor)
 public:
  ui_SkinTextColor() = default;
  ui_SkinTextColor(const ui_SkinTextColor& other)
      : engine::Component(other), over(other.over), skinnedColor(other.skinnedColor) {}

  // Configured.
  SkinElementType over = SkinElementType::Background;
  engine::ui::Color skinnedColor = engine::ui::Color::White();

  void Apply(const Skin& skin);

 protected:
  void OnStart() override;
  void OnActivate() override;
  void OnDestroyed() override;

 private:
  void Initialize();
  bool started_ = false;
  bool subscribed_ = false;
  engine::ui::Color authoredColor_ = engine::ui::Color::White();
  engine::Ref<engine::ui::Graphic> graphic_;
  engine::Connection connection_;
};
