/*
 * Passes work between threads through one mutex-guarded vector, which Drain empties in a single
 * swap.
 */
#include "engine/core/main_thread_queue.h"

#include <atomic>

namespace engine {
namespace {
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::vector<MainThreadQueue::Work>& Pending() {
  static std::vector<MainThreadQueue::Work> v;
  return v;
}
std::atomic<MainThreadQueue::WakeHandler>& Wake() {
  static std::atomic<MainThreadQueue::WakeHandler> wake{nullptr};
  return wake;
}
}  // namespace

void MainThreadQueue::Post(Work work) {
  {
    std::lock_guard lock(Mutex());
    Pending().push_back(std::move(work));
  }
  // Called after the lock is released, so the handler may itself use the queue.
  if (auto wake = Wake().load()) wake();
}

int MainThreadQueue::Drain() {
  std::vector<Work> batch;
  {
    std::lock_guard lock(Mutex());
    batch.swap(Pending());
  }
  // Runs unlocked, so work can call Post without deadlocking. Empty functions are skipped but
  // still counted in the result.
  for (auto& w : batch)
    if (w) w();
  return static_cast<int>(batch.size());
}

bool MainThreadQueue::HasPending() {
  std::lock_guard lock(Mutex());
  return !Pending().empty();
}

void MainThreadQueue::Clear() {
  std::lock_guard lock(Mutex());
  Pending().clear();
}

void MainThreadQueue::SetWakeHandler(WakeHandler handler) { Wake().store(handler); }

}  // namespace engine
