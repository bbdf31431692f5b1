#pragma once
// Shows the avatar screen over the main window once per installation.
#include "client/shell/settings_manager.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class ui_FirstLaunch : public engine::Component {
  ENGINE_COMPONENT(ui_FirstLaunch)
 public:
  engine::Ref<engine::SceneObject> AvatarPanel;  // configured
  engine::Ref<SettingsManager> settings;

 protected:
  void OnStart() override;
};
