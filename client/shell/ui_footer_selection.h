#pragma once
// Keeps the footer buttons and the page view in step: a tap moves the page, a swipe
// moves the footer (SwitchToggle is bound to the page view's page-changed event).
// EnableSelection / DisableSelection (the window group handler's switch) make every footer
// toggle interactable or not; a toggle that is not interactable ignores taps.
#include <vector>

#include "client/shell/ui_footer_toggle.h"
#include "client/ui/i_footer_selection.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/toggle.h"

class ui_FooterSelection : public engine::Component, public Root::Modules::UI::IFooterSelection {
  ENGINE_COMPONENT(ui_FooterSelection)
 public:
  std::vector<engine::Ref<ui_FooterToggle>> uiFooterToggles;  // configured, in page order
  engine::Ref<engine::ui::PageSnap> horizontalScrollSnap;   // configured
  std::vector<engine::Ref<engine::ui::Toggle>> toggles;
  engine::Event<> onTabChanged;

  void OnSelectionChanged(int _id, bool _state);
  void SwitchToggle(int _id);
  void EnableSelection() override;
  void DisableSelection() override;

 protected:
  void OnStart() override;
};
