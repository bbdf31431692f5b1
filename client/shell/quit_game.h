#pragma once
// The device's back key (Escape) asks before quitting, on every screen. The question goes
// over whatever popup is shown (PopupHandler::DisplayQuestion), which comes back when it is
// cancelled; the back key pressed on the question cancels it.
#include "engine/scene/component.h"

class QuitGame : public engine::Component {
  ENGINE_COMPONENT(QuitGame)
 public:
  void DisplayPopupQuit();

 protected:
  void OnFrame() override;
};
