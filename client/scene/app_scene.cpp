/*
 * Turns the files on disk into a running client in three steps: LoadSceneAssets reads the
 * settings, InstallAppServices registers builders for the long-lived services, and BuildAppScene
 * creates the objects. The scene fetches its services through Instance(), so the templates have to
 * be registered before it is built. The service templates carry their own copy of the shell
 * settings, while the window builders are handed the assets directly. Within the scene, a
 * SceneParts value collects the canvases, popups and menu as they are made, and later builders
 * take what they need from it, which fixes the order of the calls.
 */
#include "client/scene/app_scene.h"

#include "client/avatar/avatar_sprite_loader.h"

#include "client/kit/scene_style.h"
#include "client/scene/scene_parts.h"
#include "client/shell/analytics_manager.h"
#include "client/shell/data_refresh.h"
#include "client/shell/push_set_up.h"
#include "client/shell/quit_game.h"
#include "client/shell/session_services.h"
#include "client/shell/settings_manager.h"
#include "client/shell/ui_main.h"
#include "client/skin/skin_manager.h"
#include "client/ui/keyboard_player_input.h"
#include "client/ui/music_player.h"
#include "client/ui/sounds_player.h"
#include "client/ui/string_concat_localize.h"
#include "client/ui/ui_input.h"
#include "engine/core/log.h"
#include "engine/scene/loop.h"
#include "engine/scene/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

// An unreadable app.json or locale table is logged and loading goes on with what the structs
// already hold, so the caller gets a non-null result even then. The override is applied after
// app.json, which would otherwise overwrite it, and before CompleteAppConfig, so that the
// completion works from the overridden server.
std::shared_ptr<SceneAssets> LoadSceneAssets(const std::optional<std::string>& serverOverride) {
  auto assets = std::make_shared<SceneAssets>();
  std::string error;
  if (!LoadAppConfig(AppConfigPath(), assets->app, &error)) engine::Log::Warning("configuration: " + error);
  if (serverOverride) ApplyServerOverride(assets->app, *serverOverride);
  CompleteAppConfig(assets->app);
  assets->shell = LoadShellConfig(ShellConfigPath());
  auto table = AssetsFolder() / "locale" / "fr.csv";
  if (!StringConcatLocalize::LoadTable(table.string())) engine::Log::Warning("locale: cannot read " + table.string());
  return assets;
}

// A template is a recipe, not an object: its lambda makes a named child under the parent it is
// given, adds and configures the component, and returns the child. Settings written inside the
// lambda are therefore in place by the time the object is handed back.
void InstallAppServices(const std::shared_ptr<const SceneAssets>& assets, bool keyboardInput) {
  InstallSessionServices(assets->app);
  InstallAvatarSpriteLoader();
  if (keyboardInput) {
    Root::Modules::UI::KeyboardPlayerInput::RegisterAsInputSource();
  } else {
    engine::Resources::AddTemplate({"Singleton/ui_Input", [](engine::SceneObject* parent) {
                                      auto* o = parent->CreateChild("ui_Input");
                                      o->AddComponent<Root::Modules::UI::ui_Input>();
                                      return o;
                                    }});
  }
  // A copy of the shell settings, captured by value again in the lambdas below, so the templates
  // do not depend on how long the caller keeps the assets.
  auto shell = assets->shell;
  engine::Resources::AddTemplate({"Singleton/SettingsManager", [shell](engine::SceneObject* parent) {
                                    auto* o = parent->CreateChild("SettingsManager");
                                    o->AddComponent<SettingsManager>()->defaultIsPerfNotificationsOn =
                                        shell.defaultIsPerfNotificationsOn;
                                    return o;
                                  }});
  engine::Resources::AddTemplate({"Singleton/SoundsPlayer", [shell](engine::SceneObject* parent) {
                                    auto* o = parent->CreateChild("SoundsPlayer");
                                    o->AddComponent<SoundsPlayer>()->soundsData = shell.Sounds;
                                    return o;
                                  }});
  engine::Resources::AddTemplate({"Singleton/MusicPlayer", [shell](engine::SceneObject* parent) {
                                    auto* o = parent->CreateChild("MusicPlayer");
                                    o->AddComponent<MusicPlayer>()->soundsData = shell.Sounds;
                                    return o;
                                  }});
  engine::Resources::AddTemplate({"Singleton/AnalyticsManager", [shell](engine::SceneObject* parent) {
                                    auto* o = parent->CreateChild("AnalyticsManager");
                                    auto* a = o->AddComponent<AnalyticsManager>();
                                    a->googleAnalyticsUrl = shell.googleAnalyticsUrl;
                                    a->googleAnalyticsPropertyId = shell.googleAnalyticsPropertyId;
                                    return o;
                                  }});
}

