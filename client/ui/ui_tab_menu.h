#pragma once
// ui_TabMenu: a simple menu whose windows are opened by index from tab buttons.
// OpenTab(i): OpenWindow(i), then tab i is highlighted and every other tab deselected.
#include <vector>

#include "client/ui/ui_simple_menu.h"
#include "client/ui/ui_tab_button_element.h"
#include "engine/core/object.h"

namespace Root::Modules::UI {

class ui_TabMenu : public ui_SimpleMenu {
  ENGINE_COMPONENT(ui_TabMenu)
 public:
  std::vector<engine::Ref<ui_TabButtonElement>> tabButtons;  // configured (plain tab menu)

  void OpenTab(int _index);
};

}  // namespace Root::Modules::UI
