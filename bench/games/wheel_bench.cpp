// The fortune wheel's three reels from the play button to the landing, with the seeded
// server's prize pictures, in the real app rendered offscreen at 1080 x 1920 (EGL; Mesa's
// llvmpipe on machines without a GPU). One iteration is one frame while a reel spins; plays
// follow one another (each popup closed as soon as it opens, between measured frames).
// Frames split as in bench/common/frame_timing.h: update, layout, render (glFinish included).
// Two cores: LP_NUM_THREADS=2 taskset -c 0,1 wheel_bench.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "bench/common/frame_timing.h"
#include "client/games/ui_game_fortune.h"
#include "client/games/ui_games_manager.h"
#include "client/games/ui_play_popup.h"
#include "client/games/ui_reward_popup.h"
#include "client/ui/loading_spin_handler.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/platform/host.h"
#include "engine/render/renderer.h"
#include "server/src/server.h"
#include "tests/client/shell/app_harness.h"
#include "tests/support/seeded_server.h"

namespace {

#ifndef PALMARES_DEMO_MEDIA_DIR
#define PALMARES_DEMO_MEDIA_DIR ""
#endif

void BM_WheelSpin(benchmark::State& state) {
  engine::Log::SetConsoleMinLevel(engine::LogLevel::Warning);
  auto server = testsupport::StartSeededServer(palmares::server::FixtureSeedOptions(), PALMARES_DEMO_MEDIA_DIR);
  AppHarness app(server->BaseUrl());
  app.Start();
  auto& d = app.Driver();
  d.SetRealTime(true);
  std::string error;
  engine::platform::HostOptions options;
  options.mode = engine::platform::HostMode::Offscreen;
  options.renderEveryFrame = true;
  auto host = engine::platform::Host::Open(app.Loop(), options, &error);
  if (!host) {
    state.SkipWithError(("no offscreen rendering: " + error).c_str());
    return;
  }
  d.AttachHost(*host);
  d.WaitUntil([&] { return d.IsVisible("LoginScreen"); }, 20);
  d.Type("InputUsername", "agent01");
  d.Type("InputPassword", "palmares");
  d.Tap("LoginButton");
  d.WaitUntil([&] { return d.IsVisible("MainScreen"); }, 20);
  d.Frames(2);
  d.WaitUntil([&] { return !d.IsVisible("Spinner"); }, 20, true);
  if (d.IsVisible("AvatarPanel")) d.Tap("AvatarPanelClose");
  d.Tap("FooterToggle0");
  auto* manager = engine::Scene::FindObjectOfType<ui_GamesManager>();
  auto* game = engine::Scene::FindObjectOfType<ui_GameFortune>();
  auto* reward = engine::Scene::FindObjectOfType<ui_RewardPopup>(true);
  if (!manager || !game || !reward) {
    state.SkipWithError("no games page");
    return;
  }
  auto ready = [&] {
    auto* s = LoadingSpinHandler::Instance();
    return manager->playButton->IsInteractable() && manager->PendingRefreshes() == 0 && s &&
           s->InstanceWaitingAmount() == 0;
  };
  if (!d.WaitUntil(ready, 30, true)) {
    state.SkipWithError("the wheel's prizes did not load");
    return;
  }
  auto spinning = [&] {
    for (auto& w : game->Wheels)
      if (w->IsSpinning()) return true;
    return false;
  };
  // Between measured frames: end a play that landed and start the next one.
  auto nextPlay = [&] {
    for (int guard = 0; guard < 2000 && !spinning(); ++guard) {
      if (reward->Owner()->ActiveSelf()) reward->Close();
      if (manager->loosePopup->ActiveSelf()) manager->loosePopup->GetComponent<ui_NothingPopup>()->Close();
      if (!manager->OnPlay() && ready()) manager->StartGame();
      app.Loop().Frame(1.0 / 60.0);
    }
  };
  benchcommon::FrameSplitTimer timer(app.Loop(), [] { glFinish(); });
  int plays = 0;
  for (auto _ : state) {
    if (!spinning()) {
      state.PauseTiming();
      nextPlay();
      ++plays;
      state.ResumeTiming();
    }
    app.Loop().Frame(1.0 / 60.0);
    timer.Record();
  }
  auto& c = state.counters;
  timer.Report(c);
  c["plays"] = plays;
  c["draw_calls"] = host->GetRenderer()->LastStats().drawCalls;
  host.reset();
  engine::Input::Reset();
}
BENCHMARK(BM_WheelSpin)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
