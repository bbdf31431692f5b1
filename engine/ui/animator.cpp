/*
 * Moves property values in a straight line towards the targets of a named state. Each property
 * carries a begin closure: Play calls it to read the start value and gets back an applier that
 * takes progress from 0 to 1. Properties with no duration are applied inside Play; the others wait
 * in running_, where OnFrame drives them until their time is used up or Finish jumps them to the
 * end.
 */
#include "engine/ui/animator.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/scene/loop.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/transform.h"

namespace engine::ui {

AnimatorProperty AnimatorProperty::Float(std::function<float()> get, std::function<void(float)> set, float target,
                                         float duration) {
  // The outer closure runs at Play and fixes `from`; the inner one only interpolates. From 0 to
  // 10, t = 0.5 sets 5, and a Play at that moment starts again from 5. Without a getter the start
  // equals the target, so every step sets the target.
  return {[get, set, target]() -> std::function<void(float)> {
            float from = get ? get() : target;
            return [set, from, target](float t) {
              if (set) set(from + (target - from) * t);
            };
          },
          duration};
}

AnimatorProperty AnimatorProperty::Vec2(std::function<Vector2()> get, std::function<void(Vector2)> set,
                                        Vector2 target, float duration) {
  return {[get, set, target]() -> std::function<void(float)> {
            Vector2 from = get ? get() : target;
            return [set, from, target](float t) {
              if (set) set(from + (target - from) * t);
            };
          },
          duration};
}

AnimatorProperty AnimatorProperty::ColorValue(std::function<Color()> get, std::function<void(Color)> set,
                                              Color target, float duration) {
  return {[get, set, target]() -> std::function<void(float)> {
            Color from = get ? get() : target;
            return [set, from, target](float t) {
              if (set) set(Color::Lerp(from, target, t));
            };
          },
          duration};
}

AnimatorProperty AnimatorProperty::GraphicColor(Ref<Graphic> g, Color target, float duration) {
  // The Ref is tested on each call: once the graphic is gone, white only fills in as the start
  // value and nothing is written.
  return ColorValue([g] { return g ? g->color : Color::White(); },
                    [g](Color c) {
                      if (g) g->SetColor(c);
                    },
                    target, duration);
}

AnimatorProperty AnimatorProperty::Scale(Ref<Transform> t, Vector2 target, float duration) {
  return Vec2([t] { return t ? t->LocalScale() : Vector2::One(); },
              [t](Vector2 v) {
                if (t) t->SetLocalScale(v);
              },
              target, duration);
}

AnimatorProperty AnimatorProperty::AnchoredPosition(Ref<Transform> t, Vector2 target, float duration) {
  return Vec2([t] { return t ? t->AnchoredPosition() : Vector2{}; },
              [t](Vector2 v) {
                if (t) t->SetAnchoredPosition(v);
              },
              target, duration);
}

AnimatorProperty AnimatorProperty::GroupAlpha(Ref<CanvasGroup> g, float target, float duration) {
  return Float([g] { return g ? g->alpha : 1.0f; },
               [g](float a) {
                 if (g) g->SetAlpha(a);
               },
               target, duration);
}

// Ignores progress. With a duration of 0, Play applies it once and never queues it.
AnimatorProperty AnimatorProperty::Active(Ref<SceneObject> o, bool active) {
  return {[o, active]() -> std::function<void(float)> {
            return [o, active](float) {
              if (o) o->SetActive(active);
            };
          },
          0};
}

AnimatorState& Animator::AddState(std::string name, std::vector<AnimatorProperty> properties) {
  // The returned reference lasts only until `states` grows again, since growth may move the
  // elements.
  states.push_back({std::move(name), std::move(properties)});
  return states.back();
}

// With duplicate names the first one added wins.
const AnimatorState* Animator::FindState(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::Play(const std::string& name, bool instant) {
  const AnimatorState* s = FindState(name);
  if (!s) return;
  current_ = name;
  // Drops the previous state's appliers without finishing them, so their values stay where they
  // are and begin() below reads them as the new start.
  running_.clear();
  std::vector<Running> started;
  for (auto& p : s->properties) {
    if (!p.begin) continue;
    auto apply = p.begin();
    if (instant || p.duration <= 0) {
      apply(1);
    } else {
      // Hands the setter its start value; the first real step comes with the next OnFrame.
      apply(0);
      started.push_back({std::move(apply), p.duration, 0});
    }
  }
  running_ = std::move(started);
  // Frames on demand: a playing state asks for frames until it ends.
  if (!running_.empty() && Owner()) Owner()->OwnerLoop().RequestFrame();
}

void Animator::Finish() {
  // Moved out before any setter runs: a setter that calls Play fills the emptied running_, and
  // that new state is left running.
  auto r = std::move(running_);
  running_.clear();
  for (auto& x : r) x.apply(1);
}

void Animator::OnFrame() {
  if (running_.empty()) return;
  float dt = static_cast<float>(Time::deltaTime());
  // running_ has to be empty while the setters run, because anything found in it after the loop is
  // taken as a newer Play.
  auto r = std::move(running_);
  running_.clear();
  std::vector<Running> keep;
  for (auto& x : r) {
    // Clamped so that the last step lands on progress 1. With duration 0.25 and frames of 0.1,
    // elapsed goes 0.1, 0.2, 0.25 and progress 0.4, 0.8, 1. Play queues positive durations only,
    // so the division holds.
    x.elapsed = std::min(x.duration, x.elapsed + dt);
    x.apply(x.elapsed / x.duration);
    if (x.elapsed < x.duration) keep.push_back(std::move(x));
  }
  // A setter may have called Play: that newer state wins.
  if (running_.empty()) running_ = std::move(keep);
  if (!running_.empty()) Owner()->OwnerLoop().RequestFrame();
}

}  // namespace engine::ui
