#pragma once
// Outcome of a save-store operation. The store never logs ordinary failures
// itself: it hands the message back so the caller logs it at its own level.
#include <string>
#include <utility>

namespace engine::store {

struct Status {
  std::string error;  // empty on success; never holds a secret

  bool Ok() const { return error.empty(); }
  explicit operator bool() const { return Ok(); }
  static Status Success() { return {}; }
  static Status Failure(std::string message) { return Status{std::move(message)}; }
};

// A value with the failure that produced it. On failure `value` still holds
// the fallback (the caller's default, false, nothing), so it is always usable.
template <class T>
struct Result {
  T value{};
  std::string error;

  bool Ok() const { return error.empty(); }
  explicit operator bool() const { return Ok(); }
};

}  // namespace engine::store
