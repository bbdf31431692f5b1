// Screenshots of the two performance pages at 1080 x 1920 against the in-process
// reference server: home (AGENT01), all-gauges view, a gauge's ranking, the
// search popup. Usage: performance_pages_shots [DIR] (default: ./performance-shots).
#include <cstdio>
#include <functional>
#include <string>

#include "client/performance/ui_line_gauge.h"
#include "client/performance/ui_panel_performance.h"
#include "client/ui/loading_spin_handler.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/platform/host.h"
#include "engine/ui/scroll_rect.h"
#include "engine/testing/driver.h"
#include "tests/e2e/performance/perf_harness.h"

namespace {

// Frames of fixed length after each wait, so that whatever animations the wait left running
// end before the shot: a wait runs on the real clock, and how far its frames got depends
// on how fast they were.
void Finish(perfe2e::PerfHarness& h, int frames = 240) {
  for (int i = 0; i < frames; ++i) h.Loop().Frame(1.0 / 60.0);
}

bool Settled(ui_PanelPerformance* p) {
  auto* s = LoadingSpinHandler::Instance();
  return !p->InstantiatedLines.empty() && !p->RequestPending() && s &&
         s->InstanceWaitingAmount() == 0;
}

bool Shoot(const std::string& dir, const std::string& user, bool performance,
           const std::function<void(perfe2e::PerfHarness&, engine::testing::Driver&)>& steps) {
  perfe2e::PerfHarness h;
  std::string error;
  engine::platform::HostOptions options;
  options.mode = engine::platform::HostMode::Offscreen;
  auto host = engine::platform::Host::Open(h.Loop(), options, &error);
  if (!host) {
    std::fprintf(stderr, "no offscreen rendering: %s\n", error.c_str());
    return false;
  }
  if (!h.Login(user)) return false;
  h.BuildPages(performance);
  engine::testing::Driver d(h.Loop());
  d.AttachHost(*host);
  d.SetScreenshotDir(dir);
  steps(h, d);
  host.reset();
  engine::Input::Reset();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleMinLevel(engine::LogLevel::Warning);
  const std::string dir = argc > 1 ? argv[1] : "performance-shots";
  // One host for the whole run: the app's sprites live in the first renderer's context.
  const bool ok = Shoot(dir, "AGENT01", false, [](perfe2e::PerfHarness& h, engine::testing::Driver& d) {
    h.RunUntil([&] {
      auto* s = LoadingSpinHandler::Instance();
      return s && s->InstanceWaitingAmount() == 0 && d.IsVisible("PlacementGauge");
    }, 15);
    h.RunFor(1.5);
    Finish(h);
    d.Screenshot("home");
    h.HomePage()->SetActive(false);
    h.PerformancePage()->SetActive(true);
    ui_PanelPerformance* p = h.Performance();
    h.RunUntil([p] { return Settled(p); }, 15);
    h.RunFor(1.5);
    Finish(h);
    d.Screenshot("performance-all-gauges");
    d.Tap(p->InstantiatedLines.front()->Name());
    h.RunUntil([p] { return p->DisplayMode() == e_DisplayMode::Gauge && Settled(p); }, 15);
    h.RunFor(1.5);
    Finish(h);
    d.Screenshot("performance-ranking");
    // Halfway down the list: lines scrolled under the filter card and out of the viewport.
    if (auto* scroll = p->ContentLineParent->Parent()->Parent()->GetComponent<engine::ui::ScrollRect>()) {
      scroll->SetVerticalNormalizedPosition(0.5f);
      Finish(h, 60);
      d.Screenshot("performance-ranking-scrolled");
      scroll->SetVerticalNormalizedPosition(1.0f);
      Finish(h, 60);
    }
    d.Tap("SearchButton");
    h.RunFor(0.8);
    Finish(h);
    d.Screenshot("performance-search");
  });
  std::printf("screenshots in %s\n", dir.c_str());
  return ok ? 0 : 1;
}
