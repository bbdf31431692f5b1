/*
 * Opens a window by index and matches the tab highlights to it.
 */
#include "client/ui/ui_tab_menu.h"

namespace Root::Modules::UI {

void ui_TabMenu::OpenTab(int _index) {
  OpenWindow(_index);
  auto tabs = tabButtons;
  for (size_t i = 0; i < tabs.size(); ++i) {
    ui_TabButtonElement* tab = tabs[i].Get();
    // An empty slot keeps its index, so later tabs still line up with their windows.
    if (!tab) continue;
    if (static_cast<int>(i) == _index)
      tab->Highlight();
    else
      tab->Deselect();
  }
}

}  // namespace Root::Modules::UI
