/*
 * Binds one swatch to a colour and carries a tap through to the avatar. Initalize stores the
 * colour as text and installs a listener; a later change of the toggle runs it, and
 * SwitchActivation then applies the colour and animates the scale. Values set by code go through
 * SetIsOnWithoutNotify to stay out of this path.
 */
#include "client/avatar/ui_avatar_color_toggle.h"

#include "client/avatar/avatar_customization_manager.h"
#include "client/ui/sounds_player.h"
#include "engine/tween/easing.h"
#include "engine/ui/ui_tweens.h"

void ui_AvatarColorToggle::Initalize(const AvatarColor& _color, AvatarCustomizationManager* _customizationManager,
                                     bool _autoSelect) {
  if (frameColor) frameColor->SetColor(engine::ui::Color(_color.r, _color.g, _color.b, 1));
  colorHexa = ColorText(_color);
  if (!toggle) return;
  // The same swatch can be filled many times; without this, each filling would add a listener and
  // one tap would apply the colour several times.
  toggle->onValueChanged.RemoveAllListeners();
  engine::Ref<ui_AvatarColorToggle> self(this);
  engine::Ref<AvatarCustomizationManager> manager(_customizationManager);
  toggle->onValueChanged.AddListener([self, manager](bool value) {
    if (!self) return;
    // A tap on the swatch already chosen leaves it chosen.
    engine::ui::ToggleGroup* group = self->toggle ? self->toggle->Group() : nullptr;
    // When another swatch was picked, the group has a toggle on and this one goes on to shrink.
    // With none on, the chosen swatch itself was tapped.
    if (!value && group && !group->AnyTogglesOn()) {
      self->toggle->SetIsOnWithoutNotify(true);
      return;
    }
    if (auto* sounds = SoundsPlayer::Instance()) sounds->PlaySound(SoundType::Toggle);
    self->SwitchActivation(value, self->colorHexa, manager.Get());
  });
  toggle->SetIsOnWithoutNotify(_autoSelect);
  // A tween still running from an earlier tap would overwrite the scale set below.
  scaleTween.Kill();
  const float scale = _autoSelect ? kSelectedScale : 1.0f;
  if (rectTransform) rectTransform->SetLocalScale({scale, scale});
}

void ui_AvatarColorToggle::SwitchActivation(bool _state, const std::string& _color,
                                            AvatarCustomizationManager* _customizationManager) {
  if (_state && _customizationManager) _customizationManager->ChangeColor(_color);
  if (!rectTransform) return;
  scaleTween.Kill();
  const float scale = _state ? kSelectedScale : 1.0f;
  scaleTween = engine::tween::ScaleTo(rectTransform, {scale, scale}, kScaleDuration);
  scaleTween.SetEase(engine::tween::Ease::InOutBack);
}
