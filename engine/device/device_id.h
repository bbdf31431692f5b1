#pragma once
// The device's identifier: a random UUID (version 4) created on first use
// and kept in the file "device_id" of the data folder. Chosen over
// /etc/machine-id because it identifies this installation for this user and
// reveals nothing about the machine; deleting the data folder (the app's
// "delete everything") also gives a new identifier.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::device {

// The identifier of the current data folder; read once per folder.
std::string DeviceId();

// Reads the identifier kept in `folder`, or creates and keeps a new one (a
// missing or malformed file is replaced). If it cannot be written, the new
// identifier is still returned and a warning is logged.
std::string LoadOrCreateDeviceId(const std::filesystem::path& folder);

std::string NewUuidV4();
bool IsUuid(std::string_view text);  // 8-4-4-4-12 lower-case hexadecimal

}  // namespace engine::device
