/*
 * Tries the stored-token login as soon as the panel is activated and turns the outcome into menu
 * steps. AutoLogin raises the waiting state and starts the DataHandler; the answer comes back
 * through one of two events, to AllDataLoaded or LoadDataError, and both lower the waiting state
 * again. The event connections last only while the panel is active.
 */
#include "client/shell/ui_auto_login_panel.h"

#include <exception>

#include "client/data/data_enums.h"
#include "client/data/popup_port.h"
#include "client/shell/analytics_manager.h"
#include "engine/cloud/analytics_client.h"
#include "engine/core/log.h"

void ui_AutoLoginPanel::OnCreate() {
  dataLoader = DataHandler::Instance();
  overlayHandler = PopupHandler::Instance();
  loadingSpinHandler = LoadingSpinHandler::Instance();
}

void ui_AutoLoginPanel::OnActivate() {
  if (dataLoader) {
    // Both events are connected before AutoLogin runs, so an outcome raised during that very call
    // is still received.
    loaded_ = dataLoader->OnAllDataLoaded.Connect([this] { AllDataLoaded(); });
    failed_ = dataLoader->OnLoadDataError.Connect([this](int code) { LoadDataError(code); });
  }
  AutoLogin();
}

void ui_AutoLoginPanel::OnDeactivate() {
  loaded_.Disconnect();
  failed_.Disconnect();
}

void ui_AutoLoginPanel::Next() {
  if (ui_Menu) ui_Menu->Next();
}

void ui_AutoLoginPanel::AutoLogin() {
  if (auto* analytics = AnalyticsManager::Instance()) analytics->LogEvent("autologin_start", "account");
  PopupPort::RaiseWaiting();
  try {
    // A missing DataHandler takes the same route as a failed load: the catch below passes it to
    // LoadDataError, which also lowers the waiting state raised above.
    if (!dataLoader) throw std::runtime_error("no DataHandler");
    dataLoader->AutoLogin_AutoLoad();
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    LoadDataError(static_cast<int>(e_ErrorType::UnableToLoadJSON));
  }
}

void ui_AutoLoginPanel::AllDataLoaded() {
  PopupPort::LowerWaiting();
  if (auto* analytics = AnalyticsManager::Instance()) analytics->LogEvent(engine::cloud::kEventLogin, "account");
  // Past the login window, straight to the main window.
  Next();
  Next();
}

// EmptyToken steps to the login form without a popup. Other codes call DestroyToken and step once,
// from the popup's callback or at once if there is no popup handler. A code such as 503 takes the
// default branch and is shown in the message.
void ui_AutoLoginPanel::LoadDataError(int _errorType) {
  std::string name = _errorType == 0 ? "EmptyToken" : _errorType == 1 ? "UnableToLoadJSON" : std::to_string(_errorType);
  engine::Log::Info("-- LoadDataError ! with autologin : " + name);
  PopupPort::LowerWaiting();
  auto* analytics = AnalyticsManager::Instance();
  // The popup may call back after this panel is gone, so the callback holds a checked reference
  // and not a bare this.
  engine::Ref<ui_AutoLoginPanel> self(this);
  auto next = [self] {
    if (self) self->Next();
  };
  switch (_errorType) {
    case static_cast<int>(e_ErrorType::EmptyToken):
      Next();
      break;
    case static_cast<int>(e_ErrorType::UnableToLoadJSON):
      if (dataLoader) dataLoader->DestroyToken();
      if (overlayHandler)
        overlayHandler->DisplayPopup(e_PopupType::Ok, "Impossible de se connecter", "Veuillez vous reconnecter.", next);
      else
        Next();
      if (analytics) analytics->LogEvent("load_data_error", "account");
      break;
    default:
      if (dataLoader) dataLoader->DestroyToken();
      if (analytics) analytics->LogEvent("load_data_error", "account");
      if (overlayHandler)
        overlayHandler->DisplayPopup(e_PopupType::Ok, "Impossible de se connecter",
                                     "Veuillez vous reconnecter : " + std::to_string(_errorType), next);
      else
        Next();
      break;
  }
}
