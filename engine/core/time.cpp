/*
 * Holds the one frame-time State that the accessors read and the loop writes, and measures real
 * steps on the steady clock, which system clock changes do not move.
 */
#include "engine/core/time.h"

namespace engine {
namespace {
const auto processStart = std::chrono::steady_clock::now();
}

Time::State& Time::Current() {
  static State state;
  return state;
}
double Time::deltaTime() { return Current().deltaTime; }
double Time::time() { return Current().time; }
int64_t Time::frameCount() { return Current().frameCount; }
double Time::realtimeSinceStartup() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
}

double RealClock::Step() {
  auto now = std::chrono::steady_clock::now();
  // last_ holds no reading before the first call, so there is nothing to subtract yet.
  if (!started_) {
    started_ = true;
    last_ = now;
    return 0;
  }
  double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return dt;
}

}  // namespace engine
