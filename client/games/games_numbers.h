#pragma once
// Quantities of the games as the counters take them: never negative, never past 32 bits.
#include <cstdint>
#include <string_view>

namespace games {

// A 64-bit quantity as a counter's 32-bit addition: below 0 gives 0, above INT32_MAX gives
// INT32_MAX.
inline int32_t ToCounterAddition(int64_t quantity) {
  if (quantity < 0) return 0;
  if (quantity > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(quantity);
}

// The ASCII digits 0-9 of a typed text as a number, saturating at INT32_MAX; no digit gives 0.
inline int32_t TypedAmount(std::string_view text) {
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) value = INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

}  // namespace games
