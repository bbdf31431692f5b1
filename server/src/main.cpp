// palmares-server: the reference organisation server.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "server/src/api.h"
#include "server/src/server.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Each held push connection keeps a thread, and glibc gives every thread its own cache of freed
// chunks and spreads threads over up to eight arenas a core: with a thousand connections the
// resident size creeps up for many minutes while each thread fills its cache. The allocator
// reads its tunables only at start, so the server starts itself again, once, with the
// per-thread caches off and two arenas; a GLIBC_TUNABLES given by the caller is kept as it is.
void RestartWithBoundedAllocator(char** argv) {
  if (std::getenv("GLIBC_TUNABLES") != nullptr) return;
  if (::setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0:glibc.malloc.arena_max=2", 1) != 0) return;
  ::execv("/proc/self/exe", argv);
  ::unsetenv("GLIBC_TUNABLES");  // exec failed: run on with the defaults
}
}  // namespace

int main(int argc, char** argv) {
  RestartWithBoundedAllocator(argv);
  palmares::server::Options options;
  std::string error;
  bool help = false;
  if (!palmares::server::ParseCommandLine(argc, argv, options, error, help)) {
    if (help) {
      std::cout << palmares::server::UsageText();
      return 0;
    }
    std::cerr << "palmares-server: " << error << "\n" << palmares::server::UsageText();
    return 2;
  }
  if (options.configPath.empty()) options.configPath = palmares::server::DefaultConfigPath(argv[0]);
  if (options.printRoutes) {
    palmares::server::UrlPaths urls;
    if (!palmares::server::LoadUrlPaths(options.configPath, urls, error)) {
      std::cerr << "palmares-server: " << error << "\n";
      return 1;
    }
    std::cout << palmares::server::RoutesText(urls);
    return 0;
  }
  palmares::server::Server server(options);
  if (!server.Open(error) || !server.Start(error)) {
    std::cerr << "palmares-server: " << error << "\n";
    return 1;
  }
  // The first stdout line tells scripts and tests where to connect.
  std::cout << "palmares-server listening on " << server.BaseUrl() << std::endl;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!gStop) {
    struct timespec ts {0, 100'000'000};
    nanosleep(&ts, nullptr);
  }
  server.Stop();
  return 0;
}
