#pragma once
// Configuration asset: the interface clips and the main music (any may be unset).
#include <memory>

#include "engine/audio/audio_clip.h"

struct SoundsData {
  using Clip = std::shared_ptr<engine::audio::AudioClip>;
  Clip mainMusic;
  Clip soundPositif;
  Clip soundNegatif;
  Clip soundAction;
  Clip soundToggle;
  Clip soundTab;
  Clip soundSwipe;
  Clip soundDiscreet;
  Clip soundBuy;
};
