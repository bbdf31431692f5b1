/*
 * Keeps typed values in save files under one folder, where a change to an entry is a full read, an
 * edit in memory and a full rewrite. Read checks the name and settings, loads the bytes and
 * decodes them; Write takes that result back, because it carries the salt to reuse and whether the
 * old content was damaged. The two deletion calls for a file and for the folder work on the disk
 * directly, without decoding. The record of damage already reported is shared: failed decodes add
 * to it, and successful reads, writes and deletions clear it.
 */
#include "engine/store/save_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/store/file_format.h"

namespace engine::store {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCorruptSuffix = ".corrupt";

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Reads a whole file. ENOENT is reported as `missing`, anything else as an error. Opened
// without blocking, so that a named pipe or a device in the file's place is refused at
// once (by the regular-file check) instead of waiting forever for a writer.
bool ReadBytes(const fs::path& path, std::string& bytes, bool& missing, std::string& error) {
  missing = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) {
      // A missing folder gives ENOENT too, so a store whose folder has not been created yet simply
      // has no files.
      missing = true;
      return true;
    }
    error = "cannot open save file " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // The type is checked on the open descriptor, not the path, so the file examined is the one that
  // gets read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "save file " + path.string() + " is not a regular file";
    return false;
  }
  bytes.clear();
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal can interrupt the read before any data arrives; that is a retry, not a failure.
      if (errno == EINTR) continue;
      error = "cannot read save file " + path.string() + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace

// Three outcomes matter to callers: `error` set means stop, `damaged` means go on with no entries,
// and neither means the content is good. A missing file leaves every field at its default, so it
// looks like an empty one.
struct SaveStore::FileRead {
  Entries entries;
  std::string error;                 // the operation fails with this
  bool damaged = false;              // unreadable content, read as empty
  std::optional<crypto::Salt> salt;  // of a readable encrypted file
};

std::string KindMismatch(std::string_view key, std::string_view file, const Value& stored, const char* wanted) {
  return "key " + Quoted(key) + " in save file " + Quoted(file) + " holds " + ValueKindName(stored) + ", not " +
         wanted;
}

SaveStore::SaveStore(fs::path folder, StoreSettings settings)
    : folder_(std::move(folder)), settings_(std::move(settings)) {}

Status SaveStore::CheckUsable(std::string_view file) const {
  // Without a slash or a dot name the path stays directly inside the folder. A zero byte is
  // refused because it would end the name early in the C calls.
  if (file.empty() || file == "." || file == ".." || file.find('/') != std::string_view::npos ||
      file.find('\0') != std::string_view::npos) {
    return Status::Failure("invalid save file name " + Quoted(file));
  }
  if (settings_.encryption == Encryption::Aes && settings_.password.empty()) {
    return Status::Failure("save encryption is on but no password is configured");
  }
  return {};
}

// Size and modification time together identify a state of the file. Repeated reads of the same
// damaged bytes log once, and a change to either value logs again. Both queries use the error_code
// form, so a file that vanishes meanwhile does not throw.
void SaveStore::ReportDamage(const fs::path& path, const std::string& reason) const {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  auto time = fs::last_write_time(path, ec);
  auto state = std::make_pair(size, time);
  auto it = reported_.find(path.string());
  if (it != reported_.end() && it->second == state) return;
  reported_[path.string()] = state;
  Log::Error("[SaveStore] Save file " + path.string() + " is unreadable (" + reason +
             "); it reads as empty and is kept until the next save");
}

SaveStore::FileRead SaveStore::Read(std::string_view file) const {
  FileRead out;
  if (auto usable = CheckUsable(file); !usable) {
    out.error = std::move(usable.error);
    return out;
  }
  fs::path path = PathOf(file);
  std::string bytes;
  bool missing = false;
  if (!ReadBytes(path, bytes, missing, out.error)) return out;
  if (missing) return out;
  DecodedFile decoded = DecodeFile(bytes, settings_);
  if (!decoded.damage.empty()) {
    out.damaged = true;
    ReportDamage(path, decoded.damage);
    return out;
  }
  // Once the file is readable its record goes, so later damage is reported even if size and time
  // match the old report.
  reported_.erase(path.string());
  out.entries = std::move(decoded.entries);
  out.salt = decoded.salt;
  return out;
}

