#pragma once
// The timeline every tween and sequence shares (internal; use Tween / Sequence).
//
// Time runs from 0 at creation: first the delay, then `loops` loops of `duration`
// seconds. When the delay ends the tween "begins": it reads its start value (so a
// value changed during the delay is where it starts from) and OnStart runs.
// Callback order in one advance: for each loop finished before the current position,
// the loop's end value is applied and OnStepComplete(completed loops) runs; then the
// current value is applied and OnUpdate runs; if the last loop finished, the last
// OnStepComplete and then OnComplete run. A callback may kill its own tween; nothing
// runs after that.
#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/tween/easing.h"

namespace engine::tween {

enum class LoopType {
  Restart,  // every loop runs from the start value to the end value
  Yoyo,     // odd loops run backwards
};

namespace detail {

class TweenState {
 public:
  virtual ~TweenState() = default;

  // ---- configuration ----
  double delay = 0;
  double duration = 0;
  int loops = 1;  // -1: infinite
  LoopType loopType = LoopType::Restart;
  Ease ease = DefaultEase;
  Ref<Object> target;
  bool bound = false;  // stops when target is gone
  std::function<void()> onStart, onUpdate, onComplete;
  std::function<void(int)> onStepComplete;

  // ---- state ----
  double elapsed = 0;
  bool begun = false;
  bool finished = false;
  bool killed = false;
  bool paused = false;
  bool inSequence = false;
  int completedLoops = 0;

  bool Active() const { return !killed && !finished; }
  bool TargetGone() const { return bound && !target; }
  // delay + loops * duration; infinity when loops < 0.
  double TotalDuration() const;
  // Moves to time t (may go backwards inside a sequence; callbacks run only forwards).
  void Goto(double t);
  void Advance(double dt) { Goto(elapsed + dt); }
  // Jumps to the end (an infinite tween ends after its current loop); completion runs.
  void Complete();

 protected:
  // Reads the start value (once, when the delay first ends).
  virtual void Capture() {}
  // Sets the value at eased progress e (0 = start, 1 = end); raw is the uneased progress.
  virtual void Apply(double e, double raw) = 0;
  // A Restart loop is about to run again from its start.
  virtual void OnLoopRestart() {}

 private:
  void ApplyRaw(double raw) { Apply(Evaluate(ease, raw), raw); }
  double LoopEndProgress(int loopIndex) const {
    return (loopType == LoopType::Yoyo && loopIndex % 2 == 1) ? 0.0 : 1.0;
  }
};

}  // namespace detail
}  // namespace engine::tween
