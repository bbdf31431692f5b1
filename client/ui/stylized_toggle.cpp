/*
 * Keeps two overlay images in step with a toggle. The change listener and the check in OnFrame
 * both lead to Fade, which records the new state in shownOn_ first, so OnFrame does not start a
 * second fade for the same change.
 */
#include "client/ui/stylized_toggle.h"

#include "engine/ui/ui_tweens.h"

void StylizedToggle::OnStart() {
  if (!_toggle) _toggle = GetComponent<engine::ui::Toggle>();
  if (!_toggle) return;
  shownOn_ = _toggle->IsOn();
  if (_onImage) _onImage->SetAlpha(shownOn_ ? 0.f : 1.f);
  engine::Ref<StylizedToggle> self(this);
  _toggle->onValueChanged.AddListener([self](bool on) {
    if (self) self->Fade(on);
  });
}

void StylizedToggle::Fade(bool on) {
  shownOn_ = on;
  fade_.Kill();
  if (_onImage) fade_ = engine::tween::FadeTo(engine::Ref<engine::ui::Graphic>(_onImage.Get()), on ? 0.f : 1.f, FadeDuration);
}

void StylizedToggle::OnFrame() {
  if (!_toggle) return;
  if (_toggle->IsOn() != shownOn_) Fade(_toggle->IsOn());
  if (_ininteractibleImage) {
    const bool grey = !_toggle->IsInteractable();
    if (_ininteractibleImage->Owner()->ActiveSelf() != grey) _ininteractibleImage->Owner()->SetActive(grey);
  }
}
