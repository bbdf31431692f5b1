// `palmares --scene gallery` / `palmares-gallery`: the gallery in a window, or headless
// with screenshots.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/host.h"
#include "engine/scene/loop.h"
#include "engine/testing/driver.h"
#include "engine/testing/gallery.h"
#include "engine/testing/scenario.h"

namespace engine::testing {

namespace {

// Zero width and height mean no --size was given and the host keeps its own defaults. An empty
// scenario means none is played.
struct GalleryArgs {
  bool headless = false;
  std::string screenshots = ".";
  std::string scenario;
  int width = 0, height = 0;
};

bool ParseSize(const char* s, int& w, int& h) {
  // Both numbers must be read and lie in 1 to 8192. The outputs are written before the range test,
  // so after a false return they may hold refused values.
  return std::sscanf(s, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

bool ParseArgs(int argc, char** argv, GalleryArgs& a, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string f = argv[i];
    // Takes the argument after the flag and moves i past it. At the end of argv it returns false,
    // so the && conditions below fail and the flag falls through to the "unknown or incomplete"
    // branch.
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (f == "--headless") a.headless = true;
    else if (f == "--screenshots" && value(v)) a.screenshots = v;
    else if (f == "--scenario" && value(v)) a.scenario = v;
    else if (f == "--size" && value(v)) {
      if (!ParseSize(v, a.width, a.height)) {
        error = "--size wants WxH, e.g. 1080x1920";
        return false;
      }
    } else if ((f == "--scene" || f == "--server" || f == "--data-dir") && value(v)) {
      // Flags of the application that mean nothing to the gallery.
    } else if (f == "--help" || f == "-h") {
      // Help travels the error path: GalleryMain prints it to stderr and exits with 2.
      error = "usage: palmares-gallery [--headless] [--screenshots DIR] [--scenario FILE] [--size WxH]";
      return false;
    } else {
      error = "unknown or incomplete flag " + f;
      return false;
    }
  }
  return true;
}

}  // namespace

// Exit codes: 2 for arguments, 1 for a host, screenshot or scenario failure, 0 otherwise.
int GalleryMain(int argc, char** argv) {
  GalleryArgs args;
  std::string error;
  if (!ParseArgs(argc, argv, args, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  Loop loop;
  platform::HostOptions options;
  options.title = "Palmarès — galerie";
  if (args.headless) {
    options.mode = platform::HostMode::Offscreen;
    // Testing the width is enough, since ParseSize accepts a size only when both sides are
    // positive.
    if (args.width) options.offscreenWidth = args.width, options.offscreenHeight = args.height;
  } else if (args.width) {
    options.windowWidth = args.width, options.windowHeight = args.height;
  }
  auto host = platform::Host::Open(loop, options, &error);
  // Only --headless gets this second try; a window that cannot open ends with exit code 1 below.
  if (!host && args.headless) {
    Log::Warning("gallery: " + error + "; running without pictures");
    options.mode = platform::HostMode::Headless;
    host = platform::Host::Open(loop, options, &error);
  }
  if (!host) {
    Log::Error("gallery: " + error);
    return 1;
  }
  loop.LoadScene([](Loop& l) { BuildGalleryScene(l); });

  // A window run ends here, so --screenshots and --scenario have no effect on it.
  if (host->Mode() == platform::HostMode::Window) {
    host->Run();
    return 0;
  }
  Driver driver(loop, {.screenshotDir = args.screenshots});
  driver.AttachHost(*host);
  driver.Frames(30);  // first layout, the dropdown opening, colour fades
  bool ok = driver.Screenshot("gallery");
  if (!ok) Log::Error("gallery: " + driver.LastError());
  // The scenario continues from the state these frames left, and is skipped if the first picture
  // failed.
  if (ok && !args.scenario.empty()) {
    auto result = ScenarioRunner(driver).RunFile(args.scenario);
    ok = result.ok;  // the runner has logged the failing line
  }
  if (!ok) return 1;
  std::printf("gallery: screenshots written to %s\n",
              std::filesystem::absolute(args.screenshots).lexically_normal().string().c_str());
  return 0;
}

}  // namespace engine::testing