void BuildAppScene(engine::Loop& loop, const SceneAssets& assets) {
  scene::RegisterTextSprites();
  // The persistent services come up first (kept across reloads: found again after a logout).
  Root::Modules::Save::SaveModule::Instance();
  Root::Modules::DataLoader::DataLoaderModule::Instance();
  DataHandler::Instance();
  SettingsManager::Instance();
  SoundsPlayer::Instance();
  MusicPlayer::Instance();
  AnalyticsManager::Instance();

  auto* app = loop.CreateObject("App");
  auto* main = app->AddComponent<ui_Main>();
  app->AddComponent<QuitGame>();
  auto* refresh = app->AddComponent<DataRefresh>();
  // DataHandler was brought up above, so this finds the existing service instead of being the call
  // that creates it.
  refresh->dataHandler = DataHandler::Instance();
  auto* push = app->AddComponent<PushSetUp>();
  // The skin in use; it asks for the player's themes once the session data has loaded.
  app->AddComponent<SkinManager>();
  auto* eventSystem = loop.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();

  SceneParts parts;
  parts.eventSystem = eventSystem;
  parts.refresh = refresh;
  parts.push = push;
  parts.canvas = engine::ui::CreateCanvas("Canvas")->Owner();
  // The message box sits above the spinner: a question asked while a request is pending
  // (the back key's) must be answerable.
  auto* spinner = engine::ui::CreateCanvas("SpinnerCanvas");
  spinner->sortOrder = 10;
  auto* overlay = engine::ui::CreateCanvas("PopupCanvas");
  overlay->sortOrder = 20;
  parts.overlayCanvas = overlay->Owner();
  parts.spinnerCanvas = spinner->Owner();

  BuildPopup(parts);
  BuildSpinner(parts);
  // BuildPopup and BuildSpinner fill in popupObject and spinnerObject, so these two lines have to
  // stay after them; ui_Main would otherwise be given empty handles.
  main->LoadingSpinHandler = parts.spinnerObject;
  main->PopupHandler = parts.popupObject;

  auto* menuObject = scene::Stretch("StartMenu", parts.canvas)->Owner();
  // Pure decoration: with raycastTarget off, the background takes no presses.
  scene::AddImage(menuObject, scene::Palette::Background)->raycastTarget = false;
  parts.startMenu = menuObject->AddComponent<Root::Modules::UI::ui_SimpleMenu>();
  parts.startMenu->Auto_OpenMenu = true;

  auto* autoLogin = BuildAutoLoginWindow(parts, assets);
  auto* login = BuildLoginWindow(parts, assets);
  // The settings screen is drawn over the main window: built first so the header's
  // button can open it, placed last among the canvas's children.
  BuildSettingsScreen(parts, assets);
  auto* mainWindow = BuildMainWindow(parts, assets);
  parts.settingsScreen->SetAsLastSibling();
  // This order is the index order in MenuWindows: 0 is the automatic login, 1 the login, 2 the
  // main window.
  for (auto* w : {autoLogin, login, mainWindow})
    parts.startMenu->MenuWindows.emplace_back(w->GetComponent<Root::Modules::UI::ui_Window>());
}
