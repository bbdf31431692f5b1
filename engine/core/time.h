#pragma once
// Frame time as components see it. The loop that runs the frame sets these
// values at the start of each frame; they stay constant during the frame.
//   deltaTime  seconds since the previous frame, clamped to MaxDeltaTime; the
//              first frame after an app resume is clamped to ResumeDeltaTime,
//              so a long pause never makes timers jump.
//   time       sum of deltaTime of every frame so far, this one included, so that
//              after Advance(0.1) time() is 0.1
//   frameCount number of frames started (1 during the first frame)
#include <chrono>
#include <cstdint>

namespace engine {

class Time {
 public:
  static double deltaTime();
  static double time();
  static int64_t frameCount();
  // Wall-clock seconds since the process started (not clamped, not manual).
  static double realtimeSinceStartup();

  static constexpr double MaxDeltaTime = 0.25;
  static constexpr double ResumeDeltaTime = 1.0 / 60.0;

  // Set by the loop.
  struct State {
    double deltaTime = 0;
    double time = 0;
    int64_t frameCount = 0;
  };
  static State& Current();
};

// Source of frame steps for Loop::Run: real (the wall clock) or manual (tests).
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds elapsed since the previous call (first call: 0).
  virtual double Step() = 0;
};

class RealClock final : public Clock {
 public:
  double Step() override;

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(double step = 1.0 / 60.0) : step_(step) {}
  double Step() override { return step_; }
  void SetStep(double s) { step_ = s; }

 private:
  double step_;
};

}  // namespace engine
