/*
 * Keeps a mutex-guarded list of callbacks that is only added to, so each RunAll repeats them all
 * in order of registration.
 */
#include "engine/core/static_resets.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex& M() {
  static std::mutex m;
  return m;
}
std::vector<std::function<void()>>& List() {
  static std::vector<std::function<void()>> l;
  return l;
}
}  // namespace

void StaticResets::Add(std::function<void()> reset) {
  std::lock_guard lock(M());
  List().push_back(std::move(reset));
}

void StaticResets::RunAll() {
  std::vector<std::function<void()>> copy;
  {
    // Only the copy is made under the lock, so a reset may itself call Add without deadlocking.
    std::lock_guard lock(M());
    copy = List();
  }
  for (auto& r : copy) r();
}

}  // namespace engine
