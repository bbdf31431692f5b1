#pragma once
// Toggle: an on/off switch. A click, or Return while it is selected, flips it (when
// interactable).
// - SetIsOn raises onValueChanged(newValue) only when the value changes;
//   SetIsOnWithoutNotify changes it silently.
// - `graphic` (the check mark) is enabled exactly when the toggle is on.
// - In an active ToggleGroup (toggle_group.h): switching one on switches the others off
//   first, their events before this one's; the last one on cannot be switched off
//   unless the group allows it (the change is refused, no event).
#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  ENGINE_COMPONENT(Toggle)
 public:
  Ref<Graphic> graphic;
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* Group() const { return group_.Get(); }
  // Joins (or with nullptr leaves) a group. Joining while on may switch the group's others off.
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit() override;

 protected:
  void OnActivate() override;
  void OnStart() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UpdateGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace engine::ui
