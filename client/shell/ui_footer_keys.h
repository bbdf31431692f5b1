#pragma once
// ui_FooterKeys: the footer as an option list for the keyboard. It sits on the object of a
// ui_OptionListElement (added before it, so its frame step runs first) and fills that list
// with one option per footer button, in page order. The arrows step the list (through
// ui_Input, one step per push, wrapping); a step turns that page's footer button on as a
// tap would, so a frozen footer (DisableSelection) does not move.
// - Every frame, before the list reads the input, its current option is set to the page
//   whose button is on: a swipe or a tap moves the list with it.
// - While a focused text field has the keyboard the arrows move its caret: a step then
//   changes nothing.
#include <memory>
#include <vector>

#include "client/shell/ui_footer_selection.h"
#include "client/ui/ui_option_list_element.h"
#include "engine/scene/component.h"
#include "engine/ui/event_system.h"

class ui_FooterKeys : public engine::Component {
  ENGINE_COMPONENT(ui_FooterKeys)
 public:
  engine::Ref<ui_FooterSelection> footer;                       // configured
  engine::Ref<Root::Modules::UI::ui_OptionListElement> list;    // configured
  engine::Ref<engine::ui::EventSystem> eventSystem;             // configured

  // The page whose footer button is on (-1: none).
  int ShownPage() const;

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void Follow();
  bool TextFieldHasTheKeyboard() const;
  std::vector<std::shared_ptr<Root::Modules::UI::ui_SelectableOption>> options_;
};
