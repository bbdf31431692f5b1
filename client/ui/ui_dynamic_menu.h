#pragma once
// ui_DynamicMenu: a navigation history. Windows are pushed at run time and stepping back
// forgets the window that was left.
//   Open: startingWindow (if set) is appended, then ui_SimpleMenu::Open.
//   OpenWindow(w): append w, then Next(). Next steps to the entry right after the current
//   one, so w opens only when the current window was the last entry; call
//   RemoveForwardNavigationHistory() first to push right after the current window.
//   Previous: ui_SimpleMenu::Previous, then, when a window is current and the history
//   holds more than one entry, the last entry is removed.
#include "client/ui/ui_simple_menu.h"
#include "engine/core/object.h"

namespace Root::Modules::UI {

class ui_DynamicMenu : public ui_SimpleMenu {
  ENGINE_COMPONENT(ui_DynamicMenu)
 public:
  engine::Ref<ui_Window> startingWindow;  // configured

  void Open() override;
  void Previous() override;
  void AddWindow(ui_Window* type);
  void OpenWindow(ui_Window* type);
  using ui_SimpleMenu::OpenWindow;
  void RemoveForwardNavigationHistory();
  void ResetNavigationHistory();
};

}  // namespace Root::Modules::UI
