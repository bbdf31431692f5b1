#pragma once
// Tells its listeners when its page becomes the visible page of the window group and, after
// analyticEventDelay seconds, that it stayed visible. The delayed notice fires at most once
// per focus and is cancelled when another page is shown first.
#include "engine/core/event.h"
#include "engine/scene/component.h"

class ui_PanelFocus : public engine::Component {
  ENGINE_COMPONENT(ui_PanelFocus)
 public:
  int pageId = 0;
  float analyticEventDelay = 1.0f;
  engine::Event<> onFocus;
  engine::Event<> onUnfocus;
  engine::Event<> onFocusDelayed;

  // Called by the scene whenever the window group shows another page.
  void OnPanelFocus(int _pageFocusedId);
  bool Focused() const { return focused; }

 private:
  engine::FrameTask WaitThenNotify();
  engine::TaskHandle waiting;
  bool focused = false;
};
