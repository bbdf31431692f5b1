#pragma once
// ui_ToggleSimpleElement: a yes/no element. While selected, one push of the stick of at
// least 0.5 either way inverts it (one step per push, as ui_OptionListElement). Its label
// reads "YES" or "NO" (these literal texts, not translated).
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

class ui_ToggleSimpleElement : public ui_Element {
  ENGINE_COMPONENT(ui_ToggleSimpleElement)
 public:
  engine::Ref<ui_Input> UI_Input;
  bool isSelected = false;
  bool flagHorizontalPressed = false;
  std::shared_ptr<ui_SelectableOption> selectableData;  // configured
  engine::Ref<engine::ui::Button> mButton;
  engine::Ref<engine::ui::Text> Text;
  std::vector<engine::Ref<engine::SceneObject>> Indicators;
  engine::ui::UiEvent<> OnToggleSelected;
  engine::ui::UiEvent<> OnOptionSelected;

  bool IsToggled() const { return isToggled_; }
  void SetIsToggled(bool value) { isToggled_ = value; }

  void Select(bool _select) override;
  void FillOptions(bool _defaulValue);
  void UpdateCurrentOption();
  // _horMov != 0 inverts; OnOptionSelected is raised in any case.
  void ChangeOption(float _horMov);

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  bool isToggled_ = false;
};

}  // namespace Root::Modules::UI
