/*
 * Applies visibility reports to the canvas group's alpha and raises the matching event.
 */
#include "client/ui/ui_occlusion_element.h"

namespace Root::Modules::UI {

void ui_OcclusionElement::SwitchDisplay(bool _state) {
  // currentState starts as false, so a first report of false leaves the alpha untouched.
  if (_state == currentState || !canvasGroup) return;
  currentState = _state;
  if (_state) {
    canvasGroup->SetAlpha(1);
    onElementShown.Invoke();
  } else {
    canvasGroup->SetAlpha(0);
    onElementHide.Invoke();
  }
}

}  // namespace Root::Modules::UI
