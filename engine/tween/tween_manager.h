#pragma once
// One TweenManager per engine::Loop. It installs its own frame hook the first time it
// is used with a loop (or through Install): FrameStep::Late at order -100, i.e. after
// OnFrame and frame tasks, before OnLateFrame and before the layout pass (order >= 0),
// advancing every playing tween by Time::deltaTime().
// A new loop starts with no tweens (the registry resets with the loop's static resets).
// Tweens created while the manager advances start advancing in the next frame.
// Frames on demand: adding a tween, and every frame that leaves a tween playing, asks the
// loop for the next frame (Loop::RequestFrame), so an idle loop runs tweens to their end.
#include <memory>
#include <vector>

#include "engine/tween/tween_state.h"

namespace engine {
class Loop;
class Object;
}  // namespace engine

namespace engine::tween {

class TweenManager {
 public:
  static constexpr int HookOrder = -100;

  // The manager of `loop` (created and hooked on first use).
  static TweenManager& Of(Loop& loop);
  // The manager of Loop::Current(); with no loop, a detached manager nothing advances.
  static TweenManager& Current();
  // Same as Of(loop): makes sure the hook exists.
  static void Install(Loop& loop) { Of(loop); }

  void Add(std::shared_ptr<detail::TweenState> s);
  // Advances every playing tween by dt seconds and drops finished and killed ones.
  void Update(double dt);
  // Tweens neither finished nor killed (sequence members count through their sequence).
  int ActiveCount() const;
  // Stops every tween (complete: jump each to its end first, completion runs).
  void KillAll(bool complete = false);
  int KillTweensOf(const Object* target, bool complete = false);

 private:
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
  Loop* loop_ = nullptr;  // null for the detached manager
};

}  // namespace engine::tween
