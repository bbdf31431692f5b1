// Cost of one frame of the loop with many waiting tasks or many active components.
#include <benchmark/benchmark.h>

#include "engine/scene/loop.h"

namespace {

struct Idle final : engine::Component {
  ENGINE_COMPONENT(Idle)
 protected:
  // The clobber is a compiler barrier with no work of its own, so the time measured is close to
  // the loop's cost of reaching each component.
  void OnFrame() override { benchmark::ClobberMemory(); }
};

struct Host final : engine::Component {
  ENGINE_COMPONENT(Host)
};

engine::FrameTask WaitForever(int kind, const bool* flag) {
  // A wait that ends is followed by another of the same kind, so the task never finishes and the
  // load stays constant across frames.
  for (;;) {
    switch (kind) {
      case 0: co_await engine::NextFrame(); break;
      case 1: co_await engine::Seconds(1e9); break;
      default: co_await engine::Until([flag] { return *flag; }); break;
    }
  }
}

// 10,000 waiting tasks: kind 0 resume every frame, 1 sleep on seconds, 2 poll a condition.
void BM_FrameWithWaitingTasks(benchmark::State& state) {
  engine::Loop loop;
  auto* host = loop.CreateObject("Host")->AddComponent<Host>();
  // Static, so the pointer held by the tasks outlives the loop; nothing sets it, so kind 2 polls
  // on every time.
  static bool never = false;
  for (int i = 0; i < state.range(0); ++i) host->StartTask(WaitForever(static_cast<int>(state.range(1)), &never));
  // Run before timing starts, which keeps first-frame work out of the result.
  loop.Frame(0.016);
  for (auto _ : state) loop.Frame(0.016);
  state.counters["tasks"] = static_cast<double>(loop.Tasks().LiveCount());
}
BENCHMARK(BM_FrameWithWaitingTasks)
    ->ArgNames({"tasks", "kind"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMicrosecond);

void BM_FrameWithActiveComponents(benchmark::State& state) {
  engine::Loop loop;
  auto* root = loop.CreateObject("Root");
  // One child object per component, so 10,000 means that many objects too.
  for (int i = 0; i < state.range(0); ++i) root->CreateChild("Item")->AddComponent<Idle>();
  loop.Frame(0.016);
  for (auto _ : state) loop.Frame(0.016);
}
BENCHMARK(BM_FrameWithActiveComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
