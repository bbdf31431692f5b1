/*
 * Plays clips through one audio source, gated by isActivate. OnStart takes the flag's first value
 * from the settings and a connection keeps it current. The overloads test it before touching the
 * source, so a muted call leaves the loaded clip unchanged.
 */
#include "client/ui/sounds_player.h"

#include "client/ui/sound_settings.h"

void SoundsPlayer::OnStart() {
  if (auto* settings = SoundSettings::Find()) {
    settingConnection_ = settings->onSettingSoundsSettingsChanged.Connect([this](bool on) { ActivateSound(on); });
    isActivate = settings->IsSoundsOn();
  }
}

void SoundsPlayer::OnDestroyed() {
  // The callback captures a raw this, so it must be disconnected before the component goes away.
  settingConnection_.Disconnect();
  GlobalSingleton<SoundsPlayer>::OnDestroyed();
}

std::shared_ptr<engine::audio::AudioClip> SoundsPlayer::ClipOf(SoundType type) const {
  if (!soundsData) return nullptr;
  switch (type) {
    case SoundType::Positif: return soundsData->soundPositif;
    case SoundType::Negatif: return soundsData->soundNegatif;
    case SoundType::Action: return soundsData->soundAction;
    case SoundType::Toggle: return soundsData->soundToggle;
    case SoundType::Tab: return soundsData->soundTab;
    case SoundType::Swipe: return soundsData->soundSwipe;
    case SoundType::discreet: return soundsData->soundDiscreet;
    case SoundType::buy: return soundsData->soundBuy;
  }
  // Reached for values outside the enum, such as 8, which the int overload casts without a range
  // check.
  return nullptr;
}

void SoundsPlayer::PlaySound(SoundType _type) {
  if (!isActivate) return;
  // An unset clip (or an unknown kind) replays what the source already holds.
  if (auto clip = ClipOf(_type)) audioSource->SetClip(clip);
  audioSource->Play();
}

void SoundsPlayer::PlaySound(int _typeInt) {
  if (!isActivate) return;
  PlaySound(static_cast<SoundType>(_typeInt));
}

void SoundsPlayer::PlaySound(const std::shared_ptr<engine::audio::AudioClip>& _clip) {
  if (!isActivate) return;
  // Here a null clip is handed to the source too, unlike in the overload by kind.
  audioSource->SetClip(_clip);
  audioSource->Play();
}