// `before` must come from a Read of the same file. Encoding happens first, so a value that cannot
// be encoded fails before the disk is touched.
Status SaveStore::Write(std::string_view file, const FileRead& before, const Entries& entries) {
  std::string bytes;
  std::string error;
  if (!EncodeFile(entries, settings_, before.salt, bytes, error)) {
    return Status::Failure("cannot encode save file " + Quoted(file) + ": " + error);
  }
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return Status::Failure("cannot create save folder " + folder_.string() + ": " + ec.message());

  fs::path path = PathOf(file);
  if (before.damaged) {
    fs::path aside = path;
    aside += kCorruptSuffix;
    // A copy, not a rename: if the write below fails, the original is still in place. A failed
    // copy is only a warning, and the save goes on.
    fs::copy_file(path, aside, fs::copy_options::overwrite_existing, ec);
    if (ec) Log::Warning("[SaveStore] Could not keep a copy of " + path.string() + ": " + ec.message());
  }
  // An empty string from the atomic write means success.
  if (auto failure = WriteFileAtomically(path, bytes, failAt_); !failure.empty()) {
    return Status::Failure("cannot write save file " + path.string() + ": " + failure);
  }
  reported_.erase(path.string());
  RemoveStaleTemporaries(file);
  return {};
}

// A process killed during a write leaves its temporary file behind. One store writes a
// file at a time from the main loop, so once a write of `file` is done no temporary of
// it is in progress: the others are leftovers.
void SaveStore::RemoveStaleTemporaries(std::string_view file) const {
  // For "saves.dat" the prefix is "saves.dat.tmp-". A name must also be longer than the prefix and
  // pass IsTemporaryFileName before it is removed.
  const std::string prefix = std::string(file) + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 && IsTemporaryFileName(name)) {
      std::error_code ignored;
      // The save has already succeeded here, so a leftover that cannot be removed does not turn it
      // into a failure.
      fs::remove(it->path(), ignored);
    }
  }
}

// An `error` stops here and leaves the file alone, but damaged content arrives as no entries, so
// the rewritten file then holds just this one key.
Status SaveStore::SaveValue(std::string_view key, Value value, std::string_view file) {
  FileRead current = Read(file);
  if (!current.error.empty()) return Status::Failure(std::move(current.error));
  current.entries.insert_or_assign(std::string(key), std::move(value));
  return Write(file, current, current.entries);
}

Result<std::string> SaveStore::Load(std::string_view key, const char* defaultValue, std::string_view file) const {
  // A string literal has type const char*, which Loadable does not accept, so it is turned into a
  // std::string here. A null default becomes an empty string.
  return Load<std::string>(key, std::string(defaultValue ? defaultValue : ""), file);
}

Result<std::optional<Value>> SaveStore::LoadValue(std::string_view key, std::string_view file) const {
  FileRead current = Read(file);
  if (!current.error.empty()) return {std::nullopt, std::move(current.error)};
  auto it = current.entries.find(key);
  // An absent key is nullopt with no error, which is how Load tells it from a failure.
  if (it == current.entries.end()) return {std::nullopt, {}};
  return {it->second, {}};
}

Result<bool> SaveStore::HasKey(std::string_view key, std::string_view file) const {
  FileRead current = Read(file);
  if (!current.error.empty()) return {false, std::move(current.error)};
  return {current.entries.find(key) != current.entries.end(), {}};
}

Result<std::vector<std::string>> SaveStore::Keys(std::string_view file) const {
  FileRead current = Read(file);
  Result<std::vector<std::string>> out;
  out.error = std::move(current.error);
  // After a failure there are no entries, so the list stays empty. Otherwise the keys come out in
  // the map's sorted order.
  for (const auto& [key, value] : current.entries) out.value.push_back(key);
  return out;
}

Status SaveStore::DeleteEntry(std::string_view key, std::string_view file) {
  FileRead current = Read(file);
  if (!current.error.empty()) return Status::Failure(std::move(current.error));
  auto it = current.entries.find(key);
  // Damaged content has no entries, so it ends here as well and the unreadable file is not
  // overwritten.
  if (it == current.entries.end()) return {};
  current.entries.erase(it);
  return Write(file, current, current.entries);
}

Status SaveStore::DeleteFile(std::string_view file) {
  if (auto usable = CheckUsable(file); !usable) return usable;
  fs::path path = PathOf(file);
  fs::path aside = path;
  aside += kCorruptSuffix;
  std::error_code ec;
  // Removing an absent file sets no error, so the ".corrupt" copy is still deleted when the main
  // file is already gone.
  fs::remove(path, ec);
  if (ec) return Status::Failure("cannot delete save file " + path.string() + ": " + ec.message());
  fs::remove(aside, ec);
  if (ec) return Status::Failure("cannot delete " + aside.string() + ": " + ec.message());
  reported_.erase(path.string());
  return {};
}

// There is no usability check, so this works even with encryption on and no password set.
Status SaveStore::DeleteEverything() {
  std::error_code ec;
  fs::remove_all(folder_, ec);
  if (ec) return Status::Failure("cannot delete save folder " + folder_.string() + ": " + ec.message());
  reported_.clear();
  return {};
}

}  // namespace engine::store
