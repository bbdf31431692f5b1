#pragma once
// StylizedToggle: the visual dressing of the app's toggles (settings switches, chips).
// - _onImage is an overlay shown while the toggle is off: alpha 1 off, 0 on. Set at once
//   before the first frame, then faded over FadeDuration on each change, a change made
//   without notification included (checked every frame), the running fade replaced.
// - _ininteractibleImage (required for the grey-out) is active exactly while the toggle
//   is not interactable, checked every frame.
// _toggle is the toggle on the same object when not configured. Missing images are skipped.
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"

class StylizedToggle : public engine::Component {
  ENGINE_COMPONENT(StylizedToggle)
 public:
  static constexpr double FadeDuration = 0.2;

  engine::Ref<engine::ui::Toggle> _toggle;
  engine::Ref<engine::ui::Image> _ininteractibleImage;
  engine::Ref<engine::ui::Image> _onImage;

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void Fade(bool on);
  bool shownOn_ = false;
  engine::tween::Tween fade_;
};
