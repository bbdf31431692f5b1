#pragma once
// Releases assets nothing references any more, when asked, from a loop that a screen
// starts (nothing in the app starts it by itself).
#include "engine/core/frame_task.h"
#include "engine/scene/component.h"

class Maintainence : public engine::Component {
  ENGINE_COMPONENT(Maintainence)
 public:
  float refreshRate = 5;

  bool AskForUnload() const { return askForUnload; }
  void SetAskForUnload(bool v) { askForUnload = v; }
  void UnloadAssets() { askForUnload = true; }
  engine::FrameTask UnloadResourcesLoop();

 private:
  bool askForUnload = false;
};
