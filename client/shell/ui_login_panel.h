#pragma once
// The login form. User names are shown and sent in capitals; a 400 answer keeps the
// password, any other failure clears it when the popup is closed.
#include <memory>
#include <string>

#include "client/data/data_handler.h"
#include "client/shell/version_data.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/popup_handler.h"
#include "client/ui/ui_menu.h"
#include "engine/scene/component.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

class ui_LoginPanel : public engine::Component {
  ENGINE_COMPONENT(ui_LoginPanel)
 public:
  // Taken when the object is created.
  engine::Ref<DataHandler> dataHandler;
  engine::Ref<PopupHandler> popuHandler;
  engine::Ref<LoadingSpinHandler> loadingSpinHandler;
  // Configured.
  std::shared_ptr<const VersionData> Version;
  engine::Ref<Root::Modules::UI::ui_Menu> ui_Menu;
  engine::Ref<engine::ui::Text> TextVersion;
  engine::Ref<engine::ui::InputField> InputUsername;
  engine::Ref<engine::ui::InputField> InputPassword;

  void Login();
  void LoginEmpty();
  void LoginError();
  void BadLoginError();
  // 429: too many failed logins for the name. Shows the server's "detail" (French, bounded),
  // else the localized text.
  void ThrottledLoginError(const std::string& _body);
  void AllDataLoaded();
  void LoadDataError(int _StatusCode);
  void UpdateVersionText();
  void InputFieldForceUppercase(const std::string& _text);

  // Upper case of ASCII and Latin-1 letters (é -> É); other text unchanged.
  static std::string ToUpper(const std::string& text);

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void Next();
  void EndWaiting();
  engine::ScopedConnection loaded_, failed_;
  bool waiting_ = false;  // a login is on its way: a second tap or Return is ignored
};
