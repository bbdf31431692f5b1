#pragma once
// ToggleGroup: at most one of its toggles is on.
// allowSwitchOff false: once one is on, the last one on cannot be switched off (by a
// click or by SetIsOn(false)); at the group's start, when none is on, the first active
// toggle is switched on (notifying). Members are the active toggles whose group is this
// one, in hierarchy order.
#include <vector>

#include "engine/scene/component.h"

namespace engine::ui {

class Toggle;

class ToggleGroup : public Component {
  ENGINE_COMPONENT(ToggleGroup)
 public:
  bool allowSwitchOff = false;

  std::vector<Toggle*> Toggles() const;
  std::vector<Toggle*> ActiveToggles() const;  // the ones on
  bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
  Toggle* FirstActiveToggle() const;
  // Switches every toggle off (allowed whatever allowSwitchOff says).
  void SetAllTogglesOff(bool notify = true);
  // Switches the others off (their events, when notify) for `on`, which just came on.
  void NotifyToggleOn(Toggle* on, bool notify = true);
  void EnsureValidState();

 protected:
  void OnStart() override;

 private:
  friend class Toggle;
  bool switchingAllOff_ = false;
};

}  // namespace engine::ui
