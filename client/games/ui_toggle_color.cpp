#include "client/games/ui_toggle_color.h"

void ui_ToggleColor::OnValueChanged(bool _isChecked) {
  if (Text) {
    Text->font = _isChecked ? m1 : m2;
    Text->bold = _isChecked;
    Text->SetColor(engine::ui::Color::White());  // also redraws the label with its new font
  }
  if (_isChecked) uEvent.Invoke();
}
