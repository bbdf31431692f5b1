#pragma once
// A local loading panel inside one widget, counted like the full-screen spinner.
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class ui_Loading : public engine::Component {
  ENGINE_COMPONENT(ui_Loading)
 public:
  engine::Ref<engine::SceneObject> loadingPanel;  // configured

  int CurrentLoads() const { return currentLoads; }
  void SetCurrentLoads(int value);

 protected:
  void OnStart() override { SetCurrentLoads(0); }

 private:
  int currentLoads = 0;
};
