#include "client/ui/scroll_end_event.h"

namespace Root::Modules::UI {

void ScrollEndEvent::Restart() {
  StopTask(poll_);  // a component disabled and enabled again still runs its task
  poll_ = StartTask(Poll());
}

void ScrollEndEvent::OnStart() { Restart(); }

void ScrollEndEvent::OnActivate() {
  // Deactivation stops the task; a list shown again keeps watching its end.
  if (IsStarted()) Restart();
}

engine::FrameTask ScrollEndEvent::Poll() {
  for (;;) {
    co_await engine::Seconds(refreshRate);
    if (ScrollRect && ScrollRect->VerticalNormalizedPosition() < 0) VerticalEvent.Invoke();
  }
}

}  // namespace Root::Modules::UI
