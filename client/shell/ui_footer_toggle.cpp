/*
 * Switches one footer button between its two looks: the width is tweened, the glyph's colour
 * changes at once and the bar scales horizontally.
 */
#include "client/shell/ui_footer_toggle.h"

#include "engine/ui/ui_tweens.h"

void ui_FooterToggle::SwitchActivation(bool _state) {
  // Used when no parameters are configured. p may refer to this local, so the tween lambdas, which
  // outlive the call, must not capture it.
  FooterToggleParameters defaults;
  const FooterToggleParameters& p = parameters ? *parameters : defaults;
  if (layoutElement) {
    engine::Ref<engine::ui::LayoutElement> le = layoutElement;
    engine::ui::Vector2 end = _state ? engine::ui::Vector2{p.SelectedPreferedWidthSize, 0} : engine::ui::Vector2{0, 0};
    engine::tween::To<engine::ui::Vector2>(
        [le] { return le ? engine::ui::Vector2{le->preferredWidth, le->preferredHeight} : engine::ui::Vector2{}; },
        [le](engine::ui::Vector2 v) {
          if (!le) return;
          le->preferredWidth = v.x;
          le->preferredHeight = v.y;
        },
        end, p.AnimationDuration)
        .BindTo(le.Get());
  }
  if (glyph) glyph->SetColor(_state ? glyphOn : glyphOff);
  if (botBar) {
    // The current y scale is kept, so only the bar's width is animated.
    engine::ui::Vector2 scale = botBar->LocalScale();
    engine::tween::ScaleTo(botBar, {_state ? 1.f : 0.f, scale.y}, 0.2);
  }
}
