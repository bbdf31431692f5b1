#pragma once
// The builders of each part of the scene, and the objects they hand each other.
#include "client/kit/scene_widgets.h"
#include "client/scene/app_scene.h"
#include "client/shell/data_refresh.h"
#include "client/shell/push_set_up.h"
#include "client/ui/ui_simple_menu.h"

namespace engine::ui {
class EventSystem;
}

struct SceneParts {
  engine::SceneObject* canvas = nullptr;         // the main canvas
  engine::SceneObject* overlayCanvas = nullptr;  // message box
  engine::SceneObject* spinnerCanvas = nullptr;
  Root::Modules::UI::ui_SimpleMenu* startMenu = nullptr;
  engine::SceneObject* popupObject = nullptr;    // carries PopupHandler (created inactive)
  engine::SceneObject* spinnerObject = nullptr;  // carries LoadingSpinHandler (created inactive)
  engine::SceneObject* settingsScreen = nullptr;
  DataRefresh* refresh = nullptr;
  engine::ui::EventSystem* eventSystem = nullptr;
  PushSetUp* push = nullptr;
};

// Each returns the window object it built (a ui_SimpleWindow toggling one screen).
engine::SceneObject* BuildAutoLoginWindow(SceneParts& parts, const SceneAssets& assets);
engine::SceneObject* BuildLoginWindow(SceneParts& parts, const SceneAssets& assets);
engine::SceneObject* BuildMainWindow(SceneParts& parts, const SceneAssets& assets);
void BuildSettingsScreen(SceneParts& parts, const SceneAssets& assets);
// The theme selector over the settings screen (created inactive).
engine::SceneObject* BuildThemesScreen(engine::SceneObject* settingsScreen);
// Themed images on the main screens: each named object below `root` gets its skin slot.
void AddThemedImages(engine::SceneObject* root);
// The avatar screen over `screen`, between `bottom` and `top` units from its edges (created
// inactive), and the « Avatar » page showing the player's avatar with the button opening it.
class AvatarManager;
engine::SceneObject* BuildAvatarScreen(engine::SceneObject* screen, AvatarManager* manager, float bottom, float top);
void BuildAvatarPage(engine::SceneObject* page, AvatarManager* manager, engine::SceneObject* avatarPanel);
// The games page into `page`; its popups over the whole main `screen`.
void BuildGamesPage(engine::SceneObject* page, engine::SceneObject* screen, DataRefresh* refresh);
void BuildPopup(SceneParts& parts);
void BuildSpinner(SceneParts& parts);
