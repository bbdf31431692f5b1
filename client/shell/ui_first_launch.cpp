/*
 * On start, shows AvatarPanel if the first-launch flag is still set, then clears the flag, even
 * without a panel.
 */
#include "client/shell/ui_first_launch.h"

#include "engine/core/log.h"

void ui_FirstLaunch::OnStart() {
  if (!settings) settings = SettingsManager::Instance();
  if (!settings || !settings->IsFirstLaunch()) return;
  engine::Log::Info("First launch !");
  if (AvatarPanel) AvatarPanel->SetActive(true);
  settings->SetIsFirstLaunch(false);
}
