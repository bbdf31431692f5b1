/*
 * Delays a request until nothing holds it, with a new call restarting the wait and replacing the
 * callback.
 */
#include "client/performance/ranking_scheduler.h"

#include "engine/scene/component.h"

void RankingScheduler::RequestSoon(engine::Component& owner, std::function<void()> send) {
  wanted_ = true;
  if (wait_.Running()) owner.StopTask(wait_);
  wait_ = owner.StartTask(Wait(std::move(send)));
}

void RankingScheduler::Resume(engine::Component& owner, std::function<void()> send) {
  if (wanted_ && !wait_.Running()) wait_ = owner.StartTask(Wait(std::move(send)));
}

engine::FrameTask RankingScheduler::Wait(std::function<void()> send) {
  while (true) {
    if (Held()) {
      std::function<bool()> idle = [this] { return !Held(); };
      auto held = engine::Until(idle);
      co_await held;
    }
    auto delay = engine::Seconds(Delay);
    co_await delay;
    // A hold that began during the delay sends the loop back, and a full delay follows its end.
    if (!Held()) break;
  }
  // Cleared before sending, so a request made inside `send` stays wanted.
  wanted_ = false;
  wait_ = {};
  if (send) send();
}
