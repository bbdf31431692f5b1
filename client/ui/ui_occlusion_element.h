#pragma once
// ui_OcclusionElement: the visibility switch of a list item. A scroll view's ItemCulling
// reports the item in or out of sight (engine::ui::ICullable); the item's canvas group
// goes to alpha 1 or 0 and onElementShown / onElementHide is raised, on changes only.
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/item_culling.h"
#include "engine/ui/ui_events.h"

namespace Root::Modules::UI {

class ui_OcclusionElement : public engine::Component, public engine::ui::ICullable {
  ENGINE_COMPONENT(ui_OcclusionElement)
 public:
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::ui::UiEvent<> onElementHide;
  engine::ui::UiEvent<> onElementShown;
  bool currentState = false;

  void SwitchDisplay(bool _state);
  void OnVisibilityChanged(bool visible) override { SwitchDisplay(visible); }
};

}  // namespace Root::Modules::UI
