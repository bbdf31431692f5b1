#pragma once
// Button: raises onClick when clicked (a tap released over it, not a drag) while it is
// interactable. Press() raises it from code under the same condition. Return while it
// is selected presses it (ISubmitHandler).
#include "engine/ui/selectable.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  ENGINE_COMPONENT(Button)
 public:
  UiEvent<> onClick;

  void Press();
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit() override { Press(); }
};

}  // namespace engine::ui
