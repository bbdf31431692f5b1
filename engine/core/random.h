#pragma once
// Seedable random numbers. Random::Shared() is the process-wide generator the
// application draws from (shuffles, reels); tests call Shared().Seed(n) to fix it.
#include <cstdint>
#include <random>
#include <string>

namespace engine {

class Random {
 public:
  Random();                        // seeded from the clock and the OS entropy source
  explicit Random(uint64_t seed);  // deterministic
  void Seed(uint64_t seed);

  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  int64_t Range64(int64_t minInclusive, int64_t maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  double RangeFloat(double minInclusive, double maxInclusive);
  // Uniform in [0, 1).
  double Value();
  // Random (version 4) UUID, lower-case "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
  std::string UuidV4();

  std::mt19937_64& Engine() { return engine_; }

  static Random& Shared();

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
