/*
 * Derives one selection state from interactability, press, selection and hover, and shows it as a
 * tint or an animation. Events and OnFrame call EvaluateAndTransition, which passes the state to
 * DoStateTransition only when it is new, not yet shown or to be applied instantly. A timed tint is
 * merely set up there; OnFrame advances it, so a fade needs frames to run.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/transform.h"

namespace engine::ui {

const char* SelectionStateName(SelectionState s) {
  switch (s) {
    case SelectionState::Normal: return "Normal";
    case SelectionState::Highlighted: return "Highlighted";
    case SelectionState::Pressed: return "Pressed";
    case SelectionState::Selected: return "Selected";
    case SelectionState::Disabled: return "Disabled";
  }
  return "Normal";
}

// Press, hover and fade progress are left out, so a copy made during a press starts unpressed.
Selectable::Selectable(const Selectable& o)
    : Component(o),
      IPointerDownHandler(o),
      IPointerUpHandler(o),
      IPointerEnterHandler(o),
      IPointerExitHandler(o),
      ISelectHandler(o),
      IDeselectHandler(o),
      transition(o.transition),
      targetGraphic(o.targetGraphic),
      animator(o.animator),
      colors_(o.colors_),
      interactable_(o.interactable_) {}

Transform* Selectable::GetTransform() const { return GetComponent<Transform>(); }

void Selectable::SetColors(const ColorBlock& c) {
  colors_ = c;
  if (IsActiveAndEnabled()) EvaluateAndTransition(true);
}

void Selectable::SetInteractable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  if (!v) {
    // Otherwise the old press would show again once interaction is switched back on.
    pressed_ = false;
    if (IsSelected()) EventSystem::Current()->SetSelected(nullptr);
  }
  if (IsActiveAndEnabled()) EvaluateAndTransition();
}

bool Selectable::IsInteractable() const {
  return interactable_ && (!Owner() || CanvasGroup::GroupsAllowInteraction(Owner()));
}

bool Selectable::IsSelected() const {
  auto* es = EventSystem::Current();
  // The Owner() test matters: without it, no owner and no selected object would compare as equal.
  return es && Owner() && es->CurrentSelected() == Owner();
}

void Selectable::Select() {
  if (auto* es = EventSystem::Current()) es->SetSelected(Owner());
}

SelectionState Selectable::CurrentState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // A CanvasGroup hides a press behind Disabled without clearing it, so Pressed returns if the
  // group allows interaction again before the release.
  if (pressed_) return SelectionState::Pressed;
  if (IsSelected()) return SelectionState::Selected;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  EvaluateAndTransition();
}
void Selectable::OnPointerUp(PointerEventData&) {
  // Not guarded by IsInteractable(), so a release still clears the press when interaction was
  // switched off meanwhile.
  pressed_ = false;
  EvaluateAndTransition();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  EvaluateAndTransition();
}
void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  EvaluateAndTransition();
}
void Selectable::OnSelect() { EvaluateAndTransition(); }
void Selectable::OnDeselect() { EvaluateAndTransition(); }

void Selectable::OnCreate() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnActivate() {
  shown_ = false;
  EvaluateAndTransition(true);
}

void Selectable::OnDeactivate() {
  pressed_ = false;
  hovered_ = false;
  // Drops a running fade so that it cannot resume on the next activation.
  fadeDuration_ = 0;
  fadeTime_ = 0;
  // Back to normal, so a re-shown widget does not keep a stale pressed look.
  DoStateTransition(SelectionState::Normal, true);
  // The call above bypasses lastState_, which may now be stale; clearing shown_ makes the next
  // evaluation apply its state regardless.
  shown_ = false;
}

void Selectable::OnFrame() {
  EvaluateAndTransition();
  if (fadeDuration_ > 0 && fadeTime_ < fadeDuration_) {
    // Capped so that the last step lands exactly on fadeTo_: with a duration of 0.1 and frames of
    // 0.03 the times are 0.03, 0.06, 0.09 and 0.1.
    fadeTime_ = std::min(fadeDuration_, fadeTime_ + static_cast<float>(Time::deltaTime()));
    if (auto* g = targetGraphic.Get()) g->SetTint(Color::Lerp(fadeFrom_, fadeTo_, fadeTime_ / fadeDuration_));
  }
}

void Selectable::EvaluateAndTransition(bool instant) {
  SelectionState s = CurrentState();
  // An instant call goes through even in the same state, which is how SetColors repaints at once.
  if (shown_ && s == lastState_ && !instant) return;
  lastState_ = s;
  shown_ = true;
  DoStateTransition(s, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (transition == Transition::ColorTint) {
    Color c = colors_.normalColor;
    switch (state) {
      case SelectionState::Normal: c = colors_.normalColor; break;
      case SelectionState::Highlighted: c = colors_.highlightedColor; break;
      case SelectionState::Pressed: c = colors_.pressedColor; break;
      case SelectionState::Selected: c = colors_.selectedColor; break;
      case SelectionState::Disabled: c = colors_.disabledColor; break;
    }
    c = c * colors_.colorMultiplier;
    auto* g = targetGraphic.Get();
    if (!g) return;
    if (instant || colors_.fadeDuration <= 0) {
      g->SetTint(c);
      // Cancels any fade in progress, which would otherwise overwrite this tint in the next
      // OnFrame.
      fadeDuration_ = 0;
    } else {
      // Starts from the tint now on the graphic, so a state change in mid-fade continues without a
      // jump.
      fadeFrom_ = g->tint;
      fadeTo_ = c;
      fadeTime_ = 0;
      fadeDuration_ = colors_.fadeDuration;
    }
  } else if (transition == Transition::Animation) {
    Animator* a = animator.Get();
    // Looked up on each transition and not stored, so an Animator added later is found.
    if (!a) a = GetComponent<Animator>();
    if (a) a->Play(SelectionStateName(state), instant);
  }
}

}  // namespace engine::ui
