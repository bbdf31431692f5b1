/*
 * Reads the client's settings from app.json and adjusts them from the command line and the
 * environment. The text is parsed into a private mirror of the file's sections and copied to the
 * caller's config only when the whole parse succeeds. ApplyServerOverride then moves the addresses
 * to another server, and CompleteAppConfig fills what the file left open. Both work on the
 * sections the config points to, which must exist beforehand.
 */
#include "client/core/app_config.h"

#include "palmares_source_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/json/json.h"

namespace {

// SaveConf as app.json spells it.
struct SaveConfSection {
  std::string default_SaveFileName = "saves";
  std::string fileNameExtensions;
  int standaloneSaveFolder = 0;
  std::string standaloneSavePath;
  bool encryptsData = false;
  std::optional<std::string> encryptionPassword;
  int saveLocation = 0;
  template <class V> void Visit(V& v) {
    v("default_SaveFileName", "default_SaveFileName", default_SaveFileName);
    v("fileNameExtensions", "fileNameExtensions", fileNameExtensions);
    v("standaloneSaveFolder", "standaloneSaveFolder", standaloneSaveFolder);
    v("standaloneSavePath", "standaloneSavePath", standaloneSavePath);
    v("encryptsData", "encryptsData", encryptsData);
    v("encryptionPassword", "encryptionPassword", encryptionPassword);
    v("saveLocation", "saveLocation", saveLocation);
  }
};

// The sections this loader knows; the others belong to other subsystems.
struct AppFile {
  UrlData Url;
  Root::Modules::DataLoader::DataLoaderConf DataLoader;
  SaveConfSection Save;
  SaveKeyData SaveKey;
  NotificationParameters Notifications;
  template <class V> void Visit(V& v) {
    v("UrlData", "UrlData", Url);
    v("DataLoaderConf", "DataLoaderConf", DataLoader);
    v("SaveConf", "SaveConf", Save);
    v("SaveKeyData", "SaveKeyData", SaveKey);
    v("NotificationParameters", "NotificationParameters", Notifications);
  }
};

}  // namespace

std::filesystem::path AssetsFolder() {
  // A variable that is set but empty counts as unset and falls through to the source tree's
  // folder.
  if (const char* env = std::getenv("PALMARES_ASSETS"); env && *env) return env;
  return std::filesystem::path(PALMARES_SOURCE_DIR) / "assets";
}

std::filesystem::path AppConfigPath() { return AssetsFolder() / "config" / "app.json"; }

bool ParseAppConfig(std::string_view text, AppConfig& out, std::string* error) {
  std::string reason;
  auto file = engine::json::Read<AppFile>(text, &reason);
  // On failure out is left untouched, so the caller keeps the values it had.
  if (!file) {
    if (error) *error = "app.json: " + reason;
    return false;
  }
  *out.Url = file->Url;
  *out.DataLoader = file->DataLoader;
  auto& save = *out.Save;
  save.default_SaveFileName = file->Save.default_SaveFileName;
  save.fileNameExtensions = file->Save.fileNameExtensions;
  save.standaloneSaveFolder = static_cast<Root::Modules::Save::SpecialFolder>(file->Save.standaloneSaveFolder);
  save.standaloneSavePath = file->Save.standaloneSavePath;
  save.encryptsData = file->Save.encryptsData;
  save.encryptionPassword = file->Save.encryptionPassword;
  // The location is File whatever number the section holds.
  save.saveLocation = Root::Modules::Save::StoreLocation::File;
  *out.SaveKey = file->SaveKey;
  *out.Notifications = file->Notifications;
  return true;
}

bool LoadAppConfig(const std::filesystem::path& file, AppConfig& out, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + file.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseAppConfig(text.str(), out, error);
}

void ApplyServerOverride(AppConfig& config, std::string serverUrl) {
  if (serverUrl.empty()) return;
  // Paths are appended directly to the address, so it has to end with a slash.
  if (serverUrl.back() != '/') serverUrl += '/';
  UrlData& url = *config.Url;
  std::string mediaPath = "media/";
  // Keeps the media folder's place relative to the server. With jsonUrl "J/" and mediaUrl
  // "J/img/", the remainder is "img/", and the override "S" gives "S/" and "S/img/". A media
  // address outside jsonUrl falls back to "media/".
  if (url.mediaUrl.starts_with(url.jsonUrl)) mediaPath = url.mediaUrl.substr(url.jsonUrl.size());
  // Has to run before jsonUrl is overwritten, since it compares with the old value. A reachability
  // address that was configured separately is kept.
  if (config.DataLoader->reachabilityUrl == url.jsonUrl) config.DataLoader->reachabilityUrl = serverUrl;
  url.jsonUrl = serverUrl;
  url.mediaUrl = serverUrl + mediaPath;
}

std::optional<std::string> ServerOverride(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A trailing --server without a value is passed over, leaving the environment variable to
    // decide.
    if (arg == "--server" && i + 1 < argc) return std::string(argv[i + 1]);
    // 9 is the length of "--server=", so "--server=S" yields "S". The first matching argument wins
    // over later ones and over the environment.
    if (arg.starts_with("--server=")) return std::string(arg.substr(9));
  }
  if (const char* env = std::getenv("PALMARES_SERVER"); env && *env) return std::string(env);
  return std::nullopt;
}

void CompleteAppConfig(AppConfig& config) {
  // Works before or after ApplyServerOverride: run first, the copied address equals jsonUrl and
  // moves with it; run second, it copies the overridden one.
  if (config.DataLoader->reachabilityUrl.empty()) config.DataLoader->reachabilityUrl = config.Url->jsonUrl;
  // A non-empty variable replaces the password read from the file.
  if (const char* env = std::getenv("PALMARES_SAVE_PASSWORD"); env && *env) config.Save->encryptionPassword = env;
}
