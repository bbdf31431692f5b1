/*
 * Connects a sound to the control on the same object. The listener reads soundType and
 * soundsPlayer when it fires, so later changes to them take effect.
 */
#include "client/ui/ui_quick_sound.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"

void UI_QuickSound::OnStart() {
  soundsPlayer = SoundsPlayer::Instance();
  // The control keeps the listener, so it captures a Ref that is tested on each call instead of a
  // bare this.
  engine::Ref<UI_QuickSound> self(this);
  auto play = [self] {
    if (self && self->soundsPlayer) self->soundsPlayer->PlaySound(self->soundType);
  };
  if (auto* button = GetComponent<engine::ui::Button>()) {
    button->onClick.AddPersistentListener(play);
  } else if (auto* toggle = GetComponent<engine::ui::Toggle>()) {
    toggle->onValueChanged.AddPersistentListener([play](bool) { play(); });
  } else if (auto* input = GetComponent<engine::ui::InputField>()) {
    input->onSelect.AddPersistentListener([play](const std::string&) { play(); });
  } else {
    engine::Log::Warning("UI_QuickSound need a toggle, a button or an input field (" + Owner()->Path() + ")");
  }
}
