#pragma once
// Animator: named states that set property values, at once or over a short time.
// No state machine: Play(name) starts the state's properties from their current values
// towards the state's targets (linear, over each property's duration; 0 = at once);
// a Play during another replaces it from wherever the values are. Interpolation
// advances in OnFrame (step 4) by Time::deltaTime, starting with the frame Play was
// called in when that was before step 4 (e.g. from a pointer event at step 1);
// Finish() jumps to the targets. While a state plays, the animator asks its loop for the
// next frame (Loop::RequestFrame), so an idle loop runs it to its end.
// Playing an unknown state does nothing (CurrentState stays).
//
// Properties are data: a getter/setter pair and a target. Capture Ref<T>s (as the
// helpers below do), so a copied subtree's animator drives the copies.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/ui/color.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class Graphic;
class Transform;
class CanvasGroup;

struct AnimatorProperty {
  // Called at Play: reads the start value, returns the applier for t in 0..1.
  std::function<std::function<void(float)>()> begin;
  float duration = 0;

  static AnimatorProperty Float(std::function<float()> get, std::function<void(float)> set, float target,
                                float duration = 0);
  static AnimatorProperty Vec2(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 target,
                               float duration = 0);
  static AnimatorProperty ColorValue(std::function<Color()> get, std::function<void(Color)> set, Color target,
                                     float duration = 0);
  // Common ones.
  static AnimatorProperty GraphicColor(Ref<Graphic> g, Color target, float duration = 0);
  static AnimatorProperty Scale(Ref<Transform> t, Vector2 target, float duration = 0);
  static AnimatorProperty AnchoredPosition(Ref<Transform> t, Vector2 target, float duration = 0);
  static AnimatorProperty GroupAlpha(Ref<CanvasGroup> g, float target, float duration = 0);
  static AnimatorProperty Active(Ref<SceneObject> o, bool active);  // at once
};

struct AnimatorState {
  std::string name;
  std::vector<AnimatorProperty> properties;
};

class Animator : public Component {
  ENGINE_COMPONENT(Animator)
 public:
  std::vector<AnimatorState> states;

  AnimatorState& AddState(std::string name, std::vector<AnimatorProperty> properties = {});
  const AnimatorState* FindState(const std::string& name) const;
  // instant: jump to the targets now.
  void Play(const std::string& name, bool instant = false);
  void Finish();
  const std::string& CurrentState() const { return current_; }
  bool IsPlaying() const { return !running_.empty(); }

 protected:
  void OnFrame() override;

 private:
  struct Running {
    std::function<void(float)> apply;
    float duration = 0;
    float elapsed = 0;
  };
  std::string current_;
  std::vector<Running> running_;
};

}  // namespace engine::ui
