#pragma once
// When the performance page's ranking request leaves.
//
// Rules:
// - RequestSoon() asks for a request and (re)starts the wait: the request leaves Delay
//   seconds after the last call of a burst, so a burst sends one request.
// - While a ranking-filters request runs (FiltersStarted .. FiltersEnded, counted) or a Step
//   is held, the wait is held; the delay starts again once none is left. So a request never
//   leaves with what a running step is about to change (the job list, rebuilt over frames
//   after the filters answer), however long the frames: it leaves once, after the step.
// - The wait is a frame task of the owner: it stops when the owner deactivates, and Resume()
//   (from the owner's activation) starts it again when a request is still wanted.
// - Busy() from RequestSoon() until nothing is waiting, no filters request and no ranking
//   request runs (RankingStarted .. RankingEnded, counted), and no Step is held.
// - A Step is a piece of the owner's work that ends by asking for a request (a wait of a frame
//   for a dropdown's value, a player's details): Busy() while it is held. It ends when
//   destroyed, so a Step local to a frame task ends with the task, stopped or not.
#include <functional>
#include <memory>

#include "engine/core/frame_task.h"

namespace engine {
class Component;
}

class RankingScheduler {
 public:
  static constexpr double Delay = 0.2;

  RankingScheduler() = default;
  // A copy (of a copied component) starts idle: the wait belongs to the original's owner.
  RankingScheduler(const RankingScheduler&) {}
  RankingScheduler& operator=(const RankingScheduler&) = delete;

  void RequestSoon(engine::Component& owner, std::function<void()> send);
  void Resume(engine::Component& owner, std::function<void()> send);
  void FiltersStarted() { ++filters_; }
  void FiltersEnded() {
    if (filters_ > 0) --filters_;
  }
  void RankingStarted() { ++rankings_; }
  void RankingEnded() {
    if (rankings_ > 0) --rankings_;
  }

  bool Wanted() const { return wanted_; }
  bool FiltersRunning() const { return filters_ > 0; }
  bool RankingRunning() const { return rankings_ > 0; }
  bool Busy() const { return wanted_ || filters_ > 0 || rankings_ > 0 || *steps_ > 0; }

  class Step {
   public:
    explicit Step(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
    Step(Step&& o) noexcept : count_(std::move(o.count_)) {}
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    Step& operator=(Step&&) = delete;
    ~Step() {
      if (count_) --*count_;
    }

   private:
    std::shared_ptr<int> count_;  // shared: a step may outlive its scheduler's owner
  };
  Step BeginStep() { return Step(steps_); }

 private:
  engine::FrameTask Wait(std::function<void()> send);
  bool Held() const { return filters_ > 0 || *steps_ > 0; }
  bool wanted_ = false;
  int filters_ = 0;
  int rankings_ = 0;
  engine::TaskHandle wait_;
  std::shared_ptr<int> steps_ = std::make_shared<int>(0);
};
