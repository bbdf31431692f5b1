/*
 * Chooses the address of the push service and sets up an HTTP push backend for it. The address is
 * worked out while the backend's options are filled; the finished backend is then registered with
 * PushClient and returned to the caller.
 */
#include "client/scene/push_channel.h"

#include <cstdlib>

#include "client/core/data_loader_module.h"
#include "engine/cloud/http_push_backend.h"
#include "engine/device/data_folder.h"

std::string PushServiceUrl(const AppConfig& app, const std::optional<std::string>& override) {
  std::string url;
  // An empty override, like an empty variable below, counts as not given, and the next source is
  // tried.
  if (override && !override->empty()) {
    url = *override;
  } else if (const char* env = std::getenv("PALMARES_PUSH"); env && *env) {
    url = env;
  } else {
    url = app.Url->jsonUrl + "push/";
  }
  // Adds the slash only when it is missing: "host/push" and "host/push/" give the same address.
  if (!url.empty() && url.back() != '/') url.push_back('/');
  return url;
}

std::shared_ptr<engine::cloud::HttpPushBackend> InstallPushChannel(const AppConfig& app,
                                                                   const std::optional<std::string>& override) {
  auto* loader = Root::Modules::DataLoader::DataLoaderModule::Instance();
  // No loader means no HTTP client to borrow: the caller gets null and no backend is registered.
  if (!loader) return nullptr;
  // Not owned: the loader lives as long as the loop, and the backend is dropped first.
  std::shared_ptr<engine::net::HttpClient> client(std::shared_ptr<void>(), &loader->Client());
  engine::cloud::HttpPushOptions options;
  options.baseUrl = PushServiceUrl(app, override);
  options.dataFolder = engine::device::DataFolder();
  options.storePassword = app.Save->EncryptionPassword().value_or("");
  auto backend = std::make_shared<engine::cloud::HttpPushBackend>(client, options);
  engine::cloud::PushClient::SetBackend(backend);
  return backend;
}
