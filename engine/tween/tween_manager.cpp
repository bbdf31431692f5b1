/*
 * Advances the live tweens of each loop once per frame, from a hook on that loop. The first Of()
 * call for a loop creates its manager, adds the hook and stores the manager under the loop's
 * address; later calls only look it up. Update works on a copy of the list, because tween
 * callbacks can add or kill tweens, and afterwards removes the ended ones from the real list.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <map>

#include "engine/core/static_resets.h"
#include "engine/core/time.h"
#include "engine/scene/loop.h"

namespace engine::tween {
namespace {

std::map<Loop*, std::shared_ptr<TweenManager>>& Registry() {
  static std::map<Loop*, std::shared_ptr<TweenManager>> registry;
  static bool resetAdded = [] {
    // A new loop (possibly at a dead loop's address) starts with no manager.
    StaticResets::Add([] { Registry().clear(); });
    return true;
  }();
  (void)resetAdded;
  return registry;
}

}  // namespace

TweenManager& TweenManager::Of(Loop& loop) {
  auto& registry = Registry();
  auto it = registry.find(&loop);
  if (it != registry.end()) return *it->second;
  auto manager = std::make_shared<TweenManager>();
  // Held weakly, so clearing the registry lets the manager go and leaves the hook doing nothing; a
  // shared pointer in the hook would keep it alive.
  std::weak_ptr<TweenManager> weak = manager;
  loop.AddStepHook(
      FrameStep::Late,
      [weak, &loop] {
        auto m = weak.lock();
        if (!m) return;
        m->Update(Time::deltaTime());
        // Frames on demand: playing tweens ask for the next frame until they end.
        if (m->ActiveCount() > 0) loop.RequestFrame();
      },
      HookOrder);
  manager->loop_ = &loop;
  registry[&loop] = manager;
  return *manager;
}

TweenManager& TweenManager::Current() {
  if (Loop* loop = Loop::Current()) return Of(*loop);
  static TweenManager detached;
  return detached;
}

void TweenManager::Add(std::shared_ptr<detail::TweenState> s) {
  if (!s) return;
  tweens_.push_back(std::move(s));
  if (loop_) loop_->RequestFrame();
}

void TweenManager::Update(double dt) {
  auto snapshot = tweens_;  // callbacks may add tweens
  for (auto& s : snapshot) {
    // The copy shares the tween states, so a tween killed by an earlier callback in this pass is
    // skipped here.
    if (s->inSequence || !s->Active() || s->paused) continue;
    if (s->TargetGone()) {
      s->killed = true;
      continue;
    }
    s->Advance(dt);
  }
  // Paused tweens still count as active and stay listed.
  std::erase_if(tweens_, [](const auto& s) { return s->inSequence || !s->Active() || s->TargetGone(); });
}

int TweenManager::ActiveCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) {
    return !s->inSequence && s->Active() && !s->TargetGone();
  }));
}

void TweenManager::KillAll(bool complete) {
  auto snapshot = tweens_;
  for (auto& s : snapshot) {
    if (s->inSequence) continue;
    if (complete) s->Complete();
    s->killed = true;
  }
  tweens_.clear();
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  auto snapshot = tweens_;
  for (auto& s : snapshot) {
    if (s->inSequence || !s->Active() || !s->bound || s->target.Get() != target) continue;
    if (complete) s->Complete();
    s->killed = true;
    ++n;
  }
  // Stopped tweens stay listed until the next Update removes them, though ActiveCount already
  // leaves them out.
  return n;
}

}  // namespace engine::tween
