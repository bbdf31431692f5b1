/*
 * Starts the music according to the user's setting, then follows that setting through a connection
 * held until destruction.
 */
#include "client/ui/music_player.h"

#include "client/ui/sound_settings.h"

void MusicPlayer::OnStart() {
  audioSource->SetLoop(loopMusic);
  if (auto* settings = SoundSettings::Find()) {
    settingConnection_ = settings->onSettingMusicSettingsChanged.Connect([this](bool on) { ActivateMusic(on); });
    // Read before PlayMusic, which does nothing while isActivate is false.
    isActivate = settings->IsMusicOn();
  }
  PlayMusic();
}

void MusicPlayer::OnDestroyed() {
  // The callback captures this, so it must not outlive the component.
  settingConnection_.Disconnect();
  audioSource->Stop();
  GlobalSingleton<MusicPlayer>::OnDestroyed();
}

void MusicPlayer::PlayMusic() {
  if (!isActivate) return;
  audioSource->SetClip(soundsData ? soundsData->mainMusic : nullptr);
  audioSource->Play();
}

void MusicPlayer::ActivateMusic(bool _state) {
  isActivate = _state;
  if (_state)
    PlayMusic();
  else
    audioSource->Stop();
}
