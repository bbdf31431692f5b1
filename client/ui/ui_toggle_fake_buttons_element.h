#pragma once
// ui_ToggleFakeButtonsElement: an on/off element shown as two look-alike buttons
// (Buttons[0] = on, Buttons[1] = off; exactly two, otherwise their look never changes).
// While selected, a push of the stick of at least 0.5 towards the other half switches
// it (right: off, left: on), one step per push; the option it edits follows.
#include <memory>
#include <vector>

#include "client/ui/ui_element.h"
#include "client/ui/ui_fake_button_element.h"
#include "client/ui/ui_input.h"
#include "client/ui/ui_option_list_element.h"
#include "client/ui/ui_selectable_option.h"
#include "engine/core/object.h"
#include "engine/ui/ui_events.h"

namespace Root::Modules::UI {

class ui_ToggleFakeButtonsElement : public ui_Element {
  ENGINE_COMPONENT(ui_ToggleFakeButtonsElement)
 public:
  engine::Ref<ui_Input> UI_Input;
  bool isSelected = false;
  bool flagHorizontalPressed = false;
  std::shared_ptr<ui_SelectableOption> optionData;
  std::vector<engine::Ref<ui_FakeButtonElement>> Buttons;
  ui_OnOptionChangedEvent OnOptionChanged;
  engine::ui::UiEvent<> OnListSelected;
  std::shared_ptr<ui_SelectableOption> selectableData;  // configured

  bool IsToggled() const { return isToggled_; }
  void SetIsToggled(bool value) { isToggled_ = value; }

  void Select(bool _select) override;
  void FillOptions(std::shared_ptr<ui_SelectableOption> _option);
  void UpdateCurrentOption();
  void ChangeOption(float _horMov);

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  void TakeOption(std::shared_ptr<ui_SelectableOption> option);
  bool isToggled_ = false;
};

}  // namespace Root::Modules::UI
