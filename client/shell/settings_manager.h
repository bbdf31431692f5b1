#pragma once
// The user's device-local preferences. Every read goes to the save store and every
// write goes straight to it: no copy is kept here, so all readers agree at once.
// The sound and music switches are the SoundSettings the players of client/ui read.
#include <string>

#include "client/core/global_singleton.h"
#include "client/core/save_module.h"
#include "client/ui/sound_settings.h"
#include "engine/core/event.h"

class SettingsManager : public Root::DesignPatterns::GlobalSingleton<SettingsManager>, public SoundSettings {
  ENGINE_COMPONENT(SettingsManager)
 public:
  static constexpr const char* kMusicKey = "settings_music";
  static constexpr const char* kSoundsKey = "settings_sounds";
  static constexpr const char* kPerfNotificationsKey = "settings_notification_performance";
  static constexpr const char* kThemeKey = "settings_theme";
  static constexpr const char* kFirstLaunchKey = "settings_first_launch";
  static constexpr const char* kClientIdKey = "client_id";

  // Configured.
  bool defaultIsPerfNotificationsOn = true;
  engine::Ref<Root::Modules::Save::SaveModule> saveModule;

  engine::Event<bool> onSettingNotificationChanged;
  // onSettingSoundsSettingsChanged, onSettingMusicSettingsChanged: see SoundSettings.

  void Init() override;

  bool IsMusicOn() override;
  void SetIsMusicOn(bool value);  // raises its event even when unchanged
  bool IsSoundsOn() override;
  void SetIsSoundsOn(bool value);  // raises its event even when unchanged
  bool IsPerfNotificationsOn();
  // Only a change is logged, stored and announced; the stored value again does nothing.
  void SetIsPerfNotificationsOn(bool value);
  int ThemeId();
  void SetThemeId(int value);
  bool IsFirstLaunch();
  void SetIsFirstLaunch(bool value);
  // Created (UUID v4) and stored on the first read of an installation.
  std::string ClientID();
  void SetClientID(const std::string& value);

 private:
  Root::Modules::Save::SaveModule* Store();
};
