/*
 * Sets the overlay's alpha from the toggle at start, fades it over 0.2 at each value change, and
 * every frame shows the grey-out image only while the toggle is not interactable.
 */
#include "client/shell/stylized_toggle.h"

#include "engine/ui/ui_tweens.h"

void StylizedToggle::OnStart() {
  if (!_toggle) _toggle = GetComponent<engine::ui::Toggle>();
  if (!_toggle) return;
  if (_onImage) _onImage->SetAlpha(_toggle->IsOn() ? 0.f : 1.f);
  engine::Ref<engine::ui::Image> overlay = _onImage;
  _toggle->onValueChanged.AddListener([overlay](bool on) {
    if (overlay) engine::tween::FadeTo(engine::Ref<engine::ui::Graphic>(overlay.Get()), on ? 0.f : 1.f, 0.2);
  });
}

void StylizedToggle::OnFrame() {
  if (_toggle && _ininteractibleImage) _ininteractibleImage->Owner()->SetActive(!_toggle->IsInteractable());
}
