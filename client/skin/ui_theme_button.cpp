/*
 * Turns one theme into a selectable button: Initialize ties it to an index, and a click hands that
 * index to the skin manager before telling listeners.
 */
#include "client/skin/ui_theme_button.h"

#include "client/shell/analytics_manager.h"
#include "client/skin/skin_manager.h"

void ui_ThemeButton::OnCreate() {
  if (!button) button = GetComponent<engine::ui::Button>();
  if (button) button->onClick.AddPersistentListener(this, &ui_ThemeButton::Clicked);
}

void ui_ThemeButton::Initialize(const Theme& _theme, int _id, bool _isSelected) {
  if (themeIcon) themeIcon->LoadImage(_theme.Icon);
  id = _id;
  name = _theme.Name;
  if (themeName) themeName->SetText(_theme.Name);
  Owner()->SetName("Theme " + _theme.Name);
  if (selectedOverlay) selectedOverlay->SetActive(_isSelected);
}

void ui_ThemeButton::Clicked() {
  SkinManager* manager = SkinManager::Instance();
  // The index is checked at click time because the manager's list may have changed since
  // Initialize; -1, the initial id, is refused too.
  if (!manager || !manager->Themes || id < 0 || id >= int(manager->Themes->size())) return;
  manager->SwitchTheme(id);
  if (auto* analytics = AnalyticsManager::Instance()) analytics->LogEvent("switch_theme", "theme", "theme_name", name);
  onThemeSelected.Raise();
}
