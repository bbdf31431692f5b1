#pragma once
// ui_Coroutine: an open or hide processor of a ui_SimpleWindow (a transition). Run()
// returns the frame task the window starts on the processor's own component and waits
// for before taking the next step.
#include "engine/core/frame_task.h"
#include "engine/scene/component.h"

namespace Root::Modules::UI {

class ui_Coroutine : public engine::Component {
 public:
  virtual engine::FrameTask Run() = 0;
};

}  // namespace Root::Modules::UI
