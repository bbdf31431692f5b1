#pragma once
// ui_SimpleMenu: a menu that closes and opens its windows as it steps.
//   Open: base Open, then the current window opens. Close: every window closes.
//   Next / Previous: the current window closes; the base step; the new current window
//   opens, or, when there is none, this whole menu closes.
//   OpenWindow(i): the current window closes; window i becomes current and opens. An
//   index outside the list is a programming error: it is logged and nothing changes.
#include "client/ui/ui_menu.h"

namespace Root::Modules::UI {

class ui_SimpleMenu : public ui_Menu {
  ENGINE_COMPONENT(ui_SimpleMenu)
 public:
  void Open() override;
  void Close() override;
  void Next() override;
  void Previous() override;
  void OpenWindow(int _index);

 protected:
  void OnCreate() override { ui_Menu::OnCreate(); }
  void OnStart() override { ui_Menu::OnStart(); }
  // Opens the current window, or closes the menu when there is none.
  void OpenCurrentOrClose();
};

}  // namespace Root::Modules::UI
