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
  benchcommon::FrameSplitTimer timer(loop, [] { glFinish(); });
  for (auto _ : state) {
    loop.Frame(1.0 / 60.0);
    timer.Record();
  }
  auto& c = state.counters;
  timer.Report(c);
  c["draw_calls"] = host->GetRenderer()->LastStats().drawCalls;
  engine::Input::Reset();
}
BENCHMARK(BM_GalleryListScroll)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
