#pragma once
// PointerClickEvent: a click relay. A pointer click on its object raises onClick.
#include "engine/scene/component.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/ui_events.h"

namespace Root::Modules::UI {

class PointerClickEvent : public engine::Component, public engine::ui::IPointerClickHandler {
  ENGINE_COMPONENT(PointerClickEvent)
 public:
  engine::ui::UiEvent<> onClick;
  void OnPointerClick(engine::ui::PointerEventData&) override { onClick.Invoke(); }
};

}  // namespace Root::Modules::UI
