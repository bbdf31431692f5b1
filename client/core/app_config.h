#pragma once
// The configuration assets of assets/config/app.json, read once at start-up, with the
// server address overrides of the command line (--server URL) and the environment
// (PALMARES_SERVER=URL). An override replaces jsonUrl and the base of mediaUrl; the
// command line wins over the environment. The assets folder is $PALMARES_ASSETS, else
// the source tree's assets/ folder compiled in.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "client/core/data_loader_conf.h"
#include "client/core/notification_parameters.h"
#include "client/core/save_key_data.h"
#include "client/core/save_module.h"
#include "client/core/url_data.h"

struct AppConfig {
  std::shared_ptr<UrlData> Url = std::make_shared<UrlData>();
  std::shared_ptr<Root::Modules::DataLoader::DataLoaderConf> DataLoader =
      std::make_shared<Root::Modules::DataLoader::DataLoaderConf>();
  std::shared_ptr<Root::Modules::Save::SaveConf> Save = std::make_shared<Root::Modules::Save::SaveConf>();
  std::shared_ptr<SaveKeyData> SaveKey = std::make_shared<SaveKeyData>();
  std::shared_ptr<NotificationParameters> Notifications = std::make_shared<NotificationParameters>();
};

std::filesystem::path AssetsFolder();
std::filesystem::path AppConfigPath();  // AssetsFolder() / "config/app.json"

// Reads the file; false with the reason when it is missing or not of the expected shape.
// Sections that are absent keep their class defaults.
bool LoadAppConfig(const std::filesystem::path& file, AppConfig& out, std::string* error = nullptr);
// Reads the text of an app.json (same rules).
bool ParseAppConfig(std::string_view text, AppConfig& out, std::string* error = nullptr);

// Points every server address at `serverUrl` (a "/" is added when missing).
void ApplyServerOverride(AppConfig& config, std::string serverUrl);
// The override given by "--server URL" / "--server=URL" in argv, else $PALMARES_SERVER.
std::optional<std::string> ServerOverride(int argc, char** argv);

// Fills what app.json may leave empty: the probe address becomes jsonUrl; the store
// password may come from $PALMARES_SAVE_PASSWORD.
void CompleteAppConfig(AppConfig& config);
