#pragma once
// Selectable: the base of interactive widgets (Button, Toggle, Slider, InputField,
// Dropdown). It tracks its selection state and shows it through a transition.
//
// State, by priority: Disabled (not interactable) > Pressed (pointer down on it and not
// yet up) > Selected (the EventSystem's selected object) > Highlighted (pointer over it)
// > Normal. Re-evaluated on every pointer event it gets and every frame (so a
// CanvasGroup switching interaction off shows at once, at the next frame).
// interactable: IsInteractable() is false when the field is false or when a CanvasGroup
// above it is not interactable. A press on a non-interactable Selectable clears the
// selection instead of selecting it.
// Transitions: ColorTint sets targetGraphic->tint to the state's colour times
// colorMultiplier, fading over fadeDuration seconds (0: at once); Animation plays the
// state's name ("Normal", "Highlighted", "Pressed", "Selected", "Disabled") on the
// Animator of `animator` (or of this object); None does nothing. The colour block is
// readable and writable (SetColors applies at once).
#include <string>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/ui/color.h"
#include "engine/ui/animator.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Transform;

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor = Color::FromBytes(245, 245, 245);
  Color pressedColor = Color::FromBytes(200, 200, 200);
  Color selectedColor = Color::FromBytes(245, 245, 245);
  Color disabledColor = Color::FromBytes(200, 200, 200, 128);
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  bool operator==(const ColorBlock&) const = default;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
const char* SelectionStateName(SelectionState s);

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  ENGINE_COMPONENT(Selectable)
 public:
  enum class Transition { None, ColorTint, Animation };

  Selectable() = default;
  Selectable(const Selectable& o);

  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;
  Ref<Animator> animator;

  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& c);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v);
  bool IsInteractable() const;
  SelectionState CurrentState() const;
  bool IsPressed() const { return pressed_; }
  bool IsHovered() const { return hovered_; }
  bool IsSelected() const;
  // Makes this the EventSystem's selected object.
  void Select();
  Transform* GetTransform() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  bool CanBeSelected() const override { return IsInteractable(); }

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrame() override;
  // Applies the state's transition (instant: no fade).
  virtual void DoStateTransition(SelectionState state, bool instant);
  void EvaluateAndTransition(bool instant = false);

 private:
  ColorBlock colors_;
  bool interactable_ = true;
  bool pressed_ = false;
  bool hovered_ = false;
  bool shown_ = false;  // a state has been applied
  SelectionState lastState_ = SelectionState::Normal;
  // Colour fade.
  Color fadeFrom_, fadeTo_;
  float fadeTime_ = 0, fadeDuration_ = 0;
};

}  // namespace engine::ui
