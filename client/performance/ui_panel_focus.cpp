/*
 * Turns page changes into focus events, starting the delayed notice when its handle is empty and
 * cancelling it once another page is shown.
 */
#include "client/performance/ui_panel_focus.h"

void ui_PanelFocus::OnPanelFocus(int _pageFocusedId) {
  if (_pageFocusedId == pageId) {
    focused = true;
    onFocus.Raise();
    if (waiting.Empty()) waiting = StartTask(WaitThenNotify());
    return;
  }
  if (!focused) return;
  onUnfocus.Raise();
  focused = false;
  waiting = {};
  StopAllTasks();
}

engine::FrameTask ui_PanelFocus::WaitThenNotify() {
  co_await engine::Seconds(analyticEventDelay);
  onFocusDelayed.Raise();
}
