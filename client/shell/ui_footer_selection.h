#pragma once
// Keeps the footer buttons and the page view in step: a tap moves the page, a swipe
// moves the footer (SwitchToggle is bound to the page view's page-changed event).
#include <vector>

#include "client/shell/ui_footer_toggle.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/toggle.h"

class ui_FooterSelection : public engine::Component {
  ENGINE_COMPONENT(ui_FooterSelection)
 public:
  std::vector<engine::Ref<ui_FooterToggle>> uiFooterToggles;  // configured, in page order
  engine::Ref<engine::ui::PageSnap> horizontalScrollSnap;   // configured
  std::vector<engine::Ref<engine::ui::Toggle>> toggles;
  engine::Event<> onTabChanged;

  void OnSelectionChanged(int _id, bool _state);
  void SwitchToggle(int _id);
  void EnableSelection();
  void DisableSelection();

 protected:
  void OnStart() override;
};
