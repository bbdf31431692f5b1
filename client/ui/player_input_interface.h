#pragma once
// PlayerInputInterface: a source of directional input and buttons for ui_Input.
// Axis and button names are the framework's: "Horizontal", "Vertical", "Fire1",
// "Cancel", "Submit". GetButtonDown is true only in the frame the button went down.
#include <string>

#include "engine/scene/component.h"

namespace Root::Modules::UI {

class PlayerInputInterface : public engine::Component {
 public:
  virtual float GetAxis(const std::string& _axisName) = 0;
  virtual bool GetButtonDown(const std::string& _buttonName) = 0;
};

}  // namespace Root::Modules::UI
