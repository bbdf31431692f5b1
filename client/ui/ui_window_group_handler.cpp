/*
 * Both public calls go through Switch, so freezing and releasing touch the same parts.
 */
#include "client/ui/ui_window_group_handler.h"

namespace Root::Modules::UI {

void ui_WindowGroupHandler::Switch(bool enabled) {
  if (horizontalScrollRect) horizontalScrollRect->SetEnabled(enabled);
  if (horizontalScrollSnap) horizontalScrollSnap->SetEnabled(enabled);
  // Null for an unset footer and for one without the interface; both are skipped.
  if (auto* selection = dynamic_cast<IFooterSelection*>(footer.Get())) {
    if (enabled)
      selection->EnableSelection();
    else
      selection->DisableSelection();
  }
}

void ui_WindowGroupHandler::EnableScroll() { Switch(true); }
void ui_WindowGroupHandler::DisableScroll() { Switch(false); }

}  // namespace Root::Modules::UI
