#include "client/shell/ui_main.h"

#include <exception>

#include "client/shell/analytics_manager.h"
#include "client/ui/popup_scene_port.h"
#include "engine/cloud/analytics_client.h"
#include "engine/core/log.h"

void ui_Main::OnCreate() {
  if (LoadingSpinHandler) LoadingSpinHandler->SetActive(true);
  if (PopupHandler) PopupHandler->SetActive(true);
  // From here on the data requests' spinner count and error popups are the scene's.
  ScenePopupPort::InstallForScene();
}

void ui_Main::OnStart() {
  try {
    if (auto* analytics = AnalyticsManager::Instance()) analytics->LogEvent(engine::cloud::kEventAppOpen, "account");
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}
