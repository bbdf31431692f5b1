#pragma once
// ui_WindowGroupHandler: the scene-wide switch that freezes and releases the swiped main
// pages and their footer while a full-screen popup or a game is in progress.
//   DisableScroll(): the scroll view and the page-snapping control disabled (swipes do
//   nothing), footer.DisableSelection(). EnableScroll(): the reverse.
// Each reference is configured; an unset one is skipped. footer is the footer component
// (ui_FooterSelection), which implements IFooterSelection.
#include "client/core/global_singleton.h"
#include "client/ui/i_footer_selection.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/scroll_rect.h"

namespace Root::Modules::UI {

class ui_WindowGroupHandler : public Root::DesignPatterns::SceneSingleton<ui_WindowGroupHandler> {
  ENGINE_COMPONENT(ui_WindowGroupHandler)
 public:
  engine::Ref<engine::ui::ScrollRect> horizontalScrollRect;  // configured (may be unset)
  engine::Ref<engine::ui::PageSnap> horizontalScrollSnap;    // configured
  engine::Ref<engine::Component> footer;                     // configured: an IFooterSelection

  void EnableScroll();
  void DisableScroll();

 private:
  void Switch(bool enabled);
};

}  // namespace Root::Modules::UI
