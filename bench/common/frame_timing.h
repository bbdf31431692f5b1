#pragma once
// Shared by the frame-time benchmarks: milliseconds between two clock readings and
// nearest-rank percentiles of a sample.
#include <algorithm>
#include <chrono>
#include <vector>

namespace benchcommon {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace benchcommon
