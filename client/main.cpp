// palmares: the client. A window when a display exists, else offscreen rendering; with
// --scenario the scenario runs through the test driver and its result is the exit code.
// `palmares session ...` checks a login and the data load headless.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "client/core/data_loader_module.h"
#include "client/performance/ui_date_selector.h"
#include "client/scene/avatar_preview_scene.h"
#include "client/scene/reward_elements_scene.h"
#include "client/scene/app_scene.h"
#include "client/scene/push_channel.h"
#include "client/shell/session_command.h"
#include "engine/audio/audio_backend.h"
#include "engine/cloud/analytics_client.h"
#include "engine/cloud/push_client.h"
#include "engine/core/log.h"
#include "engine/device/data_folder.h"
#include "engine/device/device_id.h"
#include "engine/device/device_services.h"
#include "engine/platform/host.h"
#include "engine/scene/loop.h"
#include "engine/testing/driver.h"
#include "engine/testing/gallery.h"
#include "engine/testing/scenario.h"

namespace {

// Goes to stdout for --help and to stderr after a bad argument. The flags are matched by hand in
// Parse, so a new one has to be added in both places.
constexpr const char* kUsage =
    "usage: palmares [--server URL] [--headless] [--scenario FILE] [--screenshots DIR] [--size WxH]\n"
    "                [--data-dir DIR] [--scene gallery|date-selector|avatar-preview|reward-elements] [--show-redraws]\n"
    "                [--every-frame] [--trace-frames]\n"
    "       palmares session --server URL --user U --password P   (login and data check)\n"
    "  --server URL       the REST server (also $PALMARES_SERVER; default: assets/config/app.json)\n"
    "  --push URL         the push service (also $PALMARES_PUSH; default: the server address + push/)\n"
    "  --headless         no window: offscreen rendering (no GL at all when none is available)\n"
    "  --scenario FILE    run a scenario (tap, type, key, swipe, wait, until, expect, shot); exit 1 on failure\n"
    "  --screenshots DIR  where `shot` writes its pictures (default: .)\n"
    "  --size WxH         window or offscreen size in pixels (default 540x960 window, 1080x1920 offscreen)\n"
    "  --data-dir DIR     the persistent data folder (session token, settings)\n"
    "  --scene gallery    the engine's widget gallery instead of the app\n"
    "  --scene date-selector  the period picker (day to year) on its own\n"
    "  --scene avatar-preview the player's avatar on its own (logged in with the stored token)\n"
    "  --scene reward-elements the fortune wheel's prizes for a gold bet, one reward line each\n"
    "  --trace-startup    print start-up milestones on stdout (first frame, main window), for benchmarks\n"
    "  --show-redraws     debug: tint what each frame drew again (a still window draws nothing)\n"
    "  --every-frame      a window runs and draws a frame every display interval, even when still\n"
    "  --trace-frames     print a line per frame run (drawn, wanted or still) on stdout, for benchmarks\n";

// The optional members tell a flag that was not given from one given an empty value. For scenario
// and scene the empty string means not given, and for the size a width of 0 does.
struct Args {
  std::optional<std::string> server;
  std::optional<std::string> push;
  bool headless = false;
  std::string scenario;
  std::string screenshots = ".";
  int width = 0, height = 0;
  std::optional<std::string> dataDir;
  std::string scene;
  bool traceStartup = false;
  bool showRedraws = false;
  bool everyFrame = false;
  bool traceFrames = false;
};

// Reads from left to right, so a repeated flag keeps its last value, and stops at the first
// problem with error set. The Args may be half filled by then, so they count only when this
// returns true.
bool Parse(int argc, char** argv, Args& a, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string f = argv[i];
    // Takes the argument after the flag and moves the loop index past it, so that the next round
    // does not read the value as a flag. When the flag is the last argument, it sets error
    // instead.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = f + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (f == "--headless") {
      a.headless = true;
    } else if (f == "--trace-startup") {
      a.traceStartup = true;
    } else if (f == "--show-redraws") {
      a.showRedraws = true;
    } else if (f == "--every-frame") {
      a.everyFrame = true;
    } else if (f == "--trace-frames") {
      a.traceFrames = true;
    } else if (f == "--push") {
      if (!value(v)) return false;
      a.push = v;
    } else if (f == "--server") {
      if (!value(v)) return false;
      a.server = v;
    } else if (f.rfind("--server=", 0) == 0) {
      // The prefix is nine characters long, so this keeps what follows the equals sign. Only
      // --server has this joined form.
      a.server = f.substr(9);
    } else if (f == "--scenario") {
      if (!value(a.scenario)) return false;
    } else if (f == "--screenshots") {
      if (!value(a.screenshots)) return false;
    } else if (f == "--data-dir") {
      if (!value(v)) return false;
      a.dataDir = v;
    } else if (f == "--scene") {
      if (!value(a.scene)) return false;
    } else if (f == "--size") {
      if (!value(v)) return false;
      // Both numbers must be read: "1080" yields one and is refused. Limiting each to 1 to 8192
      // also keeps 0 free to mean that no size was given, so main needs to test the width alone.
      if (std::sscanf(v.c_str(), "%dx%d", &a.width, &a.height) != 2 || a.width <= 0 || a.height <= 0 ||
          a.width > 8192 || a.height > 8192) {
        error = "--size wants WxH, e.g. 1080x1920";
        return false;
      }
    } else {
      error = "unknown flag " + f;
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Handled before Parse, which would refuse the word session as an unknown flag. The subcommand
  // gets the whole argument list and reads its own flags.
  if (argc > 1 && std::strcmp(argv[1], "session") == 0) return RunSessionCommand(argc, argv);
  // A separate pass ahead of Parse, so help is printed with exit code 0 even when another argument
  // is wrong.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kUsage;
      return 0;
    }
  Args args;
  std::string error;
  if (!Parse(argc, argv, args, error)) {
    std::cerr << "palmares: " << error << "\n" << kUsage;
    // Exit code 2 stands for a wrong command line; 1 is left for a host that does not open and for
    // a failed scenario.
    return 2;
  }
  // The gallery has its own main and reads the arguments again. They have passed Parse by now, so
  // only flags known there get this far.
  if (args.scene == "gallery") return engine::testing::GalleryMain(argc, argv);
  const bool dateSelector = args.scene == "date-selector";
  const bool avatarPreview = args.scene == "avatar-preview";
  const bool rewardElements = args.scene == "reward-elements";
  if (!args.scene.empty() && !dateSelector && !avatarPreview && !rewardElements) {
    std::cerr << "palmares: unknown scene " << args.scene << "\n";
    return 2;
  }
  // Has to come before the first use of the data folder, such as the device id read for analytics
  // further down.
  if (args.dataDir) engine::device::SetDataFolder(*args.dataDir);

