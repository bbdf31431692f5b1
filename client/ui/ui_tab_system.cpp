/*
 * Collects the tabs below its object and keeps track of the selected one. OnCreate links each tab
 * to the bar before selecting the default; later clicks come back through SetSelectedTab.
 */
#include "client/ui/ui_tab_system.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace Root::Modules::UI {

void UITabSystem::OnCreate() {
  tabList.clear();
  for (UITab* tab : Owner()->GetComponentsInChildren<UITab>()) {
    tab->Init(this);
    tabList.push_back(tab);
  }
  if (tabList.empty()) return;
  if (DefaultSelectedTabIndex < 0 || static_cast<size_t>(DefaultSelectedTabIndex) >= tabList.size()) {
    engine::Log::Error("UITabSystem: DefaultSelectedTabIndex " + std::to_string(DefaultSelectedTabIndex) +
                       " is outside the " + std::to_string(tabList.size()) + " tabs of " + Owner()->Name());
    // The tabs are already linked here, so a click can still make the first selection.
    return;
  }
  SetSelectedTab(tabList[static_cast<size_t>(DefaultSelectedTabIndex)].Get());
}

void UITabSystem::SetSelectedTab(UITab* tab) {
  if (!tab || tab == m_selectedTab.Get()) return;
  m_selectedTab = tab;
  // Visits all tabs rather than just the previous one, so the first selection also puts the others
  // into their normal look.
  for (auto& t : tabList)
    if (t && t.Get() != tab) t->Select(false);
  tab->Select(true);
}

}  // namespace Root::Modules::UI
