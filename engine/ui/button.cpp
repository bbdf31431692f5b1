/*
 * Sends pointer clicks through Press, which raises onClick only while active and interactable.
 */
#include "engine/ui/button.h"

namespace engine::ui {

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace engine::ui
