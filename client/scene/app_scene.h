#pragma once
// The one scene of the application, assembled in code, and the long-lived services it
// stands on. LoadScene(BuildAppScene) starts the app; ReloadScene (logout) replays it.
#include <memory>

#include "client/core/app_config.h"
#include "client/scene/shell_config.h"

namespace engine {
class Loop;
}

struct SceneAssets {
  AppConfig app;
  ShellConfig shell;
};

// Reads app.json, shell.json and the localisation table (with the server override).
std::shared_ptr<SceneAssets> LoadSceneAssets(const std::optional<std::string>& serverOverride);

// "Singleton/<Type>" templates of every long-lived service, with their configuration.
// keyboardInput: the input singleton reads the keyboard (a desktop window); without it the
// input singleton has no source (touch only).
void InstallAppServices(const std::shared_ptr<const SceneAssets>& assets, bool keyboardInput = false);

void BuildAppScene(engine::Loop& loop, const SceneAssets& assets);
