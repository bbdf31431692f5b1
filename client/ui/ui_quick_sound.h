#pragma once
// Gives a button, a toggle or an input field on the same object an interface sound,
// by configuration alone (the first of the three found, in that order).
#include "client/ui/sounds_player.h"
#include "engine/scene/component.h"

class UI_QuickSound : public engine::Component {
  ENGINE_COMPONENT(UI_QuickSound)
 public:
  SoundType soundType = SoundType::Action;  // configured
  engine::Ref<SoundsPlayer> soundsPlayer;

 protected:
  void OnStart() override;
};
