/*
 * Keeps one current option of a collection and turns horizontal input into steps through it.
 * OnFrame passes each new push to ChangeOption, which picks the neighbour, raises the change event
 * and refreshes the text. OnCreate fetches the input source, and without one OnFrame does nothing.
 */
#include "client/ui/ui_option_list_element.h"

#include <algorithm>

namespace Root::Modules::UI {

void ui_OptionListElement::OnCreate() {
  UI_Input = ui_Input::Instance();
  if (!selectableData.empty()) SelectableCollection = selectableData;
}

void ui_OptionListElement::SetInteractable(bool _isInteractable) {
  isValid = _isInteractable;
  if (Text && mButton)
    Text->SetColor(isValid ? mButton->Colors().highlightedColor : mButton->Colors().disabledColor);
  OnSetInteractable.Invoke(isValid);
}

void ui_OptionListElement::Select(bool _select) {
  isSelected = _select;
  for (auto& indicator : Indicators)
    if (indicator) indicator->SetActive(_select);
  if (_select) {
    if (mButton) mButton->Select();
    OnListSelected.Invoke();
  }
  // Fills in a missing choice only, so selecting again keeps the option. This default does not
  // raise OnOptionChanged_ByPlayer.
  if (!SelectableCollection.empty() && !current_) {
    current_ = SelectableCollection.front();
    UpdateCurrentOption();
  }
}

void ui_OptionListElement::FillOptions(const ui_OptionList& _list) { SelectableCollection = _list; }

void ui_OptionListElement::UpdateCurrentOption() {
  if (current_ && Text) Text->SetText(current_->GetDisplayableInfo());
}

void ui_OptionListElement::ChangeOption(float _horMov) {
  const int count = static_cast<int>(SelectableCollection.size());
  if (count == 0) return;  // nothing to step through
  {
    // Compares pointers, so an option with the same text but another object counts as not found.
    auto it = std::find(SelectableCollection.begin(), SelectableCollection.end(), current_);
    int index = it == SelectableCollection.end() ? -1 : static_cast<int>(it - SelectableCollection.begin());
    // With 3 options, index 2 steps right to (2 + 1) % 3 = 0 and index 0 steps left to 2. From -1,
    // right gives 0 and left gives 2.
    if (_horMov > 0)
      index = (index + 1) % count;
    else
      index = index <= 0 ? count - 1 : index - 1;
    current_ = SelectableCollection[index];
  }
  if (current_) OnOptionChanged_ByPlayer.Invoke(current_);
  UpdateCurrentOption();
}

void ui_OptionListElement::OnFrame() {
  if (!UI_Input) return;
  const float horizontal = UI_Input->Input_HorizontalMovement();
  if (isSelected && UI_Input->Input_Anything() && horizontal != 0 && !flagHorizontalPressed) {
    flagHorizontalPressed = true;
    ChangeOption(horizontal);
  }
  // Runs whether or not the element is selected, so a release after losing the selection still
  // ends the push.
  if (horizontal == 0) flagHorizontalPressed = false;
}

}  // namespace Root::Modules::UI
