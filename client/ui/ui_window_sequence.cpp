/*
 * Adds the set windows in list order, then calls Next() once, after the last.
 */
#include "client/ui/ui_window_sequence.h"

namespace Root::Modules::UI {

void ui_WindowSequence::Execute() {
  ui_DynamicMenu* m = menu.Get();
  if (!m) return;
  for (auto& w : windows)
    if (w) m->AddWindow(w.Get());
  m->Next();
}

}  // namespace Root::Modules::UI
