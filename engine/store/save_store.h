#pragma once
// Key-value save store: booleans, integers and strings per key, per file, in
// one folder. Usage:
//   engine::store::SaveStore store(folder, {engine::store::Encryption::Aes, password});
//   if (auto s = store.Save("settings_music", true, "saves.dat"); !s) Log::Error(s.error);
//   bool music = store.Load("settings_music", false, "saves.dat").value;
//
// Rules:
// - Every operation reads the file afresh; nothing is cached but derived keys.
// - Every write replaces the whole file atomically (see atomic_file.h); a
//   failed write leaves the old file as it was.
// - An absent file or key is not a failure: Load gives the default, HasKey false.
// - A file that is damaged, truncated, or sealed with another password (or
//   with encryption settings that differ) is read as empty. The store itself
//   reports it once per state of the file, as an error line naming the file,
//   and the operation succeeds. Reading never rewrites it; the next Save
//   replaces it, after copying it to "<file>.corrupt" (the previous copy is
//   replaced) so a user's data is not lost to a bad password setting.
// - Any other failure (unusable folder, write error, file name with a "/",
//   stored kind different from the kind asked for) is returned in the
//   Status/Result and not logged, so the caller logs it at its own level.
// - A file name is a plain name: no "/", not "." or "..".
// - Only a regular file is read: a named pipe, a device or a folder in its place is a
//   failure at once, never a wait. A write that completes removes the temporary files
//   that earlier writes of the same file left when their process was killed.
// Not thread-safe: one store is used from the main loop.
#include <concepts>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/store/atomic_file.h"
#include "engine/store/store_result.h"
#include "engine/store/store_settings.h"
#include "engine/store/value.h"

namespace engine::store {

template <class T>
concept Storable = std::same_as<T, bool> || std::integral<T> || std::convertible_to<const T&, std::string_view>;
template <class T>
concept Loadable = std::same_as<T, bool> || std::integral<T> || std::same_as<T, std::string>;

class SaveStore {
 public:
  explicit SaveStore(std::filesystem::path folder, StoreSettings settings = {});

  const std::filesystem::path& Folder() const { return folder_; }
  const StoreSettings& Settings() const { return settings_; }
  std::filesystem::path PathOf(std::string_view file) const { return folder_ / std::string(file); }

  // Writes one value; the folder is created when missing. Integers are kept
  // as 64-bit; an unsigned value above INT64_MAX is refused.
  template <Storable T>
  Status Save(std::string_view key, const T& value, std::string_view file);
  Status SaveValue(std::string_view key, Value value, std::string_view file);

  // The stored value, or `defaultValue` when the key is absent (no error) or
  // on failure (error set). A stored kind other than T is a failure; so is an
  // integer that does not fit T.
  template <Loadable T>
  Result<T> Load(std::string_view key, T defaultValue, std::string_view file) const;
  Result<std::string> Load(std::string_view key, const char* defaultValue, std::string_view file) const;
  Result<std::optional<Value>> LoadValue(std::string_view key, std::string_view file) const;

  Result<bool> HasKey(std::string_view key, std::string_view file) const;
  Result<std::vector<std::string>> Keys(std::string_view file) const;

  // Removes one key; an absent key (or an unreadable file) writes nothing.
  Status DeleteEntry(std::string_view key, std::string_view file);
  // Removes the file and its ".corrupt" copy; an absent file is not a failure.
  Status DeleteFile(std::string_view file);
  // Removes the whole folder with everything in it.
  Status DeleteEverything();

  // Test hook passed to every atomic write.
  void SetWriteFailureHook(WriteFailureHook hook) { failAt_ = std::move(hook); }

 private:
  struct FileRead;
  FileRead Read(std::string_view file) const;
  Status Write(std::string_view file, const FileRead& before, const Entries& entries);
  Status CheckUsable(std::string_view file) const;
  void ReportDamage(const std::filesystem::path& path, const std::string& reason) const;
  void RemoveStaleTemporaries(std::string_view file) const;

  template <class T>
  static Result<T> Convert(const Value& stored, std::string_view key, std::string_view file, T defaultValue);

  std::filesystem::path folder_;
  StoreSettings settings_;
  WriteFailureHook failAt_;
  // Damaged files already reported, with the size and time they had then.
  mutable std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> reported_;
};

std::string KindMismatch(std::string_view key, std::string_view file, const Value& stored, const char* wanted);

template <Storable T>
Status SaveStore::Save(std::string_view key, const T& value, std::string_view file) {
  if constexpr (std::is_same_v<T, bool>) {
    return SaveValue(key, Value(value), file);
  } else if constexpr (std::is_integral_v<T>) {
    if (!std::in_range<int64_t>(value)) return Status::Failure("integer too large for the save store");
    return SaveValue(key, Value(static_cast<int64_t>(value)), file);
  } else {
    return SaveValue(key, Value(std::string(std::string_view(value))), file);
  }
}

template <Loadable T>
Result<T> SaveStore::Load(std::string_view key, T defaultValue, std::string_view file) const {
  auto stored = LoadValue(key, file);
  if (!stored.Ok()) return {std::move(defaultValue), std::move(stored.error)};
  if (!stored.value) return {std::move(defaultValue), {}};
  return Convert<T>(*stored.value, key, file, std::move(defaultValue));
}

template <class T>
Result<T> SaveStore::Convert(const Value& stored, std::string_view key, std::string_view file, T defaultValue) {
  if constexpr (std::is_same_v<T, bool>) {
    if (auto* b = std::get_if<bool>(&stored)) return {*b, {}};
    return {defaultValue, KindMismatch(key, file, stored, "a boolean")};
  } else if constexpr (std::is_integral_v<T>) {
    auto* i = std::get_if<int64_t>(&stored);
    if (!i) return {defaultValue, KindMismatch(key, file, stored, "an integer")};
    if (!std::in_range<T>(*i)) return {defaultValue, KindMismatch(key, file, stored, "a smaller integer")};
    return {static_cast<T>(*i), {}};
  } else {
    auto* s = std::get_if<std::string>(&stored);
    if (!s) return {std::move(defaultValue), KindMismatch(key, file, stored, "a string")};
    return {*s, {}};
  }
}

}  // namespace engine::store
