#pragma once
// The background music: plays while the user's music setting is on; turning it off
// stops it at once, turning it on restarts it from the beginning.
#include <memory>

#include "client/core/global_singleton.h"
#include "client/ui/sounds_data.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"

class MusicPlayer : public Root::DesignPatterns::GlobalSingleton<MusicPlayer> {
  ENGINE_COMPONENT(MusicPlayer)
 public:
  MusicPlayer() = default;
  MusicPlayer(const MusicPlayer& o) : GlobalSingleton(o), soundsData(o.soundsData), loopMusic(o.loopMusic) {}

  // Configured (only mainMusic is used).
  std::shared_ptr<const SoundsData> soundsData;
  bool loopMusic = true;
  std::unique_ptr<engine::audio::AudioSource> audioSource = std::make_unique<engine::audio::AudioSource>();
  bool isActivate = true;

  void PlayMusic();
  void ActivateMusic(bool _state);

 protected:
  void OnStart() override;
  void OnDestroyed() override;

 private:
  engine::ScopedConnection settingConnection_;
};
