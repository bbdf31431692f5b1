#pragma once
// ui_iphoneXFix: values for a screen-notch adjustment. Configuration only: nothing reads
// them (the platform's safe area, if any, takes their place).
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace Root::Modules::UI {

class ui_iphoneXFix : public engine::Component {
  ENGINE_COMPONENT(ui_iphoneXFix)
 public:
  engine::Ref<engine::SceneObject> notchSubstitution;
  int margingTop = 0;
};

}  // namespace Root::Modules::UI
