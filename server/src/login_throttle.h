// Failed logins counted per user name: after kMaxFailures failures inside kWindow the name
// is refused (429) without checking any password, until the oldest of those failures is
// kWindow old. A success forgets the name's failures. Counts live in memory only (a
// restart forgets them). Thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace palmares::server {

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kMaxFailures = 5;
  static constexpr std::chrono::minutes kWindow{15};
  // Names followed at most; past it the names whose window is over are dropped first,
  // then the oldest.
  static constexpr size_t kMaxNames = 100000;

  explicit LoginThrottle(std::function<Clock::time_point()> now = [] { return Clock::now(); });

  bool Refused(const std::string& name);
  void Failed(const std::string& name);
  void Succeeded(const std::string& name);

 private:
  void Forget(std::deque<Clock::time_point>& failures, Clock::time_point now) const;
  std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<Clock::time_point>> failures_;
};

// The French message of the 429 answer, shown by the client as it is.
inline constexpr const char* kLoginThrottledDetail =
    "Trop de tentatives de connexion pour cet identifiant. Réessayez dans 15 minutes.";

}  // namespace palmares::server
