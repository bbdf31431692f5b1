// The gallery's 200-item list scrolling, rendered offscreen at 1080 x 1920 (EGL; Mesa's
// llvmpipe on machines without a GPU). One iteration is one frame; the frame is split
// with loop hooks into
//   update  steps 1-5 up to the layout pass (input, starts, OnFrame, tasks, tweens,
//           OnLateFrame: the ScrollRect moves its content here)
//   layout  the layout pass and the item culling check (Late hooks 100 and 200)
//   render  the draw list of every canvas, the renderer, and glFinish
// and reported as counters (milliseconds): median and 95th percentile of each.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/common/frame_timing.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/platform/host.h"
#include "engine/render/renderer.h"
#include "engine/scene/loop.h"
#include "engine/testing/driver.h"
#include "engine/testing/gallery.h"
#include "engine/ui/scroll_rect.h"

namespace {

using benchcommon::Clock;
using benchcommon::Ms;
using benchcommon::Percentile;

void BM_GalleryListScroll(benchmark::State& state) {
  engine::Log::SetConsoleMinLevel(engine::LogLevel::Warning);
  engine::Loop loop;
  std::string error;
  engine::platform::HostOptions options;
  options.mode = engine::platform::HostMode::Offscreen;
  options.renderEveryFrame = true;
  auto host = engine::platform::Host::Open(loop, options, &error);
  if (!host) {
    state.SkipWithError(("no offscreen rendering: " + error).c_str());
    return;
  }
  engine::testing::GalleryScene scene;
  loop.LoadScene([&](engine::Loop& l) { scene = engine::testing::BuildGalleryScene(l); });
  engine::testing::Driver driver(loop);
  driver.Frames(5);
  driver.Tap("Blocker");  // close the dropdown: the whole list is in view
  driver.Frames(5);

  // The list sweeps from top to bottom and back, 1.5 % of its range per frame.
  int frame = 0;
  loop.AddStepHook(engine::FrameStep::Frame, [&] {
    int phase = frame++ % 134;
    float t = phase < 67 ? phase / 66.0f : (133 - phase) / 66.0f;
    scene.list->SetVerticalNormalizedPosition(1.0f - t);
  });
  Clock::time_point t0, t1, t2, t3, t4;
  loop.AddStepHook(engine::FrameStep::Input, [&] { t0 = Clock::now(); }, -1000);
  loop.AddStepHook(engine::FrameStep::Late, [&] { t1 = Clock::now(); }, 99);
  loop.AddStepHook(engine::FrameStep::Late, [&] { t2 = Clock::now(); }, 1000);
  loop.AddStepHook(engine::FrameStep::Render, [&] { t3 = Clock::now(); }, -1000);
  loop.AddStepHook(engine::FrameStep::Render, [&] {
    glFinish();
    t4 = Clock::now();
  }, 1000);

  std::vector<double> update, layout, render, total;
  for (auto _ : state) {
    loop.Frame(1.0 / 60.0);
    update.push_back(Ms(t0, t1));
    layout.push_back(Ms(t1, t2));
    render.push_back(Ms(t3, t4));
    total.push_back(Ms(t0, t4));
  }
  auto& c = state.counters;
  c["update_med_ms"] = Percentile(update, 0.5);
  c["update_p95_ms"] = Percentile(update, 0.95);
  c["layout_med_ms"] = Percentile(layout, 0.5);
  c["layout_p95_ms"] = Percentile(layout, 0.95);
  c["render_med_ms"] = Percentile(render, 0.5);
  c["render_p95_ms"] = Percentile(render, 0.95);
  c["frame_med_ms"] = Percentile(total, 0.5);
  c["frame_p95_ms"] = Percentile(total, 0.95);
  c["draw_calls"] = host->GetRenderer()->LastStats().drawCalls;
  engine::Input::Reset();
}
BENCHMARK(BM_GalleryListScroll)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
