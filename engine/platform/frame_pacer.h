#pragma once
// Frame pacing at the display rate. With vsync the buffer swap waits for the display;
// when it does not (vsync refused, window hidden or minimised, offscreen and headless
// runs) the pacer sleeps out the rest of the frame interval (the display's refresh rate,
// 60 Hz when unknown). A swap that returns in under three quarters of the interval is
// taken as "vsync did not wait".
#include <chrono>

namespace engine::platform {

class FramePacer {
 public:
  explicit FramePacer(double hz = 60.0) { SetRate(hz); }
  void SetRate(double hz);
  void SetVsync(bool active) { vsync_ = active; }
  double Interval() const { return interval_; }

  // Call once per frame, after presenting. Returns the seconds it slept.
  double EndFrame();

 private:
  using ClockType = std::chrono::steady_clock;
  double interval_ = 1.0 / 60.0;
  bool vsync_ = false;
  bool started_ = false;
  ClockType::time_point last_;
};

}  // namespace engine::platform
