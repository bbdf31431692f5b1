#pragma once
// One swatch of the avatar screen's colour panel.
//
// Rules:
// - Initalize(colour, manager, autoSelect) fills the swatch with the colour and replaces the
//   toggle's listeners by one that plays the Toggle sound and calls SwitchActivation with
//   the new value and the colour as six upper-case hexadecimal digits. The swatch is then
//   set on exactly when autoSelect, silently: filling the panel highlights, it applies and
//   plays nothing. Its scale is set at once (1.2 on, 1 off).
// - SwitchActivation(on): manager.ChangeColor(colour) and the swatch grows to 1.2; off: back
//   to 1. The scale moves in 0.3 s, in-out back, as a UI tween bound to the swatch.
// - In a group, a tap on the swatch already on leaves it on, silently.
#include <string>

#include "client/data/avatar.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "engine/ui/transform.h"

class AvatarCustomizationManager;

class ui_AvatarColorToggle : public engine::Component {
  ENGINE_COMPONENT(ui_AvatarColorToggle)
 public:
  static constexpr float kSelectedScale = 1.2f;
  static constexpr double kScaleDuration = 0.3;

  ui_AvatarColorToggle() = default;
  ui_AvatarColorToggle(const ui_AvatarColorToggle& o)
      : engine::Component(o), rectTransform(o.rectTransform), toggle(o.toggle), frameColor(o.frameColor) {}

  // Configured.
  engine::Ref<engine::ui::Transform> rectTransform;
  engine::Ref<engine::ui::Toggle> toggle;
  engine::Ref<engine::ui::Image> frameColor;

  void Initalize(const AvatarColor& _color, AvatarCustomizationManager* _customizationManager, bool _autoSelect);
  void SwitchActivation(bool _state, const std::string& _color, AvatarCustomizationManager* _customizationManager);
  // The colour text this swatch applies.
  const std::string& ColorHexa() const { return colorHexa; }

 private:
  std::string colorHexa;
  engine::tween::Tween scaleTween;
};
