// A theme switch in the real app, from the tap on a theme of the settings' « Thèmes » screen to
// the frame in which the last themed slot shows the new skin, against the in-process seeded
// server and its demo media on loopback (Océan: PNG sheet and background, Forêt: DDS sheet and
// background, Soleil: PNG sheet, JPEG background), drawn offscreen at 1080 x 1920 every frame
// (EGL; Mesa's llvmpipe without a GPU), each frame finished (glFinish). For each kind of theme:
// the longest frame of the switch and the time from tap to the last slot, median over rounds.
// PALMARES_BENCH_FRAMES=1 prints each switch's frames (whole frame, and its render step).
// Two cores: LP_NUM_THREADS=2 taskset -c 0,1 theme_switch_bench [--rounds 5]
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "client/data/popup_port.h"
#include "client/skin/skin_manager.h"
#include "client/skin/ui_skin_element_switch.h"
#include "client/shell/settings_manager.h"
#include "engine/core/log.h"
#include "engine/platform/host.h"
#include "engine/scene/loop.h"
#include "engine/testing/driver.h"
#include "engine/ui/image.h"
#include "tests/client/shell/app_harness.h"
#include "tests/support/seeded_server.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Every started themed image shows the current skin (its frame, or its tint).
bool AllSlotsShow(engine::Loop& loop, const Skin& skin) {
  for (auto* sw : loop.FindObjectsOfType<ui_SkinElementSwitch>(true)) {
    if (!sw->skinManager || !sw->imageToSwitch) continue;
    if (sw->colorTint) {
      if (!(sw->imageToSwitch->color == skin.colorTint)) return false;
    } else if (const auto* s = skin.Find(sw->type); s && sw->imageToSwitch->sprite.GetTexture() != s->GetTexture()) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
  engine::Log::SetConsoleMinLevel(engine::LogLevel::Error);
  auto server = testsupport::StartSeededServer(palmares::server::FixtureSeedOptions(), PALMARES_DEMO_MEDIA_DIR);
  AppHarness app(server->BaseUrl());
  app.Start();
  engine::platform::HostOptions options;
  options.mode = engine::platform::HostMode::Offscreen;
  options.renderEveryFrame = true;
  std::string error;
  auto host = engine::platform::Host::Open(app.Loop(), options, &error);
  if (!host) {
    std::fprintf(stderr, "theme_switch_bench: no offscreen rendering: %s\n", error.c_str());
    return 1;
  }
  engine::testing::Driver& d = app.Driver();
  d.SetRealTime(true);
  auto settled = [] {
    auto* m = SkinManager::Instance();
    return m && m->CurrentSkin && !m->IsRequesting() && m->LoadsInFlight() == 0 &&
           PopupPort::Current().InstanceWaitingAmount() == 0;
  };
  bool ok = d.WaitUntil([&] { return d.IsVisible("LoginScreen"); }, 20) && d.Type("InputUsername", "agent01") &&
            d.Type("InputPassword", "palmares") && d.Tap("LoginButton") &&
            d.WaitUntil([&] { return d.IsVisible("MainScreen"); }, 20);
  if (ok && d.WaitUntil([&] { return d.IsVisible("AvatarPanel"); }, 5)) {
    d.WaitUntil([&] { return PopupPort::Current().InstanceWaitingAmount() == 0; }, 20);
    d.Frames(30);
    ok = d.Tap("AvatarPanelClose") && d.WaitUntil([&] { return !d.IsVisible("AvatarPanel"); }, 10);
  }
  ok = ok && d.WaitUntil(settled, 30);
  d.Frames(60);
  ok = ok && d.Tap("SettingsButton") && d.WaitUntil([&] { return d.IsVisible("ThemesLink"); }, 10);
  d.Frames(30);
  ok = ok && d.Tap("ThemesLink") && d.WaitUntil([&] { return d.IsVisible("Theme Forêt") && settled(); }, 20);
  d.Frames(30);
  if (!ok) {
    std::fprintf(stderr, "theme_switch_bench: could not reach the themes screen: %s\n", d.LastError().c_str());
    return 1;
  }

  // Each frame's time, input step to finished render.
  Clock::time_point start, renderStart;
  std::vector<double> frames, renders;
  bool recording = false;
  app.Loop().AddStepHook(engine::FrameStep::Input, [&] { start = Clock::now(); }, -1000);
  app.Loop().AddStepHook(engine::FrameStep::Render, [&] { renderStart = Clock::now(); }, -1000);
  app.Loop().AddStepHook(engine::FrameStep::Render, [&] {
    glFinish();
    const auto end = Clock::now();
    if (!recording) return;
    frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    renders.push_back(std::chrono::duration<double, std::milli>(end - renderStart).count());
  }, 1000);

  struct Kind {
    const char* button;
    int index;
    const char* what;
  };
  const Kind kinds[] = {{"Theme Forêt", 1, "Forêt (DDS sheet + DDS background)"},
                        {"Theme Soleil", 2, "Soleil (PNG sheet + JPEG background)"},
                        {"Theme Océan", 0, "Océan (PNG sheet + PNG background)"}};
  std::map<std::string, std::vector<double>> longest, tapToLast;
  for (int r = 0; r < rounds; ++r) {
    for (const Kind& k : kinds) {
      frames.clear();
      renders.clear();
      recording = true;
      const auto tap = Clock::now();
      if (!d.Tap(k.button)) {
        std::fprintf(stderr, "theme_switch_bench: %s\n", d.LastError().c_str());
        return 1;
      }
      auto* m = SkinManager::Instance();
      if (!d.WaitUntil([&] { return settled() && m->CurrentTheme == k.index && AllSlotsShow(app.Loop(), *m->CurrentSkin); }, 30)) {
        std::fprintf(stderr, "theme_switch_bench: %s never showed\n", k.what);
        return 1;
      }
      tapToLast[k.what].push_back(std::chrono::duration<double, std::milli>(Clock::now() - tap).count());
      recording = false;
      longest[k.what].push_back(frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end()));
      if (std::getenv("PALMARES_BENCH_FRAMES")) {
        std::printf("%s:", k.what);
        for (size_t i = 0; i < frames.size(); ++i) std::printf(" %.0f(render %.0f)", frames[i], renders[i]);
        std::printf("\n");
      }
      d.Frames(20);
    }
  }
  std::printf("theme_switch_bench: %d rounds, offscreen 1080 x 1920, each frame finished\n", rounds);
  for (const Kind& k : kinds) {
    std::printf("  %-40s longest frame median %.1f ms (max %.1f), tap to last slot median %.0f ms\n", k.what,
                Median(longest[k.what]), *std::max_element(longest[k.what].begin(), longest[k.what].end()),
                Median(tapToLast[k.what]));
  }
  std::printf("  target: longest frame <= 50 ms\n");
  return 0;
}
