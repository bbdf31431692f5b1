#pragma once
// ScrollEndEvent: the end-of-list trigger. Every refreshRate seconds from the first frame
// (and from each time the object becomes active again), it raises VerticalEvent while the
// scroll view's vertical normalised position is below 0 (the list is pulled past its end).
// Nothing runs while the list is within its range: the view's onValueChanged starts the
// ticking again when it is pulled past the end, so a still list costs no frame.
#include "engine/core/frame_task.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_events.h"

namespace Root::Modules::UI {

class ScrollEndEvent : public engine::Component {
  ENGINE_COMPONENT(ScrollEndEvent)
 public:
  engine::Ref<engine::ui::ScrollRect> ScrollRect;  // configured
  float refreshRate = 0.3f;
  engine::ui::UiEvent<> VerticalEvent;

 protected:
  void OnStart() override;
  void OnActivate() override;

 private:
  engine::FrameTask Poll();
  bool PastEnd() const;
  void Restart();
  void Watch();  // starts the ticking when past the end and not ticking yet
  engine::TaskHandle poll_;
  double start_ = 0;  // the ticks are start_ + k * refreshRate
};

}  // namespace Root::Modules::UI
