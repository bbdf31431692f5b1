/*
 * Brings the server up in a fixed order, open, seed, then start, so that no request can meet a
 * database that is not yet seeded.
 */
#include "tests/support/seeded_server.h"

#include <stdexcept>
#include <string>

namespace testsupport {

std::unique_ptr<palmares::server::Server> StartSeededServer(palmares::server::SeedOptions seed, const std::string& mediaDir) {
  palmares::server::Options options;
  options.port = 0;
  options.mediaDir = mediaDir;
  options.passwordIterations = 1000;
  // Overrides the caller's value so that seeding uses the same low count.
  seed.passwordIterations = options.passwordIterations;
  auto server = std::make_unique<palmares::server::Server>(options);
  std::string error;
  if (!server->Open(error)) throw std::runtime_error("reference server: " + error);
  palmares::server::SeedOrganisation(server->Db(), seed);
  if (!server->Start(error)) throw std::runtime_error("reference server: " + error);
  return server;
}

}  // namespace testsupport
