/*
 * Reads and writes each preference under its own key in the save store. Without a store the
 * getters return their defaults and the setters skip the write, though the music and sound setters
 * still raise their events. All access goes through Store(), so calls made before Init work too. A
 * static initializer gives SoundSettings the look-up that leads to this service.
 */
#include "client/shell/settings_manager.h"

#include "client/shell/analytics_manager.h"
#include "engine/core/random.h"

using Root::Modules::Save::SaveModule;

namespace {
// The players of client/ui find the settings through SoundSettings (the UI sits below the
// shell); wherever this file is linked, the look-up is the service's own.
[[maybe_unused]] const bool kSoundSettingsInstalled =
    SoundSettings::SetFinder([]() -> SoundSettings* { return SettingsManager::Instance(); });
}  // namespace

void SettingsManager::Init() {
  GlobalSingleton<SettingsManager>::Init();
  if (!saveModule) saveModule = SaveModule::Instance();
}

// Repeats the look-up for as long as the reference is empty, so a store that appears late is still
// picked up. The result can be null, and callers check it.
SaveModule* SettingsManager::Store() {
  if (!saveModule) saveModule = SaveModule::Instance();
  return saveModule.Get();
}

bool SettingsManager::IsMusicOn() {
  auto* s = Store();
  return s ? s->Load<bool>(kMusicKey, true) : true;
}

void SettingsManager::SetIsMusicOn(bool value) {
  if (auto* s = Store()) s->Save<bool>(kMusicKey, value);
  // Raised after the write, so a listener that reads the setting back from the store gets the new
  // value.
  onSettingMusicSettingsChanged.Raise(value);
}

bool SettingsManager::IsSoundsOn() {
  auto* s = Store();
  return s ? s->Load<bool>(kSoundsKey, true) : true;
}

void SettingsManager::SetIsSoundsOn(bool value) {
  if (auto* s = Store()) s->Save<bool>(kSoundsKey, value);
  onSettingSoundsSettingsChanged.Raise(value);
}

bool SettingsManager::IsPerfNotificationsOn() {
  auto* s = Store();
  return s ? s->Load<bool>(kPerfNotificationsKey, defaultIsPerfNotificationsOn) : defaultIsPerfNotificationsOn;
}

void SettingsManager::SetIsPerfNotificationsOn(bool value) {
  // The comparison uses the effective value, default included: with nothing stored and a default
  // of true, passing true returns here and the key stays unwritten.
  if (value == IsPerfNotificationsOn()) return;
  if (auto* analytics = AnalyticsManager::Instance())
    analytics->LogEvent("setting_notifications", "setting", "performance", value ? "True" : "False");
  if (auto* s = Store()) s->Save<bool>(kPerfNotificationsKey, value);
  onSettingNotificationChanged.Raise(value);
}

int SettingsManager::ThemeId() {
  auto* s = Store();
  return s ? s->Load<int>(kThemeKey, 0) : 0;
}

void SettingsManager::SetThemeId(int value) {
  if (auto* s = Store()) s->Save<int>(kThemeKey, value);
}

bool SettingsManager::IsFirstLaunch() {
  auto* s = Store();
  return s ? s->Load<bool>(kFirstLaunchKey, true) : true;
}

void SettingsManager::SetIsFirstLaunch(bool value) {
  if (auto* s = Store()) s->Save<bool>(kFirstLaunchKey, value);
}

// An empty stored id counts as none and is replaced. Without a store the new id cannot be kept, so
// each call returns a different one.
std::string SettingsManager::ClientID() {
  auto* s = Store();
  std::string id = s ? s->Load<std::string>(kClientIdKey, std::string()) : std::string();
  if (!id.empty()) return id;
  id = engine::Random::Shared().UuidV4();
  if (s) s->Save<std::string>(kClientIdKey, id);
  return id;
}

void SettingsManager::SetClientID(const std::string& value) {
  if (auto* s = Store()) s->Save<std::string>(kClientIdKey, value);
}
