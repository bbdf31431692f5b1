#pragma once
// ui_Input: the input singleton. Once per frame it polls its source (systemPlayer) and
// publishes axis values and button presses under fixed names.
//
// When: at frame step 1, right after the EventSystem has turned the queued key events
// into this frame's key states (hook order HookOrder, above EventSystem::HookOrder), so
// every window and element reads this frame's input in step 4, whatever its creation
// order. Without a source nothing changes (initially: no movement, no button).
//
// Poll():
//   Input_HorizontalMovement := GetAxis("Horizontal"), Input_VerticalMovement := "Vertical",
//   Input_A := GetButtonDown("Fire1"), Input_B := "Cancel", Input_Start := "Submit",
//   Input_Anything := any button, or an axis != 0.
//   LastInputKey := "Submit" / "Fire1" / "Cancel" (first pressed, in that order); with axis
//   movement only it keeps its value; with no input at all it becomes "".
#include <string>

#include "client/core/global_singleton.h"
#include "client/ui/player_input_interface.h"
#include "engine/core/object.h"

namespace Root::Modules::UI {

class ui_Input : public Root::DesignPatterns::GlobalSingleton<ui_Input> {
  ENGINE_COMPONENT(ui_Input)
 public:
  static constexpr int HookOrder = 110;
  static std::string FullTypeName() { return "Root.Modules.UI.ui_Input"; }

  ui_Input() = default;
  ui_Input(const ui_Input& o) : GlobalSingleton(o), systemPlayer(o.systemPlayer) {}

  engine::Ref<PlayerInputInterface> systemPlayer;  // configured
  PlayerInputInterface* SystemPlayer() const { return systemPlayer.Get(); }

  float Input_HorizontalMovement() const { return horizontal_; }
  float Input_VerticalMovement() const { return vertical_; }
  bool Input_A() const { return a_; }
  bool Input_B() const { return b_; }
  bool Input_Start() const { return start_; }
  bool Input_Anything() const { return anything_; }
  const std::string& LastInputKey() const { return lastInputKey_; }

  // One poll of the source (the frame hook calls it).
  void Poll();

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  float horizontal_ = 0, vertical_ = 0;
  bool a_ = false, b_ = false, start_ = false, anything_ = false;
  std::string lastInputKey_;
  int hookId_ = 0;
  engine::Loop* hookLoop_ = nullptr;
};

}  // namespace Root::Modules::UI
