#pragma once
// The app's persistent data folder: $XDG_DATA_HOME/palmares when that
// variable holds an absolute path, else ~/.local/share/palmares. The --data-dir
// flag and tests replace it with SetDataFolder. Main loop only.
#include <filesystem>
#include <string>

namespace engine::device {

std::filesystem::path DataFolder();
// An empty path returns to the default.
void SetDataFolder(std::filesystem::path folder);
// The default for the given environment values; `home` is $HOME (the
// password database is asked when it is unset).
std::filesystem::path DefaultDataFolder(const char* xdgDataHome, const char* home);
// Creates the folder when missing; a folder it creates is private to the
// user (0700), since it holds the session store. False with the reason.
bool EnsureDataFolder(std::string* error = nullptr);

}  // namespace engine::device
