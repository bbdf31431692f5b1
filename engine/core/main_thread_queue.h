#pragma once
// Hand-over point from worker threads to the main loop. Workers Post() work;
// the main loop's Drain() (step 2 of a frame: "completed requests are handed
// over") runs it in posting order on the main thread. Work posted while
// draining waits for the next Drain, so a callback that posts never loops.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  using Work = std::function<void()>;
  // Thread-safe.
  static void Post(Work work);
  // Main thread only. Returns how many items ran.
  static int Drain();
  // Thread-safe; whether anything waits to be drained.
  static bool HasPending();
  // Drops everything pending (used when a test's loop is torn down).
  static void Clear();

  // Waking a sleeping main loop. Post() calls the wake handler (if set) after queuing,
  // on the posting thread, so the handler must be thread-safe (the windowed host pushes
  // an SDL user event that ends its SDL_WaitEventTimeout). nullptr: none.
  using WakeHandler = void (*)();
  static void SetWakeHandler(WakeHandler handler);
};

}  // namespace engine
