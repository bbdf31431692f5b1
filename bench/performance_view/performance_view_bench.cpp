// The performance page's ranking view with 200 player lines loaded page by page from the
// in-process reference server, scrolled top to bottom and back, rendered offscreen at
// 1080 x 1920 (EGL; Mesa's llvmpipe on machines without a GPU). One iteration is one
// frame, split with loop hooks into
//   update  steps 1-5 up to the layout pass (input, completions, OnFrame, tasks, tweens,
//           OnLateFrame: the scroll view moves its content here)
//   layout  the layout pass and the line culling check
//   render  the draw lists, the renderer and glFinish
// reported as counters in milliseconds (median and 95th percentile). The rasteriser's work
// per frame (medians): overdraw (pixels shaded per screen pixel), the blended and the
// textured part of it, texture binds; the frames the renderer redrew only in part; and the CPU
// time of all the process's threads per frame (median), which a loaded machine changes less.
// Two cores: LP_NUM_THREADS=2 taskset -c 0,1 performance_view_bench; PALMARES_BENCH_FULL_REDRAW=1
// draws every frame whole (no partial redraw), to compare.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "client/performance/ui_line_gauge.h"
#include "client/performance/ui_panel_performance.h"
#include "client/ui/loading_spin_handler.h"
#include "bench/common/frame_timing.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/platform/host.h"
#include "engine/render/renderer.h"
#include "engine/ui/draw.h"
#include "engine/ui/scroll_rect.h"
#include "tests/e2e/performance/perf_harness.h"

namespace {


constexpr size_t kLines = 200;

void BM_RankingViewScroll(benchmark::State& state) {
  engine::Log::SetConsoleMinLevel(engine::LogLevel::Warning);
  perfe2e::SharedServer(1200);  // enough players in one job for 200 ranked lines
  perfe2e::PerfHarness h;
  std::string error;
  engine::platform::HostOptions options;
  options.mode = engine::platform::HostMode::Offscreen;
  options.renderEveryFrame = true;
  // PALMARES_BENCH_FULL_REDRAW=1: every frame drawn whole (no partial redraw), to compare.
  const char* fullRedraw = std::getenv("PALMARES_BENCH_FULL_REDRAW");
  options.partialRedraw = !(fullRedraw && std::string(fullRedraw) == "1");
  auto host = engine::platform::Host::Open(h.Loop(), options, &error);
  if (!host) {
    state.SkipWithError(("no offscreen rendering: " + error).c_str());
    return;
  }
  if (!h.Login("DIRECTION")) {
    state.SkipWithError("login failed");
    return;
  }
  h.BuildPages(true);
  ui_PanelPerformance* p = h.Performance();
  auto settled = [p] {
    auto* s = LoadingSpinHandler::Instance();
    return !p->InstantiatedLines.empty() && !p->RequestPending() &&
           s && s->InstanceWaitingAmount() == 0;
  };
  if (!h.RunUntil(settled, 30)) {
    state.SkipWithError("the all-gauges view did not load");
    return;
  }
  h.RunFor(0.3);
  // Open the first gauge's ranking, then ask for pages until 200 lines are there.
  auto line = p->InstantiatedLines.front();
  auto* lg = line->GetComponent<ui_LineGauge>();
  if (!lg || !lg->GetGauge()) {
    state.SkipWithError("no gauge line");
    return;
  }
  p->OpenGaugeRanking(lg->GetGauge());
  h.RunUntil([&] { return p->DisplayMode() == e_DisplayMode::Gauge && settled(); }, 30);
  h.RunFor(0.3);
  while (p->InstantiatedLines.size() < kLines && p->lastPage && !p->lastPage->Next.empty()) {
    const size_t before = p->InstantiatedLines.size();
    p->RequestNextPage();
    if (!h.RunUntil([&] { return p->InstantiatedLines.size() > before && p->canAskNewPage(); }, 10)) break;
  }
  if (p->InstantiatedLines.size() < kLines) {
    state.SkipWithError(("only " + std::to_string(p->InstantiatedLines.size()) + " lines loaded").c_str());
    return;
  }
  h.RunFor(1.2);  // the lines' tweens end
  auto* scroll = p->ContentLineParent->Parent()->Parent()->GetComponent<engine::ui::ScrollRect>();

  int frame = 0;
  h.Loop().AddStepHook(engine::FrameStep::Frame, [&] {
    int phase = frame++ % 134;
    float t = phase < 67 ? phase / 66.0f : (133 - phase) / 66.0f;
    scroll->SetVerticalNormalizedPosition(1.0f - t);
  });
  benchcommon::FrameSplitTimer timer(h.Loop(), [] { glFinish(); });
  // Inside render: building the draw list, the renderer's GL calls, and the wait in glFinish.
  using benchcommon::Clock;
  Clock::time_point r0, r1, r2, r3;
  host->SetDrawCallback([&](engine::render::DrawList& list) {
    r0 = Clock::now();
    engine::ui::BuildDrawList(list);
    r1 = Clock::now();
  });
  h.Loop().AddStepHook(engine::FrameStep::Render, [&] { r2 = Clock::now(); }, 1);
  h.Loop().AddStepHook(engine::FrameStep::Render, [&] { r3 = Clock::now(); }, 1001);
  std::vector<double> listMs, submitMs, waitMs, shaded, blended, textured, binds;
  double uploads = 0, partial = 0, cuts = 0;
  const double screen = double(host->PixelWidth()) * host->PixelHeight();
  // CPU time of every thread of the process (the rasteriser's included) per frame: the work,
  // apart from the waits a loaded machine adds to wall-clock times.
  auto processCpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
  };
  std::vector<double> cpuMs;
  for (auto _ : state) {
    const double cpu0 = processCpuMs();
    h.Loop().Frame(1.0 / 60.0);
    cpuMs.push_back(processCpuMs() - cpu0);
    timer.Record();
    listMs.push_back(benchcommon::Ms(r0, r1));
    submitMs.push_back(benchcommon::Ms(r1, r2));
    waitMs.push_back(benchcommon::Ms(r2, r3));
    const auto& st = host->GetRenderer()->LastStats();
    uploads += st.textureUploads;
    partial += st.partial;
    cuts += st.cutRects;
    shaded.push_back(st.shadedPixels / screen);
    blended.push_back(st.blendedPixels / screen);
    textured.push_back(st.texturedPixels / screen);
    binds.push_back(st.textureBinds);
  }
  auto& c = state.counters;
  c["lines"] = static_cast<double>(p->InstantiatedLines.size());
  timer.Report(c);
  c["draw_calls"] = host->GetRenderer()->LastStats().drawCalls;
  c["texture_uploads"] = uploads;  // over the whole run
  c["render_list_med_ms"] = benchcommon::Percentile(listMs, 0.5);
  c["render_submit_med_ms"] = benchcommon::Percentile(submitMs, 0.5);
  c["render_wait_med_ms"] = benchcommon::Percentile(waitMs, 0.5);
  c["process_cpu_med_ms"] = benchcommon::Percentile(cpuMs, 0.5);
  c["overdraw"] = benchcommon::Percentile(shaded, 0.5);
  c["blended_per_px"] = benchcommon::Percentile(blended, 0.5);
  c["textured_per_px"] = benchcommon::Percentile(textured, 0.5);
  c["texture_binds"] = benchcommon::Percentile(binds, 0.5);
  c["partial_frames"] = partial;
  c["cut_rects_per_frame"] = cuts / double(std::max<size_t>(1, cpuMs.size()));
  host.reset();
  engine::Input::Reset();
}
BENCHMARK(BM_RankingViewScroll)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
