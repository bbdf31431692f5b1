#pragma once
// The benches' reference server: the demo organisation on a free loopback port, with the
// demo pictures when given a media folder; and a guard silencing stderr (the server logs a
// line per request) while child processes run.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "server/src/seed.h"
#include "server/src/server.h"

namespace bench {

// Null, after saying why on stderr (prefixed with `who`), when it cannot open or listen.
inline std::unique_ptr<palmares::server::Server> StartDemoServer(const char* who, const std::string& mediaDir) {
  palmares::server::Options options;
  options.port = 0;
  options.mediaDir = mediaDir;
  auto server = std::make_unique<palmares::server::Server>(options);
  std::string error;
  if (!server->Open(error)) {
    std::fprintf(stderr, "%s: %s\n", who, error.c_str());
    return nullptr;
  }
  palmares::server::SeedOrganisation(server->Db(), palmares::server::DemoSeedOptions());
  if (!server->Start(error)) {
    std::fprintf(stderr, "%s: %s\n", who, error.c_str());
    return nullptr;
  }
  return server;
}

// stderr goes to /dev/null for the guard's lifetime.
class SilencedStderr {
 public:
  SilencedStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    devNull_ = open("/dev/null", O_WRONLY);
    if (devNull_ >= 0) dup2(devNull_, STDERR_FILENO);
  }
  ~SilencedStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
    if (devNull_ >= 0) close(devNull_);
  }
  SilencedStderr(const SilencedStderr&) = delete;
  SilencedStderr& operator=(const SilencedStderr&) = delete;

 private:
  int saved_ = -1, devNull_ = -1;
};

}  // namespace bench
