#pragma once
// ui_OptionListElement: an element that steps through a list of options with the
// horizontal input. One push of the stick (any value != 0) makes exactly one step,
// however long it is held; the push ends in the first frame whose value is exactly 0.
// Steps wrap around at both ends.
#include <memory>
#include <vector>

#include "client/ui/ui_element.h"
#include "client/ui/ui_input.h"
#include "client/ui/ui_selectable_option.h"
#include "engine/core/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_events.h"

namespace Root::Modules::UI {

using ui_OptionList = std::vector<std::shared_ptr<ui_SelectableOption>>;

class ui_OptionListEvent : public engine::ui::UiEvent<bool> {};
class ui_OnOptionChangedEvent : public engine::ui::UiEvent<std::shared_ptr<ui_SelectableOption>> {};

class ui_OptionListElement : public ui_Element {
  ENGINE_COMPONENT(ui_OptionListElement)
 public:
  ui_OptionList SelectableCollection;
  engine::Ref<ui_Input> UI_Input;
  bool isSelected = false;
  engine::Ref<engine::ui::Button> mButton;
  engine::Ref<engine::ui::Text> Text;
  std::vector<engine::Ref<engine::SceneObject>> Indicators;
  ui_OptionList selectableData;  // configured
  engine::ui::UiEvent<> OnListSelected;
  ui_OptionListEvent OnSetInteractable;
  ui_OnOptionChangedEvent OnOptionChanged_ByPlayer;
  bool flagHorizontalPressed = false;

  const std::shared_ptr<ui_SelectableOption>& CurrentSelectedOption() const { return current_; }
  void SetCurrentSelectedOption(std::shared_ptr<ui_SelectableOption> option) { current_ = std::move(option); }

  void SetInteractable(bool _isInteractable) override;
  void Select(bool _select) override;
  // Replaces the collection; the current option does not change.
  void FillOptions(const ui_OptionList& _list);
  void UpdateCurrentOption();
  // > 0: the next option, else the previous one, wrapping. A current option that is not
  // in the collection counts as standing before the first one. An empty collection: nothing.
  void ChangeOption(float _horMov);

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  std::shared_ptr<ui_SelectableOption> current_;
};

}  // namespace Root::Modules::UI
