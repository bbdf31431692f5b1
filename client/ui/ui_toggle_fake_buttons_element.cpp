/*
 * Edits an on/off option with horizontal input and shows it on two fake buttons. OnFrame passes
 * one step per push to ChangeOption, which flips the local flag, writes it to the option and
 * raises the event. TakeOption goes the other way and loads the flag from the option's default.
 */
#include "client/ui/ui_toggle_fake_buttons_element.h"

#include <cmath>

namespace Root::Modules::UI {

void ui_ToggleFakeButtonsElement::OnCreate() {
  UI_Input = ui_Input::Instance();
  if (selectableData) TakeOption(selectableData);
}

void ui_ToggleFakeButtonsElement::TakeOption(std::shared_ptr<ui_SelectableOption> option) {
  optionData = std::move(option);
  // Resets the shared option itself, so other holders of it see the default too. The option must
  // not be null here; both callers check that.
  optionData->IsToggled = optionData->DefaultToggleValue;
  isToggled_ = optionData->IsToggled;
  UpdateCurrentOption();
}

void ui_ToggleFakeButtonsElement::Select(bool _select) {
  isSelected = _select;
  if (_select) OnListSelected.Invoke();
}

void ui_ToggleFakeButtonsElement::FillOptions(std::shared_ptr<ui_SelectableOption> _option) {
  if (_option) TakeOption(std::move(_option));
}

void ui_ToggleFakeButtonsElement::UpdateCurrentOption() {
  if (Buttons.size() != 2) return;
  if (Buttons[0]) Buttons[0]->FakeSelect(isToggled_);
  if (Buttons[1]) Buttons[1]->FakeSelect(!isToggled_);
}

void ui_ToggleFakeButtonsElement::ChangeOption(float _horMov) {
  bool changed = false;
  // When on, 0.7 switches to off and raises the event, while -0.7 changes nothing and raises none.
  if (_horMov > 0 && isToggled_) {
    isToggled_ = false;
    changed = true;
  } else if (_horMov < 0 && !isToggled_) {
    isToggled_ = true;
    changed = true;
  }
  if (changed) {
    if (optionData) optionData->IsToggled = isToggled_;
    OnOptionChanged.Invoke(optionData);
  }
  UpdateCurrentOption();
}

void ui_ToggleFakeButtonsElement::OnFrame() {
  if (!UI_Input) return;
  const float horizontal = UI_Input->Input_HorizontalMovement();
  if (isSelected && UI_Input->Input_Anything() && std::fabs(horizontal) >= 0.5f && !flagHorizontalPressed) {
    flagHorizontalPressed = true;
    ChangeOption(horizontal);
  }
  // Values between 0 and 0.5 neither step nor end a push: 0.8, then 0.3, then 0.8 again is one
  // step.
  if (horizontal == 0) flagHorizontalPressed = false;
}

}  // namespace Root::Modules::UI
