/*
 * Keeps a queue of recent failure times per name, oldest first, behind one mutex. Refused() is
 * asked before a password is checked, and the outcome is reported through Failed() or Succeeded().
 * No timer runs: old times are dropped during the first two calls.
 */
#include "server/src/login_throttle.h"

namespace palmares::server {

LoginThrottle::LoginThrottle(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

void LoginThrottle::Forget(std::deque<Clock::time_point>& failures, Clock::time_point now) const {
  while (!failures.empty() && now - failures.front() >= kWindow) failures.pop_front();
}

bool LoginThrottle::Refused(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = failures_.find(name);
  if (it == failures_.end()) return false;
  Forget(it->second, now_());
  if (it->second.empty()) {
    failures_.erase(it);
    return false;
  }
  // With failures at minutes 0, 1, 2, 3 and 4 the name is refused until minute 15, when the first
  // expires and four remain.
  return static_cast<int>(it->second.size()) >= kMaxFailures;
}

void LoginThrottle::Failed(const std::string& name) {
  std::lock_guard lock(mutex_);
  // Read under the lock so that times join the queue in order; Forget() relies on this when it
  // stops at the first recent one.
  const auto now = now_();
  if (failures_.size() >= kMaxNames && !failures_.count(name)) {
    for (auto it = failures_.begin(); it != failures_.end();) {
      Forget(it->second, now);
      it = it->second.empty() ? failures_.erase(it) : std::next(it);
    }
    if (failures_.size() >= kMaxNames) failures_.erase(failures_.begin());
  }
  auto& failures = failures_[name];
  Forget(failures, now);
  failures.push_back(now);
  while (static_cast<int>(failures.size()) > kMaxFailures) failures.pop_front();
}

void LoginThrottle::Succeeded(const std::string& name) {
  std::lock_guard lock(mutex_);
  failures_.erase(name);
}

}  // namespace palmares::server
