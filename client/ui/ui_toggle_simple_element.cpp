/*
 * Flips a YES/NO value with horizontal input and shows it as text. OnFrame limits each push to one
 * ChangeOption call. selectableData only supplies the starting value; a flip is not written back
 * to it.
 */
#include "client/ui/ui_toggle_simple_element.h"

#include <cmath>

namespace Root::Modules::UI {

void ui_ToggleSimpleElement::OnCreate() {
  UI_Input = ui_Input::Instance();
  if (selectableData) {
    isToggled_ = selectableData->DefaultToggleValue;
    UpdateCurrentOption();
  }
}

void ui_ToggleSimpleElement::Select(bool _select) {
  isSelected = _select;
  for (auto& indicator : Indicators)
    if (indicator) indicator->SetActive(_select);
  if (_select) {
    OnToggleSelected.Invoke();
    if (mButton) mButton->Select();
  }
  UpdateCurrentOption();
}

void ui_ToggleSimpleElement::FillOptions(bool _defaulValue) {
  isToggled_ = _defaulValue;
  UpdateCurrentOption();
}

void ui_ToggleSimpleElement::UpdateCurrentOption() {
  if (Text) Text->SetText(isToggled_ ? "YES" : "NO");
}

void ui_ToggleSimpleElement::ChangeOption(float _horMov) {
  // The sign does not matter: 0.7 and -0.7 both turn YES into NO. A call with 0 keeps the value
  // but still raises OnOptionSelected.
  if (_horMov != 0) isToggled_ = !isToggled_;
  OnOptionSelected.Invoke();
  UpdateCurrentOption();
}

void ui_ToggleSimpleElement::OnFrame() {
  if (!UI_Input) return;
  const float horizontal = UI_Input->Input_HorizontalMovement();
  if (isSelected && UI_Input->Input_Anything() && std::fabs(horizontal) >= 0.5f && !flagHorizontalPressed) {
    flagHorizontalPressed = true;
    ChangeOption(horizontal);
  }
  // The push ends at exactly 0, not below 0.5, so a stick wavering around the threshold does not
  // flip the value repeatedly.
  if (horizontal == 0) flagHorizontalPressed = false;
}

}  // namespace Root::Modules::UI
