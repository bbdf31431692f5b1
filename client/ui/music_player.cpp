#include "client/ui/music_player.h"

#include "client/shell/settings_manager.h"

void MusicPlayer::OnStart() {
  audioSource->SetLoop(loopMusic);
  settingsManager = SettingsManager::Instance();
  if (settingsManager) {
    settingConnection_ = settingsManager->onSettingMusicSettingsChanged.Connect([this](bool on) { ActivateMusic(on); });
    isActivate = settingsManager->IsMusicOn();
  }
  PlayMusic();
}

void MusicPlayer::OnDestroyed() {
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
