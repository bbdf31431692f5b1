#pragma once
// Opening an address in the user's browser or mail program. Only http,
// https and mailto addresses are opened; the address is handed to
// "xdg-open" as one argument of an argument vector (posix_spawnp), never
// through a shell, so no character in it is interpreted.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::device {

enum class OpenUrlResult { Opened, Refused, Failed };

// Starts a program: argv[0] is looked up in PATH. True when it started.
using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

// Tests install a recording spawner; an empty one restores posix_spawnp.
void SetSpawner(Spawner spawner);

// An http/https address with a host, or a mailto address, made of visible
// characters (no spaces or control characters).
bool IsOpenableAddress(std::string_view address);

// Refused addresses and start failures are logged as warnings (without the
// address, which may carry personal data).
OpenUrlResult OpenUrl(std::string_view address);

}  // namespace engine::device
