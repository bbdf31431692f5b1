/*
 * Moves a current-window reference along the window list and hands over to a linked menu when a
 * step leaves no window current.
 */
#include "client/ui/ui_menu.h"

namespace Root::Modules::UI {

void ui_Menu::OnStart() {
  if (Auto_OpenMenu) Open();
}

int ui_Menu::CurrentIndex() const {
  ui_Window* current = currentWindow_.Get();
  if (!current) return -1;
  for (size_t i = 0; i < MenuWindows.size(); ++i)
    if (MenuWindows[i].Get() == current) return static_cast<int>(i);
  return -1;
}

void ui_Menu::Open() {
  if (!MenuWindows.empty()) currentWindow_ = MenuWindows.front();
  if (!currentWindow_ && nextMenu) nextMenu->Open();
}

void ui_Menu::Next() {
  // With no current window CurrentIndex() is -1, so the sum is 0 and the first window follows;
  // from index 2 of 3 it is 3, which leaves none.
  const size_t next = static_cast<size_t>(CurrentIndex() + 1);
  currentWindow_ = next < MenuWindows.size() ? MenuWindows[next].Get() : nullptr;
  if (!currentWindow_ && nextMenu) nextMenu->Open();
}

void ui_Menu::Previous() {
  const int previous = CurrentIndex() - 1;
  currentWindow_ = previous >= 0 ? MenuWindows[static_cast<size_t>(previous)].Get() : nullptr;
  if (!currentWindow_ && previousMenu) previousMenu->Open();
}

}  // namespace Root::Modules::UI
