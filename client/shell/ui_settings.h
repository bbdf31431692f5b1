#pragma once
// The settings screen: three toggles applied on validation, and two link buttons.
#include "client/data/data_handler.h"
#include "client/shell/settings_manager.h"
#include "engine/scene/component.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

class ui_Settings : public engine::Component {
  ENGINE_COMPONENT(ui_Settings)
 public:
  engine::Ref<engine::ui::Toggle> musicToggle;
  engine::Ref<engine::ui::Toggle> soundToggle;
  engine::Ref<engine::ui::Toggle> notificationToggle;
  engine::Ref<SettingsManager> settings;
  engine::Ref<DataHandler> dataHandler;
  // Layout only (not filled by this component).
  engine::Ref<engine::ui::Text> versionText;
  engine::Ref<engine::ui::Text> serverText;
  engine::Ref<engine::ui::Text> notificationsText;

  void LoadSettings();
  void SaveSettings();
  void OpenAbsoluteUrl(const std::string& _url);
  void OpenRelativeUrl(const std::string& _url);

 protected:
  void OnActivate() override;
};
