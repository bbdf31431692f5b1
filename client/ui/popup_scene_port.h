#pragma once
// The data requests' spinner count and error popups, served by the scene's
// LoadingSpinHandler and PopupHandler. Without them (headless session command, a
// scene being rebuilt) the count is kept here and popups are logged.
#include "client/data/popup_port.h"

class ScenePopupPort final : public PopupPort {
 public:
  int InstanceWaitingAmount() const override;
  void SetInstanceWaitingAmount(int value) override;
  // Title and text are localisation terms.
  void ShowOkPopup(const std::string& titleTerm, const std::string& textTerm) override;

  // Installs one as the current port.
  static void InstallForScene();

 private:
  LoggingPopupPort fallback_;
};