  // The flag wins; ServerOverride is asked only when it was not given.
  auto server = args.server ? args.server : ServerOverride(0, nullptr);
  std::shared_ptr<const SceneAssets> assets = LoadSceneAssets(server);

  engine::Loop loop;
  engine::platform::HostOptions options;
  // A scenario runs offscreen even without --headless. --size then sets the offscreen size,
  // otherwise the window's; without it the defaults of HostOptions stay.
  if (args.headless || !args.scenario.empty()) {
    options.mode = engine::platform::HostMode::Offscreen;
    if (args.width) options.offscreenWidth = args.width, options.offscreenHeight = args.height;
  } else if (args.width) {
    options.windowWidth = args.width, options.windowHeight = args.height;
  }
  // The same colour as Palette::Background: 0xF3 is 243, and 243 / 255 is 0.953.
  options.clearColor = engine::media::Color(0.953f, 0.961f, 0.976f, 1);
  // A traced start-up draws every frame, so "first frame" means a frame on the target.
  options.renderEveryFrame = args.traceStartup;
  options.showRedraws = args.showRedraws;
  // On by default: a window showing a still picture need not run frames until something changes.
  // --every-frame turns this off.
  options.framesOnDemand = !args.everyFrame;
  auto host = engine::platform::Host::Open(loop, options, &error);
  // Only an offscreen open gets a second try, without any rendering, so a scenario can still run
  // on a machine that offers no graphics. Any other failure ends the program below.
  if (!host && options.mode == engine::platform::HostMode::Offscreen) {
    engine::Log::Warning("palmares: " + error + "; running without pictures");
    options.mode = engine::platform::HostMode::Headless;
    host = engine::platform::Host::Open(loop, options, &error);
  }
  if (!host) {
    engine::Log::Error("palmares: " + error);
    return 1;
  }
  engine::device::SetQuitHandler([&loop] { loop.RequestQuit(); });
  // Sound only with a window: a headless run stays silent.
  if (host->Mode() == engine::platform::HostMode::Window)
    engine::audio::Audio::SetBackend(engine::audio::OpenDefaultBackend());
  // The push channel is dropped before the loop (it holds the loader's client).
  struct PushReset {
    // Locals are destroyed in reverse order, so on each return from here on the push backend goes
    // before the host and the loop.
    ~PushReset() { engine::cloud::PushClient::SetBackend(nullptr); }
  } pushReset;

  bool firstFrameSeen = false, mainWindowSeen = false;
  if (args.traceStartup)
    loop.AddStepHook(engine::FrameStep::EndOfFrame, [&] {
      // Each milestone is printed once. The flush matters when stdout is a pipe, where the line
      // would otherwise wait in the buffer and a benchmark would time it too late.
      if (!firstFrameSeen) {
        firstFrameSeen = true;
        std::printf("palmares: first frame\n");
        std::fflush(stdout);
      }
      // Once the main window has been seen, the flag spares the search of the scene in later
      // frames.
      if (!mainWindowSeen && loop.Find("MainScreen", true)) {
        mainWindowSeen = true;
        std::printf("palmares: main window\n");
        std::fflush(stdout);
      }
    });

