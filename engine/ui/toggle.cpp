/*
 * Flips a switch, shows its state through a graphic and keeps the toggles of a group exclusive.
 * State changes go through Toggle::Set, which asks the group whether switching off is allowed and
 * has it switch the others off. The group stores no member list; it searches the loop for toggles
 * that refer to it.
 */
#include "engine/ui/toggle.h"

#include "engine/scene/loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group.h"

namespace engine::ui {

void Toggle::SetGroup(ToggleGroup* group) {
  group_ = group;
  // The toggle that joins while on wins over the one already on.
  if (group && isOn_ && IsActiveAndEnabled() && group->IsActiveAndEnabled()) group->NotifyToggleOn(this, true);
}

void Toggle::OnPointerClick(PointerEventData&) { OnSubmit(); }

void Toggle::OnSubmit() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnActivate() {
  Selectable::OnActivate();
  UpdateGraphic();
}

// Configured fields (graphic) are set after AddComponent: show them before the first frame.
void Toggle::OnStart() { UpdateGraphic(); }

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* g = group_.Get();
  bool inGroup = g && g->IsActiveAndEnabled() && IsActiveAndEnabled();
  // switchingAllOff_ lifts this refusal while the group itself is switching toggles off.
  if (inGroup && !on && !g->allowSwitchOff && !g->switchingAllOff_) {
    // The last toggle on stays on.
    bool anotherOn = false;
    for (auto* t : g->Toggles())
      if (t != this && t->isOn_) anotherOn = true;
    if (!anotherOn) return;
  }
  isOn_ = on;
  UpdateGraphic();
  // Listeners of the other toggles run inside NotifyToggleOn and may destroy this one or flip it
  // back. The checks below then drop its now outdated event.
  Ref<Toggle> self(this);
  if (inGroup && on) g->NotifyToggleOn(this, notify);
  if (notify && self && isOn_ == on) onValueChanged.Invoke(on);
}

void Toggle::UpdateGraphic() {
  if (auto* g = graphic.Get()) g->SetEnabled(isOn_);
}

// Scans every Toggle in the loop on each call, so the result follows group and activation changes
// without bookkeeping.
std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  if (!Owner()) return out;
  for (auto* t : Owner()->OwnerLoop().FindObjectsOfType<Toggle>())
    if (t->group_.Get() == this && t->IsActiveAndEnabled()) out.push_back(t);
  return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto* t : Toggles())
    if (t->IsOn()) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::FirstActiveToggle() const {
  auto on = ActiveToggles();
  return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  switchingAllOff_ = true;
  for (auto* t : Toggles()) t->Set(false, notify);
  switchingAllOff_ = false;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  switchingAllOff_ = true;
  for (auto* t : Toggles())
    if (t != on && t->isOn_) t->Set(false, notify);
  switchingAllOff_ = false;
}

void ToggleGroup::EnsureValidState() {
  auto toggles = Toggles();
  if (toggles.empty()) return;
  auto on = ActiveToggles();
  if (!allowSwitchOff && on.empty()) {
    toggles.front()->SetIsOn(true);
  } else if (on.size() > 1) {
    // With several on, the first in Toggles() order stays and the rest go off with events.
    NotifyToggleOn(on.front(), true);
  }
}

void ToggleGroup::OnStart() { EnsureValidState(); }

}  // namespace engine::ui
