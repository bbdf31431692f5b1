/*
 * Implements the tween handle, whose methods edit the state behind s_ and do nothing when it is
 * empty. Setters return the handle for chaining. Delay and loops are fixed once the tween has
 * begun, while ease, binding and callbacks can still change. Register hands new states to the
 * current TweenManager.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/tween_manager.h"

namespace engine::tween {

Tween& Tween::SetDelay(double seconds) {
  if (s_ && !s_->begun) s_->delay = std::max(0.0, seconds);
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  if (s_) s_->ease = ease;
  return *this;
}
Tween& Tween::SetEase(std::string_view name) {
  // The current ease is the fallback, so an unknown name changes nothing.
  if (s_) s_->ease = EaseFromName(name, s_->ease);
  return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
  if (s_ && !s_->begun) {
    // Any negative count is stored as -1, endless; 0 becomes 1.
    s_->loops = count < 0 ? -1 : std::max(1, count);
    s_->loopType = type;
  }
  return *this;
}
Tween& Tween::BindTo(Object* object) {
  if (s_) {
    s_->target = object;
    s_->bound = object != nullptr;
  }
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (s_) s_->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (s_) s_->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void(int)> fn) {
  if (s_) s_->onStepComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (s_) s_->onComplete = std::move(fn);
  return *this;
}

void Tween::Kill() {
  // Only marks the state; onComplete is not called here.
  if (s_) s_->killed = true;
}
void Tween::Complete() {
  // A member's position belongs to its sequence, so the call is ignored there.
  if (s_ && !s_->inSequence) s_->Complete();
}
void Tween::Pause() {
  if (s_) s_->paused = true;
}
void Tween::Play() {
  if (s_) s_->paused = false;
}
bool Tween::IsActive() const { return s_ && s_->Active() && !s_->TargetGone(); }

namespace detail {

void Register(const std::shared_ptr<TweenState>& s) { TweenManager::Current().Add(s); }

double PunchCurve(double t, int vibrato, double elasticity) {
  if (t <= 0 || t >= 1) return 0;
  constexpr double Pi = 3.14159265358979323846;
  // Half an oscillation at least: a single swing out and back.
  double cycles = vibrato < 1 ? 0.5 : vibrato;
  double s = std::sin(2 * Pi * cycles * t);
  // Elasticity scales only the backward swing. With vibrato 1, elasticity 0.5 and t = 0.75, the
  // sine is -1, becomes -0.5, and the fade of 0.25 gives -0.125.
  if (s < 0) s *= std::clamp(elasticity, 0.0, 1.0);
  return s * (1 - t);
}

}  // namespace detail

Tween DelayedCall(double seconds, std::function<void()> fn) {
  auto s = std::make_shared<detail::CallTween>();
  s->call = std::move(fn);
  // The wait is the tween's duration, not its delay; negative seconds count as 0.
  s->duration = std::max(0.0, seconds);
  s->ease = Ease::Linear;
  detail::Register(s);
  return Tween(s);
}

int Kill(const Object* target, bool complete) { return TweenManager::Current().KillTweensOf(target, complete); }

}  // namespace engine::tween
