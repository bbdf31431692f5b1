/*
 * Edits the base menu's window list around its navigation, appending before a step forward and
 * trimming after a step back.
 */
#include "client/ui/ui_dynamic_menu.h"

namespace Root::Modules::UI {

void ui_DynamicMenu::Open() {
  if (startingWindow) MenuWindows.push_back(startingWindow);
  ui_SimpleMenu::Open();
}

void ui_DynamicMenu::Previous() {
  ui_SimpleMenu::Previous();
  // The size test keeps a one-entry history from becoming empty.
  if (CurrentWindow() && MenuWindows.size() > 1) MenuWindows.pop_back();
}

void ui_DynamicMenu::AddWindow(ui_Window* type) { MenuWindows.push_back(type); }

void ui_DynamicMenu::OpenWindow(ui_Window* type) {
  AddWindow(type);
  Next();
}

void ui_DynamicMenu::RemoveForwardNavigationHistory() {
  const int index = CurrentIndex();
  if (!CurrentWindow() || index < 0) return;
  // With index 1 of four entries, the first two stay.
  MenuWindows.resize(static_cast<size_t>(index) + 1);
}

void ui_DynamicMenu::ResetNavigationHistory() {
  // Fetched before the list is cleared, because it becomes the sole entry.
  ui_Window* current = CurrentWindow();
  if (!current) return;
  MenuWindows.clear();
  MenuWindows.push_back(current);
}

}  // namespace Root::Modules::UI
