/*
 * Resolves the data folder anew on each call: the override if one is set, else a path built from
 * the environment. EnsureDataFolder then creates whatever DataFolder currently names.
 */
#include "engine/device/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace engine::device {
namespace fs = std::filesystem;

namespace {
fs::path& Override() {
  static fs::path path;
  return path;
}

std::string HomeFromPasswordDatabase() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no limit to report, so a fixed size stands in.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, so found must be tested too. pw_dir
  // points into buffer and is copied into the returned string before buffer is destroyed.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}
}  // namespace

fs::path DefaultDataFolder(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / "palmares";
  std::string base = home && *home ? std::string(home) : HomeFromPasswordDatabase();
  if (base.empty()) base = fs::temp_directory_path().string();  // no home at all: still somewhere writable
  return fs::path(base) / ".local" / "share" / "palmares";
}

fs::path DataFolder() {
  if (!Override().empty()) return Override();
  return DefaultDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

void SetDataFolder(fs::path folder) { Override() = std::move(folder); }

bool EnsureDataFolder(std::string* error) {
  fs::path folder = DataFolder();
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  // True only when a folder was really created, so permissions are set just on a new one.
  if (fs::create_directories(folder, ec)) {
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    ec.clear();
  }
  if (!fs::is_directory(folder)) {
    if (error) *error = "cannot create data folder " + folder.string() + (ec ? ": " + ec.message() : "");
    return false;
  }
  return true;
}

}  // namespace engine::device
