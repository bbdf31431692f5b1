#pragma once
// ScrollEndEvent: the end-of-list trigger. A frame task waits refreshRate seconds, then
// raises VerticalEvent when the scroll view's vertical normalised position is below 0
// (the list is pulled past its end), and repeats while the object is active. It starts
// with the first frame and starts again each time the object becomes active again.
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
  void Restart();
  engine::TaskHandle poll_;
};

}  // namespace Root::Modules::UI
