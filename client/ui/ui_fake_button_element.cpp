#include "client/ui/ui_fake_button_element.h"

namespace Root::Modules::UI {

void ui_FakeButtonElement::FakeSelect(bool _select) {
  // The indicator is switched off again when not highlighted: a two-button toggle shows
  // exactly one lit half.
  if (Indicator_Image) Indicator_Image->SetEnabled(_select);
  if (Text) Text->SetColor(_select ? highlightedColor : normalColor);
}

}  // namespace Root::Modules::UI
