/*
 * Measures each frame from the end of the previous one and sleeps for what is missing; the first
 * call only sets the starting point.
 */
#include "engine/platform/frame_pacer.h"

#include <thread>

namespace engine::platform {

void FramePacer::SetRate(double hz) { interval_ = (hz >= 10 && hz <= 1000) ? 1.0 / hz : 1.0 / 60.0; }

double FramePacer::EndFrame() {
  auto now = ClockType::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return 0;
  }
  double elapsed = std::chrono::duration<double>(now - last_).count();
  double slept = 0;
  // At 60 Hz the threshold is 12.5 ms of a 16.7 ms interval.
  bool waited = vsync_ && elapsed >= interval_ * 0.75;
  if (!waited && elapsed < interval_) {
    slept = interval_ - elapsed;
    std::this_thread::sleep_for(std::chrono::duration<double>(slept));
    now = ClockType::now();
  }
  last_ = now;
  return slept;
}

}  // namespace engine::platform
