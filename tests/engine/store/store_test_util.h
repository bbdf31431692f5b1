/*
 * Gives the store tests a private folder, raw access to file bytes and quick encryption settings,
 * so that they can inspect or replace what a SaveStore wrote without going through it.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/store/save_store.h"

namespace storetest {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "palmares-store-XXXXXX").string();
    // mkdtemp writes the generated name over the six X characters, so it needs a writable buffer
    // ending in a null character.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    path_ = mkdtemp(name.data());
  }
  ~TempFolder() {
    // The error code overloads keep the destructor from throwing. Owner rights are restored first
    // because a folder without them could not be emptied.
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Directory iteration has no specified order, so tests could not compare lists without this.
  std::sort(names.begin(), names.end());
  return names;
}

// Few PBKDF2 rounds keep the suite fast; one test checks the real default.
inline engine::store::StoreSettings Aes(std::string password) {
  return {engine::store::Encryption::Aes, std::move(password), 1000};
}

}  // namespace storetest
