// Peak memory of the headless app (1080 x 1920) on the avatar screen, from a first start
// against the reference server (demo organisation and pictures, in process, loopback):
//   tabs      the first launch's avatar screen, each of its tabs visited once;
//   tabs+50   the same, then 50 further tab changes.
// Peak RSS is the child's maximum resident set (wait4's ru_maxrss). The difference between
// the two says what the tab changes keep (grids cleared, their icons freed).
// Usage: avatar_memory_bench [--runs N]   (the median of N runs of each; default 1)
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/child_process.h"
#include "bench/common/demo_server.h"

namespace {

constexpr int kTabs = 6;

std::string Scenario(int extraChanges) {
  std::string s =
      "until LoginScreen visible within 30\n"
      "type InputUsername agent01\n"
      "type InputPassword palmares\n"
      "tap LoginButton\n"
      "until AvatarPanel visible within 30\n"
      "until Spinner hidden within 30\n";
  auto visit = [&](int tab) {
    s += "tap AvatarTab" + std::to_string(tab) + "\n";
    s += "until Spinner hidden within 30\n";
    s += "until CellLoading hidden within 30\n";
  };
  for (int t = 0; t < kTabs; ++t) visit(t);
  for (int i = 0; i < extraChanges; ++i) visit(i % kTabs);
  s += "wait 0.5\n";
  return s;
}

long PeakKb(const std::string& bin, const std::string& url, const std::filesystem::path& dir, int extra, int runs,
            bool& ok) {
  std::vector<long> peaks;
  const auto scenario = dir / ("avatar_" + std::to_string(extra) + ".scenario");
  std::ofstream(scenario) << Scenario(extra);
  for (int r = 0; r < runs; ++r) {
    std::error_code ec;
    std::filesystem::remove_all(dir / "data", ec);  // a first start every time
    std::filesystem::create_directories(dir / "data");
    auto child = benchsupport::RunChild({bin + "/palmares", "--server", url, "--headless", "--data-dir",
                                         (dir / "data").string(), "--scenario", scenario.string()},
                                        {}, [](const std::string&, double) {});
    ok = ok && child.exitCode == 0;
    peaks.push_back(child.maxRssKb);
  }
  std::sort(peaks.begin(), peaks.end());
  return peaks[peaks.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 1;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("palmares-avatar-memory-" + std::to_string(getpid()));
  fs::create_directories(dir);

  auto server = bench::StartDemoServer("avatar_memory_bench", PALMARES_DEMO_MEDIA_DIR);
  if (!server) return 1;
  std::optional<bench::SilencedStderr> quiet;
  quiet.emplace();
  bool ok = true;
  const long once = PeakKb(PALMARES_BIN_DIR, server->BaseUrl(), dir, 0, runs, ok);
  const long more = PeakKb(PALMARES_BIN_DIR, server->BaseUrl(), dir, 50, runs, ok);
  server->Stop();
  quiet.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);

  const char* threads = std::getenv("LP_NUM_THREADS");
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : -1;
  std::printf("avatar_memory_bench: peak RSS, %d of %u cores, LP_NUM_THREADS=%s, median of %d run(s)%s\n", cores,
              std::thread::hardware_concurrency(), threads ? threads : "(unset)", runs, ok ? "" : " (a run FAILED)");
  std::printf("  every tab once      %.1f MB\n", once / 1024.0);
  std::printf("  + 50 tab changes    %.1f MB  (%+.1f MB)\n", more / 1024.0, (more - once) / 1024.0);
  return ok ? 0 : 1;
}
