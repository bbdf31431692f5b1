/*
 * Draws integers, floats and UUIDs from one 64-bit Mersenne Twister held by each object. Each draw
 * advances that engine, so a seed reproduces a result only when the same calls follow in the same
 * order. Nothing here locks, so threads that share an object must synchronise themselves.
 */
#include "engine/core/random.h"

#include <chrono>

namespace engine {

Random::Random() {
  std::random_device rd;
  // random_device yields 32 bits a call, so two calls fill the high and low halves before the
  // clock count is mixed in.
  uint64_t seed = (static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                  static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine_.seed(seed);
}

Random::Random(uint64_t seed) : engine_(seed) {}

void Random::Seed(uint64_t seed) { engine_.seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the - 1: Range(0, 3) yields 0, 1 or 2. The guard
  // above keeps a reversed range out.
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
}

int64_t Random::Range64(int64_t minInclusive, int64_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int64_t>(minInclusive, maxExclusive - 1)(engine_);
}

double Random::RangeFloat(double minInclusive, double maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  return minInclusive + (maxInclusive - minInclusive) * std::generate_canonical<double, 53>(engine_);
}

double Random::Value() { return std::generate_canonical<double, 53>(engine_); }

std::string Random::UuidV4() {
  uint64_t hi = engine_(), lo = engine_();
  hi = (hi & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;  // version 4
  // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
  lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // variant 10
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  auto put = [&](uint64_t v, int nibbles) {
    for (int i = nibbles - 1; i >= 0; --i) out.push_back(hex[(v >> (i * 4)) & 0xF]);
  };
  put(hi >> 32, 8);
  out.push_back('-');
  put((hi >> 16) & 0xFFFF, 4);
  out.push_back('-');
  put(hi & 0xFFFF, 4);
  out.push_back('-');
  put(lo >> 48, 4);
  out.push_back('-');
  put(lo & 0xFFFFFFFFFFFFULL, 12);
  return out;
}

Random& Random::Shared() {
  static Random shared;
  return shared;
}

}  // namespace engine
