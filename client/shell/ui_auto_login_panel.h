#pragma once
// The start menu's first window: logs in with the stored token, if any, and steps the
// menu to the main window (two steps) or to the login form (one step).
#include "client/data/data_handler.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/popup_handler.h"
#include "client/ui/ui_menu.h"
#include "engine/scene/component.h"

class ui_AutoLoginPanel : public engine::Component {
  ENGINE_COMPONENT(ui_AutoLoginPanel)
 public:
  engine::Ref<DataHandler> dataLoader;
  engine::Ref<PopupHandler> overlayHandler;
  engine::Ref<LoadingSpinHandler> loadingSpinHandler;
  engine::Ref<Root::Modules::UI::ui_Menu> ui_Menu;  // configured: the start menu

  void AutoLogin();
  void AllDataLoaded();
  void LoadDataError(int _errorType);

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void Next();
  engine::ScopedConnection loaded_, failed_;
};
