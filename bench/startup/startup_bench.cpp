// Start-up of `palmares`: wall time from spawning the process to its first frame, and to
// the main window after an automatic login (stored token) against the reference server
// with the full demo organisation, on loopback. The app reports the milestones with
// --trace-startup; this program starts it headless (offscreen rendering) and reads them.
// Run with --benchmark_repetitions to get the median (the defaults below ask for 7).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/child_process.h"
#include "tests/support/seeded_server.h"

namespace {

struct Fixture {
  std::unique_ptr<palmares::server::Server> server;
  std::filesystem::path dir;
  std::string url;
  bool ok = false;
};

// Spawns palmares with args; returns the seconds at which each stdout line starting with
// one of the marks arrived (-1 when it never did), and the exit status.
int Run(const std::vector<std::string>& args, const std::vector<std::string>& marks, std::vector<double>& at) {
  at.assign(marks.size(), -1);
  auto child = benchsupport::RunChild(args, {}, [&](const std::string& line, double t) {
    for (size_t i = 0; i < marks.size(); ++i)
      if (at[i] < 0 && line.rfind(marks[i], 0) == 0) at[i] = t;
  });
  return child.exitCode;
}

Fixture& Shared() {
  static Fixture f = [] {
    Fixture f;
    try {
      f.server = testsupport::StartSeededServer(palmares::server::DemoSeedOptions());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "startup_bench: %s\n", e.what());
      return f;
    }
    f.url = f.server->BaseUrl();
    f.dir = std::filesystem::temp_directory_path() / ("palmares-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(f.dir);
    std::ofstream(f.dir / "main.scenario") << "until MainScreen visible within 60\n";
    std::ofstream(f.dir / "first.scenario") << "wait 0.05\n";
    // One real login stores the session token: every measured run logs in automatically.
    std::vector<double> unused;
    int rc = Run({PALMARES_BIN_DIR "/palmares", "session", "--server", f.url, "--user", "AGENT01", "--password",
                  "palmares", "--data-dir", (f.dir / "data").string()},
                 {}, unused);
    f.ok = rc == 0;
    if (!f.ok) std::fprintf(stderr, "startup_bench: the session login failed (%d)\n", rc);
    return f;
  }();
  return f;
}

void Measure(benchmark::State& state, const char* scenario, size_t mark) {
  auto& f = Shared();
  if (!f.ok) {
    state.SkipWithError("no server or no login");
    return;
  }
  for (auto _ : state) {
    std::vector<double> at;
    int rc = Run({PALMARES_BIN_DIR "/palmares", "--server", f.url, "--headless", "--trace-startup", "--data-dir",
                  (f.dir / "data").string(), "--scenario", (f.dir / scenario).string(), "--screenshots",
                  f.dir.string()},
                 {"palmares: first frame", "palmares: main window"}, at);
    if (rc != 0 || at[mark] < 0) {
      state.SkipWithError("the app did not reach the milestone");
      return;
    }
    state.SetIterationTime(at[mark]);
  }
}

void BM_ProcessStartToFirstFrame(benchmark::State& state) { Measure(state, "first.scenario", 0); }
void BM_ProcessStartToMainWindowAutoLogin(benchmark::State& state) { Measure(state, "main.scenario", 1); }

BENCHMARK(BM_ProcessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
BENCHMARK(BM_ProcessStartToMainWindowAutoLogin)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7);

}  // namespace

BENCHMARK_MAIN();
