#pragma once
// KeyboardPlayerInput: the input source of the app, read from engine::Input's key states
// of the frame (the device back key arrives as Escape).
//   "Submit"  Return      "Cancel"  Escape      "Fire1"  Space
//   "Horizontal"  Right (+1) / Left (-1) held   "Vertical"  Up (+1) / Down (-1) held
// The keys are configured fields. Unknown names answer 0 / false.
#include <string>

#include "client/ui/player_input_interface.h"
#include "engine/core/input.h"

namespace Root::Modules::UI {

class KeyboardPlayerInput : public PlayerInputInterface {
  ENGINE_COMPONENT(KeyboardPlayerInput)
 public:
  engine::Key submitKey = engine::Key::Return;
  engine::Key cancelKey = engine::Key::Escape;
  engine::Key fire1Key = engine::Key::Space;
  engine::Key leftKey = engine::Key::Left;
  engine::Key rightKey = engine::Key::Right;
  engine::Key upKey = engine::Key::Up;
  engine::Key downKey = engine::Key::Down;

  float GetAxis(const std::string& _axisName) override;
  bool GetButtonDown(const std::string& _buttonName) override;

  // Registers the resource template "Singleton/ui_Input": the input singleton, when first
  // asked for, is built with a KeyboardPlayerInput as its source. Call at assembly.
  static void RegisterAsInputSource();
};

}  // namespace Root::Modules::UI
