#pragma once
// ScrollRectQuickUp: a back-to-top button for the scroll view on the same object.
// Before the first frame: without upButton, the warning
// "ScrollRectQuickUp : missing button reference !" and nothing else. With autoHideButton
// the button shows (fading in over 0.2 s) while the content's anchored y is above
// minScrollPositionToHide and fades out over 0.2 s, then hides, below it. A click runs
// QuickUp(): the content's anchored position slides back to 0 over upDuration on each
// axis the view scrolls.
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/geometry.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"

namespace Root::Modules::UI {

class ScrollRectQuickUp : public engine::Component {
  ENGINE_COMPONENT(ScrollRectQuickUp)
 public:
  static constexpr float FadeDuration = 0.2f;

  ScrollRectQuickUp() = default;
  ScrollRectQuickUp(const ScrollRectQuickUp& o);

  engine::Ref<engine::ui::Button> upButton;
  bool autoHideButton = true;
  float minScrollPositionToHide = 100;
  float upDuration = 0.2f;
  engine::tween::Ease ease = engine::tween::DefaultEase;

  void CheckDisplayButton(engine::ui::Vector2 position);
  void QuickUp();

 protected:
  void OnStart() override;

 private:
  void Fade(float target, bool hideAtEnd);

  engine::Ref<engine::ui::ScrollRect> scrollRect_;
  engine::Ref<engine::ui::Image> image_;
  engine::tween::Tween fade_;
  engine::tween::Tween upX_, upY_;
  bool shown_ = false;  // the state the button is showing or fading towards
};

}  // namespace Root::Modules::UI
