#pragma once
// ui_TabButtonElement: a tab of a tab menu. Highlight() / Deselect() play the animator
// states animationHighlighted / animationNormal; each time the tab becomes active it
// re-applies its state. A pointer click raises onClick.
#include <string>

#include "client/ui/ui_element.h"
#include "engine/core/object.h"
#include "engine/ui/animator.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/ui_events.h"

namespace Root::Modules::UI {

class ui_TabButtonElement : public ui_Element, public engine::ui::IPointerClickHandler {
  ENGINE_COMPONENT(ui_TabButtonElement)
 public:
  engine::ui::UiEvent<> onClick;
  engine::Ref<engine::ui::Animator> animator;
  std::string animationNormal = "Normal";
  std::string animationHighlighted = "Highlighted";
  bool isHighlighted = false;

  void Highlight();
  void Deselect();
  void SetState(bool _isHightlighted);
  void OnPointerClick(engine::ui::PointerEventData& e) override;

 protected:
  void OnCreate() override;
  void OnActivate() override;
};

}  // namespace Root::Modules::UI
