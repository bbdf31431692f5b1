/*
 * Gives a button its selected look in two ways: Select also moves the focus and raises an event,
 * while GraphicalSelection changes appearance alone.
 */
#include "client/ui/ui_button_element.h"

#include "engine/ui/graphic.h"

namespace Root::Modules::UI {

void ui_ButtonElement::ShowIndicators(bool _select) {
  if (Indicator_Image) Indicator_Image->SetEnabled(_select);
  if (Indicator) Indicator->SetActive(_select);
}

void ui_ButtonElement::Select(bool _select) {
  ShowIndicators(_select);
  // Deselecting ends here: listeners hear of gains, and the focus is not cleared.
  if (!_select) return;
  if (mButton) mButton->Select();
  OnSelectEvent.Invoke();
}

void ui_ButtonElement::GraphicalSelection(bool _select) {
  ShowIndicators(_select);
  if (!mButton) return;
  if (engine::ui::Graphic* target = mButton->targetGraphic.Get())
    target->SetColor(_select ? mButton->Colors().highlightedColor : mButton->Colors().normalColor);
}

}  // namespace Root::Modules::UI
