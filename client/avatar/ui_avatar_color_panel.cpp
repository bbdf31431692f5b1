/*
 * Shows a tab's colours on a fixed row of swatches and tells which swatch is on. Colours are
 * compared by their ColorText8 text rather than by their floats, so a tiny rounding difference
 * does not spoil a match. The selection is not stored here: SelectedIndex reads it back from the
 * toggles.
 */
#include "client/avatar/ui_avatar_color_panel.h"

#include <cmath>

#include "client/avatar/avatar_customization_manager.h"
#include "engine/ui/layout/layout_rebuilder.h"
#include "engine/ui/transform.h"

std::string ColorText8(const AvatarColor& color) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (float f : {color.r, color.g, color.b, color.a}) {
    const float clamped = f < 0 ? 0 : (f > 1 ? 1 : f);
    // Rounded to the nearest of 0 to 255, then split into two digits: 0.5 gives 127.5, which
    // rounds to 128, or 8 and 0, written "80".
    const int v = static_cast<int>(std::lround(clamped * 255.0f));
    out += kDigits[v / 16];
    out += kDigits[v % 16];
  }
  return out;
}

void ui_AvatarColorPanel::InitializeColors(const std::vector<AvatarColor>& _availableColors,
                                           std::optional<AvatarColor> _selectedColor) {
  if (_availableColors.empty()) {
    if (canvas) canvas->SetActive(false);
    return;
  }
  if (canvas) canvas->SetActive(true);
  int selected = -1;
  if (_selectedColor) {
    const std::string wanted = ColorText8(*_selectedColor);
    for (size_t i = 0; i < _availableColors.size() && selected < 0; ++i)
      if (ColorText8(_availableColors[i]) == wanted) selected = int(i);
  }
  for (size_t i = 0; i < colorToggles.size(); ++i) {
    ui_AvatarColorToggle* swatch = colorToggles[i].Get();
    if (!swatch) continue;
    // With 8 swatches and 5 colours, swatches 5 to 7 are hidden; colours beyond the last swatch
    // are not shown.
    const bool shown = i < _availableColors.size();
    swatch->Owner()->SetActive(shown);
    if (shown) swatch->Initalize(_availableColors[i], customizationManager.Get(), int(i) == selected);
  }
  if (auto* t = GetComponent<engine::ui::Transform>()) engine::ui::LayoutRebuilder::MarkForRebuild(t);
}

int ui_AvatarColorPanel::SelectedIndex() const {
  for (size_t i = 0; i < colorToggles.size(); ++i) {
    const ui_AvatarColorToggle* swatch = colorToggles[i].Get();
    // A hidden swatch is not filled again, so its toggle may still be on from an earlier filling;
    // the active state rules it out.
    if (swatch && swatch->Owner()->ActiveSelf() && swatch->toggle && swatch->toggle->IsOn()) return int(i);
  }
  return -1;
}
