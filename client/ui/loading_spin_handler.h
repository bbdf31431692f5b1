#pragma once
// The one full-screen waiting spinner, reference-counted: overlapping requests hold it
// up until the last one ends. A count written below 0 is stored as 0.
#include "client/core/global_singleton.h"
#include "engine/core/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"

class LoadingSpinHandler : public Root::DesignPatterns::SceneSingleton<LoadingSpinHandler> {
  ENGINE_COMPONENT(LoadingSpinHandler)
 public:
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;  // its own object's, taken when created
  engine::Ref<engine::SceneObject> Spinner;            // configured

  int InstanceWaitingAmount() const { return instanceWaitingAmount; }
  void SetInstanceWaitingAmount(int value);
  // One request more (+1) or fewer (-1) on the scene's spinner; nothing without one.
  static void Step(int delta) {
    if (auto* spinner = Instance()) spinner->SetInstanceWaitingAmount(spinner->instanceWaitingAmount + delta);
  }

  void DisplayLoader();
  void CloseLoader();

 protected:
  void OnCreate() override;

 private:
  int instanceWaitingAmount = 0;
};
