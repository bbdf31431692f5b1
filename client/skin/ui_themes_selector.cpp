/*
 * Keeps a container filled with one button per theme, rebuilding them all on activation, when a
 * list arrives and after a choice; the subscription to the manager is dropped on deactivation and
 * destruction.
 */
#include "client/skin/ui_themes_selector.h"

#include "client/shell/analytics_manager.h"
#include "client/skin/skin_manager.h"
#include "engine/scene/loop.h"

void ui_ThemesSelector::OnActivate() {
  if (!skinManager) skinManager = SkinManager::Instance();
  if (auto* analytics = AnalyticsManager::Instance()) analytics->LogEvent("open_theme_selector", "theme");
  if (skinManager) {
    received_.Disconnect();
    // Connected before the request below, so that a quick answer can't be missed.
    received_ = skinManager->onThemesReceived.Connect([this] { DisplayList(); });
    if (!skinManager->Themes && !skinManager->IsRequesting()) skinManager->RefreshSkins();
  }
  DisplayList();
}

void ui_ThemesSelector::OnDeactivate() { received_.Disconnect(); }
void ui_ThemesSelector::OnDestroyed() { received_.Disconnect(); }

void ui_ThemesSelector::DisplayList() {
  if (!container) return;
  for (const auto& child : container->Children()) engine::Destroy(child.get());
  // Tested after the old buttons are destroyed, so a missing list leaves the container empty, not
  // outdated.
  if (!skinManager || !skinManager->Themes || !themeButtonTemplate.build) return;
  const auto themes = skinManager->Themes;
  for (size_t i = 0; i < themes->size(); ++i) {
    engine::SceneObject* o = engine::Instantiate(themeButtonTemplate, container.Get());
    auto* button = o ? o->GetComponent<ui_ThemeButton>() : nullptr;
    if (!button) continue;
    button->Initialize((*themes)[i], int(i), int(i) == skinManager->CurrentTheme);
    engine::Ref<ui_ThemesSelector> self(this);
    button->onThemeSelected.Connect([self] {
      if (self) self->DisplayList();
    });
  }
}
