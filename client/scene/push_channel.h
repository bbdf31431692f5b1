#pragma once
// The push channel of the app: the reference server's, over the app's one HTTP client.
#include <memory>
#include <optional>
#include <string>

#include "client/core/app_config.h"

namespace engine::cloud {
class HttpPushBackend;
}

// The push service address: `override` (--push, $PALMARES_PUSH), else the server base
// address followed by "push/".
std::string PushServiceUrl(const AppConfig& app, const std::optional<std::string>& override);
// Installs and starts the HTTP push backend on the data loader's client, the token kept
// sealed with the save store's password in the data folder. Needs the app services.
std::shared_ptr<engine::cloud::HttpPushBackend> InstallPushChannel(const AppConfig& app,
                                                                   const std::optional<std::string>& override);
