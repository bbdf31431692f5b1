#pragma once
// Tweens: a value moved from its current value to an end value over time.
//
//   engine::tween::To<float>([&] { return x; }, [&](float v) { x = v; }, 10.0f, 0.5)
//       .SetDelay(0.2).SetEase(Ease::OutBack).OnComplete([] { ... });
//
// Rules:
// - A tween is created playing and is advanced by the TweenManager of the current loop
//   at frame step 5 before OnLateFrame (and so before the layout pass): a value set by a
//   tween is laid out in the same frame. A tween created before a frame advances in it.
// - The start value is read when the delay ends, not at creation.
// - SetLoops(n, type): n loops (-1: until killed); OnStepComplete(k) runs after each loop
//   with k = loops completed so far. Restart loops jump back to the start value.
// - Kill(): stops where it is, no completion. Complete(): jumps to the end value, then
//   OnComplete runs (an infinite tween ends after its current loop).
// - BindTo(object): the tween stops (as killed, no completion) once the object is destroyed.
//   The UI helpers (engine/ui/ui_tweens.h) bind to the object they move.
// - Integers round half away from zero (interpolate.h); the default ease is OutQuad.
// - Settings take effect only before the tween begins, except callbacks.
// A default-constructed Tween is empty: every call on it does nothing.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/object.h"
#include "engine/tween/easing.h"
#include "engine/tween/interpolate.h"
#include "engine/tween/tween_state.h"

namespace engine::tween {

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenState> s) : s_(std::move(s)) {}

  Tween& SetDelay(double seconds);
  Tween& SetEase(Ease ease);
  // By configuration name; an unknown name keeps the default ease (with a warning).
  Tween& SetEase(std::string_view name);
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  Tween& BindTo(Object* object);
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnStepComplete(std::function<void(int completedLoops)> fn);
  Tween& OnComplete(std::function<void()> fn);

  void Kill();
  void Complete();
  void Pause();
  void Play();

  // Neither finished nor killed (and its bound object, if any, still there).
  bool IsActive() const;
  bool IsPlaying() const { return IsActive() && !s_->paused; }
  bool IsComplete() const { return s_ && s_->finished; }
  bool IsKilled() const { return s_ && s_->killed; }
  int CompletedLoops() const { return s_ ? s_->completedLoops : 0; }
  double Duration() const { return s_ ? s_->duration : 0; }
  double Elapsed() const { return s_ ? s_->elapsed : 0; }
  explicit operator bool() const { return s_ != nullptr; }

  const std::shared_ptr<detail::TweenState>& State() const { return s_; }

 protected:
  std::shared_ptr<detail::TweenState> s_;
};

namespace detail {
// Hands a new tween to the current loop's manager.
void Register(const std::shared_ptr<TweenState>& s);

template <class T> class ValueTween final : public TweenState {
 public:
  std::function<T()> get;
  std::function<void(T)> set;
  T start{};
  T end{};

 protected:
  void Capture() override { start = get(); }
  void Apply(double e, double) override { set(Interpolate(start, end, e)); }
};

// Offset curve of a punch: 0 at both ends, `vibrato` oscillations with a linearly
// decaying amplitude; swings to the opposite side are scaled by `elasticity` (0: none).
double PunchCurve(double t, int vibrato, double elasticity);

template <class T> class PunchTween final : public TweenState {
 public:
  std::function<T()> get;
  std::function<void(T)> set;
  T start{};
  T punch{};
  int vibrato = 10;
  double elasticity = 1;

 protected:
  void Capture() override { start = get(); }
  void Apply(double e, double raw) override {
    set(raw >= 1 ? start : AddScaled(start, punch, PunchCurve(e, vibrato, elasticity)));
  }
};

class CallTween final : public TweenState {
 public:
  std::function<void()> call;

 protected:
  void Apply(double, double raw) override {
    if (raw >= 1 && call && !done_) {
      done_ = true;
      call();
    }
  }
  void OnLoopRestart() override { done_ = false; }

 private:
  bool done_ = false;
};
}  // namespace detail

// Moves a value from its current value (read when the delay ends) to `end`.
template <class T>
Tween To(std::function<T()> get, std::function<void(T)> set, T end, double duration) {
  auto s = std::make_shared<detail::ValueTween<T>>();
  s->get = std::move(get);
  s->set = std::move(set);
  s->end = end;
  s->duration = duration;
  detail::Register(s);
  return Tween(s);
}

// Shakes a value around its start by `punch` and brings it back to the start at the end.
// Linear by default (the curve is the shape).
template <class T>
Tween Punch(std::function<T()> get, std::function<void(T)> set, T punch, double duration, int vibrato = 10,
            double elasticity = 1) {
  auto s = std::make_shared<detail::PunchTween<T>>();
  s->get = std::move(get);
  s->set = std::move(set);
  s->punch = punch;
  s->vibrato = vibrato;
  s->elasticity = elasticity;
  s->duration = duration;
  s->ease = Ease::Linear;
  detail::Register(s);
  return Tween(s);
}

// Calls fn after `seconds` (loops call it once per loop).
Tween DelayedCall(double seconds, std::function<void()> fn);

// Every tween bound to the object; returns how many were stopped.
int Kill(const Object* target, bool complete = false);

}  // namespace engine::tween
