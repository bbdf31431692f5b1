/*
 * Declares the save settings and the service that reads and writes typed values by key. Save and
 * Load work with any extension setting, while SaveObject and LoadObject refuse to run when the
 * extension is empty. All four turn an optional file name into a full one through
 * GetFileSave_Name, and the loading calls ask HasKey before they touch the store.
 */
#pragma once
// The local key-value save store of the session token and the user's settings.
// Every failure is logged here (error level for writes, warning level for reads and
// deletions) and never passed on: callers get the default, false or nothing.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "client/core/global_singleton.h"
#include "engine/store/save_store.h"

namespace Root::Modules::Save {

enum class StoreLocation { File = 0 };
// StandaloneSavePath maps these to Documents, .config and .local/share under the home folder.
enum class SpecialFolder { MyDocuments = 0, ApplicationData, LocalApplicationData };

// Configuration asset (read, never written, by the code).
struct SaveConf {
  std::string default_SaveFileName = "saves";
  // Appended to file names as it stands, so it must bring its own dot. Empty switches SaveObject
  // and LoadObject off.
  std::string fileNameExtensions;
  SpecialFolder standaloneSaveFolder = SpecialFolder::MyDocuments;
  std::string standaloneSavePath;
  bool encryptsData = false;
  std::optional<std::string> encryptionPassword;
  StoreLocation saveLocation = StoreLocation::File;

  const std::string& Default_SaveFileName() const { return default_SaveFileName; }
  const std::string& FileNameExtensions() const { return fileNameExtensions; }
  bool EncryptsData() const { return encryptsData; }
  const std::optional<std::string>& EncryptionPassword() const { return encryptionPassword; }
  StoreLocation SaveLocation() const { return saveLocation; }
  // Special folder + "/" + standaloneSavePath, or + company + "/" + product when empty.
  std::string StandaloneSavePath() const;
};

class SaveModule : public Root::DesignPatterns::GlobalSingleton<SaveModule> {
  ENGINE_COMPONENT(SaveModule)
 public:
  static std::string FullTypeName() { return "Root.Modules.Save.SaveModule"; }

  // Configured field.
  std::shared_ptr<const SaveConf> saveConf;

  // Set saveConf before this runs: the settings are copied here, and creation already triggers it
  // through OnCreate.
  void Init() override;

  template <class T> void Save(const std::string& _key, const T& _param, const std::string& _saveFile = "");
  template <class T> T Load(const std::string& _key, T _defaultValue, const std::string& _saveFile = "");
  // Lets a text literal serve as the default; the template alone would deduce T as const char*.
  // The default must not be null.
  std::string Load(const std::string& _key, const char* _defaultValue, const std::string& _saveFile = "") {
    return Load<std::string>(_key, std::string(_defaultValue), _saveFile);
  }
  template <class T> void SaveObject(const std::string& _key, const T& _param, const std::string& _saveFile = "");
  // None (not the default) when the extension setting is empty.
  template <class T>
  std::optional<T> LoadObject(const std::string& _key, T _defaultValue, const std::string& _saveFile = "");
  bool HasKey(const std::string& _key, const std::string& _saveFile = "");
  void DeleteEntry(const std::string& _key, const std::string& _saveFile = "");
  void DeleteFile(const std::string& _saveFileName = "");
  void DeleteEverything();
  std::string GetFileSave_Name(const std::string& _saveFile = "") const;

  const std::filesystem::path& GlobalSavePath() const { return globalSavePath; }
  bool Usable() const { return store_ != nullptr; }

 private:
  // Copies taken by Init. File names are built from them, while the extension check of SaveObject
  // and LoadObject reads saveConf at each call.
  std::string default_SaveFileName;
  std::string fileNameExtensions;
  engine::store::StoreSettings storeSettings;
  std::filesystem::path globalSavePath;
  // Null until Init succeeds, and again after an Init that threw.
  std::shared_ptr<engine::store::SaveStore> store_;
};

template <class T>
void SaveModule::Save(const std::string& _key, const T& _param, const std::string& _saveFile) {
  if (!store_) {
    engine::Log::Error("Save store unusable: no SaveConf");
    return;
  }
  auto status = store_->Save(_key, _param, GetFileSave_Name(_saveFile));
  if (!status) engine::Log::Error(status.error);
}

template <class T>
T SaveModule::Load(const std::string& _key, T _defaultValue, const std::string& _saveFile) {
  // Also covers a null store_, for which HasKey answers false, so the next line can dereference
  // it.
  if (!HasKey(_key, _saveFile)) return _defaultValue;
  auto result = store_->Load(_key, _defaultValue, GetFileSave_Name(_saveFile));
  if (!result) {
    engine::Log::Warning(result.error);
    return _defaultValue;
  }
  return result.value;
}

template <class T>
void SaveModule::SaveObject(const std::string& _key, const T& _param, const std::string& _saveFile) {
  if (!saveConf || saveConf->fileNameExtensions.empty()) {
    engine::Log::Warning("Can't save this object, you need to enable save extensions on saveConf asset");
    return;
  }
  Save(_key, _param, _saveFile);
}

// Three outcomes: none when extensions are off, the default when the key is missing or reading
// fails, otherwise the stored value. A caller that needs to tell a default from a stored value has
// to call HasKey itself.
template <class T>
std::optional<T> SaveModule::LoadObject(const std::string& _key, T _defaultValue, const std::string& _saveFile) {
  if (!saveConf || saveConf->fileNameExtensions.empty()) {
    engine::Log::Warning("Can't load this object, you need to enable save extensions on saveConf asset");
    return std::nullopt;
  }
  if (!HasKey(_key, _saveFile)) {
    // Load stays silent in this case; here a missing key is logged.
    engine::Log::Warning("Key does not exist");
    return _defaultValue;
  }
  auto result = store_->Load(_key, _defaultValue, GetFileSave_Name(_saveFile));
  if (!result) {
    engine::Log::Warning(result.error);
    return _defaultValue;
  }
  return result.value;
}

}  // namespace Root::Modules::Save
