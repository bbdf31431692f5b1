#pragma once
// Shared by the frame-time benchmarks: a frame split into update (input to the layout
// pass), layout (the layout pass and what follows it in the late step) and render
// (the render step, finished), with medians and 95th percentiles as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/scene/loop.h"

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

class FrameSplitTimer {
 public:
  // finishRender waits for the GPU (glFinish), so render time is the real cost.
  FrameSplitTimer(engine::Loop& loop, std::function<void()> finishRender) {
    loop.AddStepHook(engine::FrameStep::Input, [this] { t0_ = Clock::now(); }, -1000);
    loop.AddStepHook(engine::FrameStep::Late, [this] { t1_ = Clock::now(); }, 99);
    loop.AddStepHook(engine::FrameStep::Late, [this] { t2_ = Clock::now(); }, 1000);
    loop.AddStepHook(engine::FrameStep::Render, [this] { t3_ = Clock::now(); }, -1000);
    loop.AddStepHook(engine::FrameStep::Render, [this, finishRender] {
      if (finishRender) finishRender();
      t4_ = Clock::now();
    }, 1000);
  }
  // After each loop.Frame().
  void Record() {
    update_.push_back(Ms(t0_, t1_));
    layout_.push_back(Ms(t1_, t2_));
    render_.push_back(Ms(t3_, t4_));
    total_.push_back(Ms(t0_, t4_));
  }
  void Report(benchmark::UserCounters& c) const {
    c["update_med_ms"] = Percentile(update_, 0.5);
    c["update_p95_ms"] = Percentile(update_, 0.95);
    c["layout_med_ms"] = Percentile(layout_, 0.5);
    c["layout_p95_ms"] = Percentile(layout_, 0.95);
    c["render_med_ms"] = Percentile(render_, 0.5);
    c["render_p95_ms"] = Percentile(render_, 0.95);
    c["frame_med_ms"] = Percentile(total_, 0.5);
    c["frame_p95_ms"] = Percentile(total_, 0.95);
  }

 private:
  Clock::time_point t0_, t1_, t2_, t3_, t4_;
  std::vector<double> update_, layout_, render_, total_;
};

}  // namespace benchcommon