  // Per frame: "drawn" when the window drew it, "wanted" when it changed the picture but
  // nothing was drawn (offscreen and headless runs), "still" otherwise.
  int64_t framesDrawn = 0;
  if (args.traceFrames)
    loop.AddStepHook(engine::FrameStep::EndOfFrame, [&] {
      // The host only keeps a running total, so a frame counts as drawn when the total moved since
      // the last call: 7 then 8 is drawn, 8 then 8 is wanted or still, as FrameDraws tells.
      const bool drawn = host->Stats().framesDrawn != framesDrawn;
      framesDrawn = host->Stats().framesDrawn;
      std::printf("palmares: frame %s\n", drawn ? "drawn" : loop.FrameDraws() ? "wanted" : "still");
      std::fflush(stdout);
    });

  // The date selector needs no app services, so none are installed for it. For the other scenes
  // they come before LoadScene, so that they are in place when the scene is built.
  if (dateSelector) {
    loop.LoadScene([](engine::Loop& l) { BuildDateSelectorScene(l); });
  } else if (avatarPreview) {
    InstallAppServices(assets, false);
    loop.LoadScene([](engine::Loop& l) { BuildAvatarPreviewScene(l); });
  } else if (rewardElements) {
    InstallAppServices(assets, false);
    loop.LoadScene([](engine::Loop& l) { BuildRewardElementsScene(l); });
  } else {
    // A desktop window has a keyboard: the arrows, Return and Escape reach the windows.
    InstallAppServices(assets, host->Mode() == engine::platform::HostMode::Window);
    // Before the scene: the push set-up subscribes its topic as the scene comes up.
    InstallPushChannel(assets->app, args.push);
    // The lambda holds its own copy of the shared pointer, which keeps the assets alive for as
    // long as the loop keeps the lambda.
    loop.LoadScene([assets](engine::Loop& l) { BuildAppScene(l, *assets); });
  }
  // Usage events go to the reference server's collector, over the app's one HTTP client
  // (not owned here: the loader lives as long as the loop, and the backend is dropped first).
  struct AnalyticsReset {
    ~AnalyticsReset() { engine::cloud::AnalyticsClient::SetBackend(nullptr); }
  } analyticsReset;
  // The date selector has no loader to ask, as its services were not installed. An empty collector
  // path in the assets leaves analytics without a backend.
  if (auto* loader = dateSelector ? nullptr : Root::Modules::DataLoader::DataLoaderModule::Instance();
      loader && !assets->shell.analyticsCollectorPath.empty()) {
    // Sharing ownership with an empty pointer gives a shared_ptr that carries the address but owns
    // nothing, so the last copy to go does not delete the loader's client.
    std::shared_ptr<engine::net::HttpClient> client(std::shared_ptr<void>(), &loader->Client());
    // The collector's address is the two strings joined as they are, so the slash between them has
    // to come from one of them.
    engine::cloud::AnalyticsClient::SetBackend(std::make_shared<engine::cloud::HttpAnalyticsBackend>(
        client, assets->app.Url->jsonUrl + assets->shell.analyticsCollectorPath,
        engine::device::LoadOrCreateDeviceId(engine::device::DataFolder())));
  }

  // Asks the host for its mode rather than the options, as what was opened decides. Run returns
  // when the window session is over; the other modes are stepped by the test driver below.
  if (host->Mode() == engine::platform::HostMode::Window && args.scenario.empty()) {
    host->Run();
    return 0;
  }
  engine::testing::Driver driver(loop, {.realTime = true, .screenshotDir = args.screenshots});
  driver.AttachHost(*host);
  if (args.scenario.empty()) {
    // Headless without a scenario: start up, show where it landed, and stop.
    driver.WaitUntil([&] {
      return driver.IsVisible("LoginScreen") || driver.IsVisible("MainScreen") || driver.IsVisible("DateSelector");
    }, 20);
    bool ok = driver.Screenshot("start");
    // A missing picture is only a warning, since a headless run without rendering is allowed; the
    // exit code stays 0.
    if (!ok) engine::Log::Warning("palmares: " + driver.LastError());
    return 0;
  }
  auto result = engine::testing::ScenarioRunner(driver).RunFile(args.scenario);
  if (!result.ok) {
    std::cerr << "palmares: scenario failed: " << result.message << "\n";
    return 1;
  }
  // Prints the full folder, as the default "." would say little in a log: run from /tmp/run, it
  // reads /tmp/run/.
  std::cout << "palmares: scenario " << args.scenario << " passed (" << result.commandsRun << " commands); screenshots in "
            << std::filesystem::absolute(args.screenshots).lexically_normal().string() << "\n";
  return 0;
}
