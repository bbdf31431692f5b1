/*
 * Prepares the save store from the configuration and passes each key or file operation on to it.
 * Init must have run with a saveConf first; until then store_ is null and every operation here
 * returns at once without logging. Store errors end here as log lines, so a false from HasKey can
 * mean a missing key, a failed read or no store.
 */
#include "client/core/save_module.h"

#include <cstdlib>

#include "engine/device/data_folder.h"

namespace Root::Modules::Save {

// With HOME=/home/u, ApplicationData and standaloneSavePath "x" this gives /home/u/.config/x.
// Without HOME the path is relative to the working directory.
std::string SaveConf::StandaloneSavePath() const {
  const char* home = std::getenv("HOME");
  std::string base = home ? home : ".";
  switch (standaloneSaveFolder) {
    case SpecialFolder::MyDocuments: base += "/Documents"; break;
    case SpecialFolder::ApplicationData: base += "/.config"; break;
    case SpecialFolder::LocalApplicationData: base += "/.local/share"; break;
  }
  if (!standaloneSavePath.empty()) return base + "/" + standaloneSavePath;
  return base + "/Palmares/Palmares";
}

void SaveModule::Init() {
  // Registers the service and marks it initialised, so Instance() does not call Init again even
  // when saveConf is null.
  GlobalSingleton::Init();
  if (!saveConf) return;
  try {
    default_SaveFileName = saveConf->default_SaveFileName;
    fileNameExtensions = saveConf->fileNameExtensions;
    storeSettings = {};
    storeSettings.encryption = saveConf->encryptsData ? engine::store::Encryption::Aes : engine::store::Encryption::None;
    storeSettings.password = saveConf->encryptionPassword.value_or("");
    globalSavePath = engine::device::DataFolder();
    std::string folderError;
    // A folder error is only logged; the store is still built.
    if (!engine::device::EnsureDataFolder(&folderError)) engine::Log::Error(folderError);
    store_ = std::make_shared<engine::store::SaveStore>(globalSavePath, storeSettings);
    engine::Log::Info("Save folder : " + globalSavePath.string());
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    store_.reset();
  }
}

std::string SaveModule::GetFileSave_Name(const std::string& _saveFile) const {
  // The extension is always appended: with ".dat", "a" gives "a.dat" but "a.dat" gives
  // "a.dat.dat".
  return (_saveFile.empty() ? default_SaveFileName : _saveFile) + fileNameExtensions;
}

bool SaveModule::HasKey(const std::string& _key, const std::string& _saveFile) {
  if (!store_) return false;
  auto result = store_->HasKey(_key, GetFileSave_Name(_saveFile));
  if (!result) {
    engine::Log::Warning(result.error);
    return false;
  }
  return result.value;
}

void SaveModule::DeleteEntry(const std::string& _key, const std::string& _saveFile) {
  if (!store_) return;
  if (auto s = store_->DeleteEntry(_key, GetFileSave_Name(_saveFile)); !s) engine::Log::Warning(s.error);
}

void SaveModule::DeleteFile(const std::string& _saveFileName) {
  if (!store_) return;
  if (auto s = store_->DeleteFile(GetFileSave_Name(_saveFileName)); !s) engine::Log::Warning(s.error);
}

void SaveModule::DeleteEverything() {
  if (!store_) return;
  if (auto s = store_->DeleteEverything(); !s) engine::Log::Warning(s.error);
}

}  // namespace Root::Modules::Save
