#pragma once
// ui_WindowSequence: pushes a fixed list of windows onto a dynamic menu, then advances
// it once. Execute() is bound to a button or an event by the scene.
#include <vector>

#include "client/ui/ui_dynamic_menu.h"
#include "client/ui/ui_window.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace Root::Modules::UI {

class ui_WindowSequence : public engine::Component {
  ENGINE_COMPONENT(ui_WindowSequence)
 public:
  engine::Ref<ui_DynamicMenu> menu;               // configured
  std::vector<engine::Ref<ui_Window>> windows;    // configured

  void Execute();
};

}  // namespace Root::Modules::UI
