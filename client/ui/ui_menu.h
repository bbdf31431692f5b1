#pragma once
// ui_Menu: an ordered list of windows of which one at a time is current. The base only
// moves CurrentWindow (windows are not touched); stepping past either end opens the
// linked previous / next menu. ui_SimpleMenu and the others open and close the windows.
// Before its first frame a menu with Auto_OpenMenu opens itself (the most derived Open).
#include <vector>

#include "client/ui/ui_window.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace Root::Modules::UI {

class ui_Menu : public engine::Component {
  ENGINE_COMPONENT(ui_Menu)
 public:
  bool Auto_OpenMenu = false;                       // configured
  engine::Ref<ui_Menu> previousMenu;                // configured
  engine::Ref<ui_Menu> nextMenu;                    // configured
  std::vector<engine::Ref<ui_Window>> MenuWindows;  // no gaps

  ui_Window* CurrentWindow() const { return currentWindow_.Get(); }
  void SetCurrentWindow(ui_Window* _newWindow) { currentWindow_ = _newWindow; }

  // Virtual slots after the creation and before-first-frame hooks, in order.
  // Open: CurrentWindow := the first window (list not empty); none then: nextMenu opens.
  virtual void Open();
  virtual void Close() {}
  // The window after the current one (none after the last; from none: the first one);
  // none then: nextMenu opens.
  virtual void Next();
  // The window before the current one (none before the first); none then: previousMenu opens.
  virtual void Previous();

  // Index of CurrentWindow in MenuWindows, -1 when it is none or not listed.
  int CurrentIndex() const;

 protected:
  void OnCreate() override {}
  void OnStart() override;

  engine::Ref<ui_Window> currentWindow_;
};

}  // namespace Root::Modules::UI
