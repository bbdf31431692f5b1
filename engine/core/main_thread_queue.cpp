#include "engine/core/main_thread_queue.h"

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
}  // namespace

void MainThreadQueue::Post(Work work) {
  std::lock_guard lock(Mutex());
  Pending().push_back(std::move(work));
}

int MainThreadQueue::Drain() {
  std::vector<Work> batch;
  {
    std::lock_guard lock(Mutex());
    batch.swap(Pending());
  }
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

}  // namespace engine
