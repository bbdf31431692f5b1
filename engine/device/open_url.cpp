/*
 * Checks an address against a short list of schemes, then starts xdg-open through the installed
 * spawner or, without one, posix_spawnp. Opened means only that the program started; its exit
 * status is never looked at. Finished children are collected at the start of the next built-in
 * spawn, so the last one can remain unreaped until then.
 */
#include "engine/device/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

extern char** environ;

namespace engine::device {
namespace {

Spawner& Installed() {
  static Spawner spawner;
  return spawner;
}

// Children still to be reaped; xdg-open hands over to the browser and exits
// soon, so each call collects the ones that have finished.
std::vector<pid_t>& Children() {
  static std::vector<pid_t> children;
  return children;
}

void ReapFinished() {
  auto& children = Children();
  // With WNOHANG, waitpid returns 0 while the child still runs. Its pid (finished) or -1 (nothing
  // to wait for) both drop the entry.
  std::erase_if(children, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool SpawnProcess(const std::vector<std::string>& argv) {
  ReapFinished();
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // posix_spawnp finds the end of the arguments by this null. The pointers borrow from argv, which
  // outlives the call.
  args.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  Children().push_back(pid);
  return true;
}

std::string LowerScheme(std::string_view address) {
  auto colon = address.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(address.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

}  // namespace

void SetSpawner(Spawner spawner) { Installed() = std::move(spawner); }

bool IsOpenableAddress(std::string_view address) {
  if (std::any_of(address.begin(), address.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would be refused.
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
      })) {
    return false;
  }
  std::string scheme = LowerScheme(address);
  // The + 1 skips the colon. min keeps substr from throwing on an empty address, where the scheme
  // is empty as well.
  std::string_view rest = address.substr(std::min(address.size(), scheme.size() + 1));
  if (scheme == "http" || scheme == "https") {
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
  }
  if (scheme == "mailto") return !rest.empty();
  return false;
}

OpenUrlResult OpenUrl(std::string_view address) {
  if (!IsOpenableAddress(address)) {
    Log::Warning("[Device] OpenUrl refused an address that is not an http, https or mailto address");
    return OpenUrlResult::Refused;
  }
  std::vector<std::string> argv = {"xdg-open", std::string(address)};
  bool started = Installed() ? Installed()(argv) : SpawnProcess(argv);
  if (!started) {
    Log::Warning("[Device] OpenUrl could not start xdg-open");
    return OpenUrlResult::Failed;
  }
  return OpenUrlResult::Opened;
}

}  // namespace engine::device
