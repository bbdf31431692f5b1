#include "client/ui/scroll_end_event.h"

#include <cmath>

#include "engine/core/time.h"

namespace Root::Modules::UI {

bool ScrollEndEvent::PastEnd() const { return ScrollRect && ScrollRect->VerticalNormalizedPosition() < 0; }

void ScrollEndEvent::Restart() {
  StopTask(poll_);  // a component disabled and enabled again still runs its task
  start_ = engine::Time::time();
  Watch();
}

void ScrollEndEvent::Watch() {
  if (!IsActiveAndEnabled() || poll_.Running() || !PastEnd()) return;
  poll_ = StartTask(Poll());
}

void ScrollEndEvent::OnStart() {
  if (auto* scroll = ScrollRect.Get()) {
    engine::Ref<ScrollEndEvent> self(this);
    scroll->onValueChanged.AddListener([self](engine::ui::Vector2) {
      if (auto* e = self.Get()) e->Watch();
    });
  }
  Restart();
}

void ScrollEndEvent::OnActivate() {
  // Deactivation stops the task; a list shown again keeps watching its end.
  if (IsStarted()) Restart();
}

engine::FrameTask ScrollEndEvent::Poll() {
  const double rate = refreshRate;
  const double now = engine::Time::time();
  const double next = start_ + (std::floor((now - start_) / rate) + 1) * rate;
  co_await engine::Seconds(next - now);
  while (PastEnd()) {
    VerticalEvent.Invoke();
    co_await engine::Seconds(refreshRate);
  }
}

}  // namespace Root::Modules::UI
