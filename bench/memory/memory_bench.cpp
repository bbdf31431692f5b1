// Peak memory, in one run, side by side: the bare offscreen context (bare_context: the same
// EGL + OpenGL ES 3 context the headless app opens, 1080 x 1920, one frame read back), the
// same with one frame of a rectangle, a sprite and a line of text (bare_context --draw), the
// date-selector scene (`palmares --scene date-selector`, tools/date_selector.scenario) and
// the headless tour (tools/tour.scenario against the reference server with the demo
// organisation, in process, on an ephemeral loopback port, from a first start), and the themes:
// the same start, then the settings' « Thèmes » screen and a tap on each of the player's themes
// (Forêt DDS, Soleil PNG + JPEG, back to Océan PNG), and the same followed by 20 more switches.
// The server serves the demo media (tools/media) when it was drawn.
// Peak RSS is the kernel's maximum resident set of each child (wait4's ru_maxrss, the same
// figure as VmHWM); each child also logs its engine's byte counters at exit
// (PALMARES_MEMORY_REPORT, engine/platform/memory_report.h), shown below the peaks.
// Usage: memory_bench [--runs N]   (the median of N runs of each; default 1)
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/child_process.h"
#include "bench/common/demo_server.h"
#include "palmares_source_dir.h"

namespace {

struct Result {
  bool ok = false;
  long maxRssKb = 0;
  std::map<std::string, std::string> report;  // "memory: name value unit" lines
  std::vector<std::string> order;
};

Result Run(const std::vector<std::string>& args) {
  Result r;
  auto child = benchsupport::RunChild(args, {"PALMARES_MEMORY_REPORT=1"}, [&](const std::string& line, double) {
    if (line.rfind("memory: ", 0) != 0) return;
    std::string rest = line.substr(8);
    size_t sp = rest.find(' ');
    if (sp == std::string::npos) return;
    std::string name = rest.substr(0, sp);
    if (!r.report.count(name)) r.order.push_back(name);
    r.report[name] = rest.substr(sp + 1);
  });
  r.ok = child.exitCode == 0;
  r.maxRssKb = child.maxRssKb;
  return r;
}

// The median run of `runs` (by peak RSS), or the first failure.
Result Median(int runs, const std::function<Result()>& once) {
  std::vector<Result> all;
  for (int i = 0; i < runs; ++i) {
    all.push_back(once());
    if (!all.back().ok) return all.back();
  }
  std::sort(all.begin(), all.end(), [](const Result& a, const Result& b) { return a.maxRssKb < b.maxRssKb; });
  return all[all.size() / 2];
}

// A scenario: log in as AGENT01 on a first start, close the first-launch panel, open the
// themes and tap `switches` themes in turn (Forêt, Soleil, Océan, Forêt, ...), each drawn once
// (a screenshot: headless, nothing is drawn otherwise, so no picture would reach the GPU and
// drop its CPU copy, as in a window).
std::string ThemesScenario(int switches) {
  std::string s =
      "until LoginScreen visible within 20\n"
      "type InputUsername agent01\ntype InputPassword palmares\ntap LoginButton\n"
      "until MainScreen visible within 20\nuntil AvatarPanel visible within 20\nuntil Spinner hidden within 20\n"
      "tap AvatarPanelClose\nuntil AvatarPanel hidden\nwait 0.5\nuntil Spinner hidden within 20\n"
      "tap SettingsButton\nuntil SettingsScreen visible\nwait 0.4\n"
      "tap ThemesLink\nuntil \"Theme Forêt\" visible within 10\nuntil Spinner hidden within 10\nwait 0.3\n";
  const char* const themes[] = {"Forêt", "Soleil", "Océan"};
  for (int i = 0; i < switches; ++i) {
    const std::string t = themes[i % 3];
    s += "tap \"Theme " + t + "\"\nuntil \"Theme " + t + "/SelectedOverlay\" visible within 10\n"
         "until Spinner hidden within 10\nwait 0.2\nshot themes-" + std::to_string(i) + "\n";
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 1;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  namespace fs = std::filesystem;
  const std::string bin = PALMARES_BIN_DIR;
  const fs::path source = PALMARES_SOURCE_DIR;
  const fs::path dir = fs::temp_directory_path() / ("palmares-memory-" + std::to_string(getpid()));
  fs::create_directories(dir);

#ifdef PALMARES_DEMO_MEDIA_DIR
  const std::string mediaDir = PALMARES_DEMO_MEDIA_DIR;
#else
  const std::string mediaDir;
#endif
  auto server = bench::StartDemoServer("memory_bench", mediaDir);
  if (!server) return 1;
  std::optional<bench::SilencedStderr> quiet;
  quiet.emplace();
  Result bare = Median(runs, [&] { return Run({bin + "/bare_context"}); });
  Result drawn = Median(runs, [&] { return Run({bin + "/bare_context", "--draw"}); });
  Result dateSelector = Median(runs, [&] {
    return Run({bin + "/palmares", "--scene", "date-selector", "--headless", "--scenario",
                (source / "tools/date_selector.scenario").string(), "--screenshots", (dir / "shots").string()});
  });
  Result tour = Median(runs, [&] {
    std::error_code ec;
    fs::remove_all(dir / "data", ec);  // a first start every time
    fs::create_directories(dir / "data");
    return Run({bin + "/palmares", "--server", server->BaseUrl(), "--headless", "--data-dir", (dir / "data").string(),
                "--scenario", (source / "tools/tour.scenario").string(), "--screenshots", (dir / "shots").string()});
  });
  auto themes = [&](int switches) {
    const fs::path scenario = dir / ("themes_" + std::to_string(switches) + ".scenario");
    std::ofstream(scenario) << ThemesScenario(switches);
    return Median(runs, [&] {
      std::error_code ec;
      fs::remove_all(dir / "data", ec);
      fs::create_directories(dir / "data");
      return Run({bin + "/palmares", "--server", server->BaseUrl(), "--headless", "--data-dir", (dir / "data").string(),
                  "--scenario", scenario.string(), "--screenshots", (dir / "shots").string()});
    });
  };
  Result everyTheme = themes(3);
  Result moreSwitches = themes(23);
  server->Stop();
  quiet.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);

  const char* threads = std::getenv("LP_NUM_THREADS");
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : -1;
  std::printf("memory_bench: peak RSS (wait4 ru_maxrss = VmHWM), %d of %u cores, LP_NUM_THREADS=%s, median of %d run(s)\n",
              cores, std::thread::hardware_concurrency(), threads ? threads : "(unset)", runs);
  const Result* columns[] = {&bare, &drawn, &dateSelector, &tour, &everyTheme, &moreSwitches};
  auto row = [&](const char* name, const std::function<std::string(const Result&)>& cell) {
    std::printf("  %-30s", name);
    for (const Result* r : columns) std::printf(" %14s", cell(*r).c_str());
    std::printf("\n");
  };
  auto mb = [](double kb) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", kb / 1024.0);
    return std::string(buf);
  };
  std::printf("  %-30s %14s %14s %14s %14s %14s %14s\n", "", "bare context", "bare + 1 draw", "date-selector", "tour",
              "every theme", "+20 switches");
  row("run", [](const Result& r) { return std::string(r.ok ? "ok" : "FAILED"); });
  row("peak RSS", [&](const Result& r) { return mb(double(r.maxRssKb)); });
  row("above the bare context", [&](const Result& r) { return mb(double(r.maxRssKb - bare.maxRssKb)); });
  std::printf("at exit (engine counters, PALMARES_MEMORY_REPORT):\n");
  std::vector<std::string> names = tour.order;
  for (const Result* r : {&dateSelector, &drawn, &bare})
    for (const std::string& name : r->order)
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  for (const std::string& name : names)
    row(name.c_str(), [&name](const Result& r) {
      auto it = r.report.find(name);
      return it == r.report.end() ? std::string("-") : it->second;
    });
  std::printf("memory_bench: tour peak %.1f MB (goal <= 120 MB)\n", tour.maxRssKb / 1024.0);
  std::printf("memory_bench: themes peak %.1f MB after each theme once, %.1f MB after 20 more switches\n",
              everyTheme.maxRssKb / 1024.0, moreSwitches.maxRssKb / 1024.0);
  return bare.ok && drawn.ok && dateSelector.ok && tour.ok && everyTheme.ok && moreSwitches.ok ? 0 : 1;
}
