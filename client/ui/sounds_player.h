#pragma once
// Short interface sounds by kind or by clip, on one shared audio source (a new sound
// stops the one before it). Muted while the user's sounds setting is off; a change of
// the setting applies to the next sound (a playing one is not cut).
#include <memory>

#include "client/core/global_singleton.h"
#include "client/ui/sounds_data.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"

enum class SoundType { Positif = 0, Negatif = 1, Action = 2, Toggle = 3, Tab = 4, Swipe = 5, discreet = 6, buy = 7 };

class SoundsPlayer : public Root::DesignPatterns::GlobalSingleton<SoundsPlayer> {
  ENGINE_COMPONENT(SoundsPlayer)
 public:
  SoundsPlayer() = default;
  SoundsPlayer(const SoundsPlayer& o) : GlobalSingleton(o), soundsData(o.soundsData) {}

  // Configured.
  std::shared_ptr<const SoundsData> soundsData;
  // Own audio source (created with the component).
  std::unique_ptr<engine::audio::AudioSource> audioSource = std::make_unique<engine::audio::AudioSource>();
  bool isActivate = true;

  void PlaySound(SoundType _type);
  void PlaySound(int _typeInt);
  void PlaySound(const std::shared_ptr<engine::audio::AudioClip>& _clip);
  void ActivateSound(bool _state) { isActivate = _state; }

 protected:
  void OnStart() override;
  void OnDestroyed() override;

 private:
  std::shared_ptr<engine::audio::AudioClip> ClipOf(SoundType type) const;
  engine::ScopedConnection settingConnection_;
};
