#include "engine/tween/tween_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::tween::detail {

namespace {
// Frame steps summed in floating point fall a hair short of round totals; a loop that
// is within this of its end counts as finished.
constexpr double Epsilon = 1e-7;
}  // namespace

double TweenState::TotalDuration() const {
  if (loops < 0 && duration > 0) return std::numeric_limits<double>::infinity();
  if (duration <= 0) return delay;
  return delay + std::max(0.0, duration) * loops;
}

void TweenState::Goto(double t) {
  if (killed) return;
  if (TargetGone()) {
    killed = true;
    return;
  }
  const bool forward = t >= elapsed;
  elapsed = t;
  if (t + Epsilon < delay) {
    if (begun && !forward) {  // rewound before the start inside a sequence
      completedLoops = 0;
      finished = false;
      ApplyRaw(0);
    }
    return;
  }
  if (!begun) {
    begun = true;
    Capture();
    if (onStart) onStart();
    if (killed) return;
  }
  const double local = std::max(0.0, t - delay);
  // A tween of no length ends at once (an infinite one counts as a single loop).
  const bool infinite = loops < 0 && duration > 0;
  const int lastLoop = infinite ? std::numeric_limits<int>::max() : std::max(1, loops);
  int done;       // loops finished at this position
  double within;  // progress in the current loop
  if (duration <= 0) {
    done = lastLoop;
    within = 1;
  } else {
    double n = std::floor((local + Epsilon) / duration);
    done = n >= lastLoop ? lastLoop : static_cast<int>(n);
    within = std::clamp((local - done * duration) / duration, 0.0, 1.0);
  }
  const bool ends = !infinite && done >= lastLoop;

  if (forward) {
    // Loops that ended before the current position (the last one is handled below).
    int until = ends ? lastLoop - 1 : done;
    for (int k = completedLoops; k < until; ++k) {
      ApplyRaw(LoopEndProgress(k));
      completedLoops = k + 1;
      if (onStepComplete) onStepComplete(completedLoops);
      if (killed) return;
      if (loopType == LoopType::Restart) OnLoopRestart();
    }
  } else {
    completedLoops = ends ? lastLoop - 1 : done;
    finished = false;
  }

  if (ends) {
    if (finished) return;
    ApplyRaw(LoopEndProgress(lastLoop - 1));
    if (onUpdate) onUpdate();
    if (killed) return;
    completedLoops = lastLoop;
    if (!forward) return;
    finished = true;
    if (onStepComplete) onStepComplete(completedLoops);
    if (onComplete) onComplete();
    return;
  }
  double p = within;
  if (loopType == LoopType::Yoyo && done % 2 == 1) p = 1 - p;
  ApplyRaw(p);
  if (onUpdate) onUpdate();
}

void TweenState::Complete() {
  if (!Active()) return;
  if (loops < 0) loops = completedLoops + 1;
  Goto(std::max(elapsed, TotalDuration()));
}

}  // namespace engine::tween::detail
