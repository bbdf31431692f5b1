#pragma once
// Brings up the message box and the spinner before anything is shown, and logs the
// app-open event before the first frame.
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class ui_Main : public engine::Component {
  ENGINE_COMPONENT(ui_Main)
 public:
  engine::Ref<engine::SceneObject> LoadingSpinHandler;  // configured
  engine::Ref<engine::SceneObject> PopupHandler;        // configured

 protected:
  void OnCreate() override;
  void OnStart() override;
};
