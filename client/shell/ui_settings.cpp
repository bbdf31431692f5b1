/*
 * Copies the stored settings into the toggles on each activation and writes them back only in
 * SaveSettings, which then deactivates the object. Toggle changes that were not saved are
 * overwritten by the next activation's LoadSettings.
 */
#include "client/shell/ui_settings.h"

#include "client/core/url_data.h"
#include "engine/device/open_url.h"

void ui_Settings::OnActivate() {
  dataHandler = DataHandler::Instance();
  if (!settings) settings = SettingsManager::Instance();
  LoadSettings();
}

void ui_Settings::LoadSettings() {
  if (!settings) return;
  if (notificationToggle) notificationToggle->SetIsOn(settings->IsPerfNotificationsOn());
  if (soundToggle) soundToggle->SetIsOn(settings->IsSoundsOn());
  if (musicToggle) musicToggle->SetIsOn(settings->IsMusicOn());
}

void ui_Settings::SaveSettings() {
  if (settings) {
    if (notificationToggle) settings->SetIsPerfNotificationsOn(notificationToggle->IsOn());
    if (soundToggle) settings->SetIsSoundsOn(soundToggle->IsOn());
    if (musicToggle) settings->SetIsMusicOn(musicToggle->IsOn());
  }
  Owner()->SetActive(false);
}

void ui_Settings::OpenAbsoluteUrl(const std::string& _url) { engine::device::OpenUrl(_url); }

void ui_Settings::OpenRelativeUrl(const std::string& _url) {
  // Plain concatenation: no slash is added between the base and the path. Without a DataHandler or
  // its Url nothing opens.
  if (dataHandler && dataHandler->Url) engine::device::OpenUrl(dataHandler->Url->jsonUrl + _url);
}
