/*
 * Answers axis and button queries from the current key states, matching names by exact string. It
 * also registers a template that puts this source and ui_Input on one object, already linked.
 */
#include "client/ui/keyboard_player_input.h"

#include "client/ui/ui_input.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_object.h"

namespace Root::Modules::UI {

float KeyboardPlayerInput::GetAxis(const std::string& _axisName) {
  auto axis = [](engine::Key minus, engine::Key plus) {
    // Opposite keys held together cancel out: 1 - 1 = 0, while the minus key alone gives 0 - 1 =
    // -1.
    return (engine::Input::GetKey(plus) ? 1.0f : 0.0f) - (engine::Input::GetKey(minus) ? 1.0f : 0.0f);
  };
  if (_axisName == "Horizontal") return axis(leftKey, rightKey);
  if (_axisName == "Vertical") return axis(downKey, upKey);
  return 0;
}

bool KeyboardPlayerInput::GetButtonDown(const std::string& _buttonName) {
  if (_buttonName == "Submit") return engine::Input::GetKeyDown(submitKey);
  if (_buttonName == "Cancel") return engine::Input::GetKeyDown(cancelKey);
  if (_buttonName == "Fire1") return engine::Input::GetKeyDown(fire1Key);
  return false;
}

void KeyboardPlayerInput::RegisterAsInputSource() {
  engine::Resources::AddTemplate({"Singleton/ui_Input", [](engine::SceneObject* parent) {
                                    engine::SceneObject* o = parent->CreateChild("ui_Input");
                                    // Added before ui_Input so that the pointer exists when
                                    // systemPlayer is set.
                                    auto* source = o->AddComponent<KeyboardPlayerInput>();
                                    o->AddComponent<ui_Input>()->systemPlayer = source;
                                    return o;
                                  }});
}

}  // namespace Root::Modules::UI
