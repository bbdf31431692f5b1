#pragma once
// The device's back key (Escape) asks before quitting, on every screen.
#include "engine/scene/component.h"

class QuitGame : public engine::Component {
  ENGINE_COMPONENT(QuitGame)
 public:
  void DisplayPopupQuit();

 protected:
  void OnFrame() override;
};
