/*
 * Each public function pairs a getter and a setter for one property of a UI object and hands them
 * to detail::UiTo, which takes an end value, or detail::UiPunch, which takes a punch amount with
 * vibrato and elasticity. Those helpers wrap the pair in closures that test the reference on each
 * call, pass them to To or Punch, and bind the resulting tween to the object. A null reference
 * yields a default-constructed Tween instead.
 */
#pragma once
// Tweens of UI objects. They live with the UI toolkit (engine_ui links engine_tween, and
// engine_tween knows nothing of the UI); the functions sit in engine::tween beside To and Punch.
// Each tween is bound to the object it moves (it stops, without completion, once that
// object is destroyed) and reads its start value when its delay ends.
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/transform.h"

namespace engine::tween {

namespace detail {
// Callers name T explicitly because it fixes the interpolated type; Target, Get and Set are
// deduced from the arguments.
template <class T, class Target, class Get, class Set>
Tween UiTo(Ref<Target> target, Get get, Set set, T end, double duration) {
  // Must come before the closures and BindTo, which need a real object to work on.
  if (!target) return {};
  Target* raw = target.Get();
  // The closures hold their own copies of the Ref, so they outlive this call. T{} (0 for a float)
  // only gives the getter something to return once the target is gone.
  return To<T>([target, get]() -> T { return target ? get(*target) : T{}; },
               [target, set](T v) {
                 if (target) set(*target, v);
               },
               end, duration)
      .BindTo(raw);
}
// Same wrapping and binding as UiTo, but the value passed on is the punch itself, not a place to
// end at.
template <class T, class Target, class Get, class Set>
Tween UiPunch(Ref<Target> target, Get get, Set set, T punch, double duration, int vibrato, double elasticity) {
  if (!target) return {};
  Target* raw = target.Get();
  return Punch<T>([target, get]() -> T { return target ? get(*target) : T{}; },
                  [target, set](T v) {
                    if (target) set(*target, v);
                  },
                  punch, duration, vibrato, elasticity)
      .BindTo(raw);
}
}  // namespace detail

inline Tween AnchorPosTo(Ref<ui::Transform> t, ui::Vector2 end, double duration) {
  return detail::UiTo<ui::Vector2>(
      t, [](ui::Transform& x) { return x.AnchoredPosition(); },
      [](ui::Transform& x, ui::Vector2 v) { x.SetAnchoredPosition(v); }, end, duration);
}
inline Tween SizeTo(Ref<ui::Transform> t, ui::Vector2 end, double duration) {
  return detail::UiTo<ui::Vector2>(
      t, [](ui::Transform& x) { return x.SizeDelta(); }, [](ui::Transform& x, ui::Vector2 v) { x.SetSizeDelta(v); },
      end, duration);
}
inline Tween ScaleTo(Ref<ui::Transform> t, ui::Vector2 end, double duration) {
  return detail::UiTo<ui::Vector2>(
      t, [](ui::Transform& x) { return x.LocalScale(); }, [](ui::Transform& x, ui::Vector2 v) { x.SetLocalScale(v); },
      end, duration);
}
// Degrees, counter-clockwise; no wrapping (0 to 360 turns once).
inline Tween RotateTo(Ref<ui::Transform> t, float degrees, double duration) {
  // The angle is a plain float: from a reading of 350, a target of 10 turns back by 340 degrees,
  // not on by 20.
  return detail::UiTo<float>(
      t, [](ui::Transform& x) { return x.LocalRotation(); },
      [](ui::Transform& x, float v) { x.SetLocalRotation(v); }, degrees, duration);
}
inline Tween ColorTo(Ref<ui::Graphic> g, ui::Color end, double duration) {
  return detail::UiTo<ui::Color>(
      g, [](ui::Graphic& x) { return x.GetColor(); }, [](ui::Graphic& x, ui::Color c) { x.SetColor(c); }, end,
      duration);
}
// Reads and writes alpha alone, leaving red, green and blue to others. ColorTo sets the whole
// colour, alpha included, so running both on one graphic makes them compete for alpha.
inline Tween FadeTo(Ref<ui::Graphic> g, float alpha, double duration) {
  return detail::UiTo<float>(
      g, [](ui::Graphic& x) { return x.GetColor().a; }, [](ui::Graphic& x, float a) { x.SetAlpha(a); }, alpha,
      duration);
}
inline Tween FadeTo(Ref<ui::CanvasGroup> g, float alpha, double duration) {
  return detail::UiTo<float>(
      g, [](ui::CanvasGroup& x) { return x.GetAlpha(); }, [](ui::CanvasGroup& x, float a) { x.SetAlpha(a); }, alpha,
      duration);
}

// Drives the same LocalScale as ScaleTo, so the two overwrite each other if run together on one
// transform.
inline Tween PunchScale(Ref<ui::Transform> t, ui::Vector2 punch, double duration, int vibrato = 10,
                        double elasticity = 1) {
  return detail::UiPunch<ui::Vector2>(
      t, [](ui::Transform& x) { return x.LocalScale(); }, [](ui::Transform& x, ui::Vector2 v) { x.SetLocalScale(v); },
      punch, duration, vibrato, elasticity);
}
inline Tween PunchAnchorPos(Ref<ui::Transform> t, ui::Vector2 punch, double duration, int vibrato = 10,
                            double elasticity = 1) {
  return detail::UiPunch<ui::Vector2>(
      t, [](ui::Transform& x) { return x.AnchoredPosition(); },
      [](ui::Transform& x, ui::Vector2 v) { x.SetAnchoredPosition(v); }, punch, duration, vibrato, elasticity);
}
// Here degrees is the punch amount, not a final angle as in RotateTo.
inline Tween PunchRotation(Ref<ui::Transform> t, float degrees, double duration, int vibrato = 10,
                           double elasticity = 1) {
  return detail::UiPunch<float>(
      t, [](ui::Transform& x) { return x.LocalRotation(); },
      [](ui::Transform& x, float v) { x.SetLocalRotation(v); }, degrees, duration, vibrato, elasticity);
}

}  // namespace engine::tween
