#pragma once
// UITabSystem: a tab bar of UITabs. When created it takes every UITab among its active
// descendants, tells each its bar, and selects the one at DefaultSelectedTabIndex.
// SetSelectedTab(t) with a different tab: every other tab Select(false), t Select(true).
#include <vector>

#include "client/ui/ui_tab.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace Root::Modules::UI {

class UITabSystem : public engine::Component {
  ENGINE_COMPONENT(UITabSystem)
 public:
  int DefaultSelectedTabIndex = 0;               // configured
  std::vector<engine::Ref<UITab>> tabList;       // run time
  engine::Ref<UITab> m_selectedTab;              // run time

  UITab* SelectedTab() const { return m_selectedTab.Get(); }
  void SetSelectedTab(UITab* tab);

 protected:
  void OnCreate() override;
};

}  // namespace Root::Modules::UI
