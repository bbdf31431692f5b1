// Latency of the first frame after a change, in a real window (540 x 960): a worker thread,
// at random moments, either posts work to the MainThreadQueue (as the HTTP worker posts a
// completion; the work marks the picture dirty) or pushes a mouse motion into SDL's queue (as
// the window system delivers input); measured is the time from the post or push to the end of
// the frame that handled it (render and swap included). Compared: frames on demand (the window
// sleeps while still) and a frame every display interval.
// Needs $DISPLAY (idle_bench starts an Xvfb and runs this program in it); skips without one.
// Usage: wake_latency_bench [samples]   (default 100 per mode)
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/core/input.h"
#include "engine/core/main_thread_queue.h"
#include "engine/platform/host.h"
#include "engine/render/draw_list.h"
#include "engine/scene/loop.h"

namespace {

using Clock = std::chrono::steady_clock;

// Cores this process may run on (taskset narrows them).
int CoresAllowed() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

struct Result {
  bool ok = false;
  std::vector<double> ms;  // posted work
  std::vector<double> inputMs;
  int64_t framesRun = 0, framesDrawn = 0;
};

Result Measure(bool onDemand, int samples, bool input) {
  Result r;
  engine::Loop loop;
  engine::platform::HostOptions options;
  options.mode = engine::platform::HostMode::Window;
  options.framesOnDemand = onDemand;
  std::string error;
  auto host = engine::platform::Host::Open(loop, options, &error);
  if (!host) {
    std::fprintf(stderr, "wake_latency_bench: %s\n", error.c_str());
    return r;
  }
  std::atomic<int> shade{0};
  host->SetDrawCallback([&](engine::render::DrawList& list) {
    const uint8_t v = static_cast<uint8_t>(shade.load() * 40 % 256);
    list.AddRect({100, 100, 300, 300}, {v, 80, 160, 255});
  });
  double postedAt = -1;  // main thread: the post or push the frame being run handled
  std::atomic<double> pushedAt{-1};
  std::vector<double> latencies;
  // The pointer events of the frame, after the host's input hook: a moved pointer is a change.
  loop.AddStepHook(
      engine::FrameStep::Input,
      [&] {
        if (engine::Input::TakePointerEvents().empty()) return;
        postedAt = pushedAt.exchange(-1);
        ++shade;
        loop.MarkDirty();
      },
      engine::platform::Host::InputHookOrder + 1);
  loop.AddStepHook(engine::FrameStep::EndOfFrame, [&] {
    if (postedAt < 0) return;
    latencies.push_back((Now() - postedAt) * 1000);
    postedAt = -1;
  });
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> pause(0.05, 0.15);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the window settles
    for (int i = 0; i < samples && !stop; ++i) {
      std::this_thread::sleep_for(std::chrono::duration<double>(pause(random)));
      const double at = Now();
      if (input) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 100 + i % 50;
        e.motion.y = 200;
        pushedAt = at;
        SDL_PushEvent(&e);
        continue;
      }
      engine::MainThreadQueue::Post([&, at] {
        postedAt = at;
        ++shade;
        loop.MarkDirty();
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
    engine::MainThreadQueue::Post([] {});
  });
  host->Run([&] { return !stop.load(); });
  worker.join();
  r.ok = true;
  r.ms = std::move(latencies);
  r.framesRun = host->Stats().framesRun;
  r.framesDrawn = host->Stats().framesDrawn;
  return r;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("wake_latency_bench: skipped, no display ($DISPLAY is not set)\n");
    return 0;
  }
  int samples = argc > 1 ? std::atoi(argv[1]) : 100;
  if (samples <= 0) samples = 100;
  const char* lp = std::getenv("LP_NUM_THREADS");
  std::printf("wake_latency_bench: %d posts per mode, random 50-150 ms apart; %d cores allowed, "
              "LP_NUM_THREADS=%s\n",
              samples, CoresAllowed(), lp ? lp : "(unset)");
  std::printf("%-26s %8s %8s %8s %8s %10s %10s\n", "to the frame that drew it", "median", "p95", "max", "samples", "frames run",
              "drawn");
  for (bool input : {false, true})
  for (bool onDemand : {true, false}) {
    Result r = Measure(onDemand, samples, input);
    std::string name = std::string(input ? "input, " : "posted work, ") + (onDemand ? "on demand" : "every frame");
    if (!r.ok) {
      std::printf("%-26s skipped: no window\n", name.c_str());
      continue;
    }
    std::printf("%-26s %6.2fms %6.2fms %6.2fms %8zu %10lld %10lld\n", name.c_str(),
                Percentile(r.ms, 0.5), Percentile(r.ms, 0.95), Percentile(r.ms, 1.0), r.ms.size(),
                static_cast<long long>(r.framesRun), static_cast<long long>(r.framesDrawn));
  }
  return 0;
}
