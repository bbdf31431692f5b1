/*
 * Adds the opening and closing of windows to the base menu's bookkeeping. Each step closes the
 * current window, lets the base move on, then acts on the result in OpenCurrentOrClose. Past an
 * end, the linked menu is therefore opened by the base before this one closes.
 */
#include "client/ui/ui_simple_menu.h"

#include <string>

#include "engine/core/log.h"

namespace Root::Modules::UI {

void ui_SimpleMenu::Open() {
  ui_Menu::Open();
  if (ui_Window* current = CurrentWindow()) current->Open();
}

void ui_SimpleMenu::Close() {
  ui_Menu::Close();
  // Works on a copy, so code run by a window's Close() can change MenuWindows without invalidating
  // the loop.
  auto windows = MenuWindows;
  for (auto& w : windows)
    if (w) w->Close();
}

void ui_SimpleMenu::OpenCurrentOrClose() {
  if (ui_Window* current = CurrentWindow())
    current->Open();
  else
    Close();
}

void ui_SimpleMenu::Next() {
  // Has to come before the base step, after which CurrentWindow() no longer gives the old window.
  if (ui_Window* current = CurrentWindow()) current->Close();
  ui_Menu::Next();
  OpenCurrentOrClose();
}

void ui_SimpleMenu::Previous() {
  if (ui_Window* current = CurrentWindow()) current->Close();
  ui_Menu::Previous();
  OpenCurrentOrClose();
}

void ui_SimpleMenu::OpenWindow(int _index) {
  if (_index < 0 || static_cast<size_t>(_index) >= MenuWindows.size()) {
    engine::Log::Error("ui_SimpleMenu.OpenWindow: index " + std::to_string(_index) + " is outside the " +
                       std::to_string(MenuWindows.size()) + " windows of " + Owner()->Name());
    return;
  }
  if (ui_Window* current = CurrentWindow()) current->Close();
  currentWindow_ = MenuWindows[static_cast<size_t>(_index)];
  OpenCurrentOrClose();
}

}  // namespace Root::Modules::UI
