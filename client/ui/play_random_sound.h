#pragma once
// Plays one of several clips at random, as overlapping one-shots.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"

class PlayRandomSound : public engine::Component {
  ENGINE_COMPONENT(PlayRandomSound)
 public:
  std::shared_ptr<engine::audio::AudioSource> Audio;  // configured
  std::vector<std::shared_ptr<engine::audio::AudioClip>> Clips;

  void PlayRandomClip();
};
