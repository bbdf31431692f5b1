#pragma once
// The reference server in process for tests and benchmarks: one start, seeded, on an
// ephemeral loopback port.
#include <memory>
#include <string>

#include "server/src/server.h"

namespace testsupport {

// Opens an in-memory database, seeds it with `seed` (the fixture organisation by default: the
// demo accounts with the password "palmares") and starts serving on a free port of 127.0.0.1
// with fast password hashing. When it returns the port is bound and requests are answered;
// faults are set with SetFault at any time. Throws std::runtime_error when the server cannot
// open or listen. The server stops when the pointer is destroyed. With `mediaDir` it serves
// that folder under /media/ (the demo pictures drawn at build time).
std::unique_ptr<palmares::server::Server> StartSeededServer(
    palmares::server::SeedOptions seed = palmares::server::FixtureSeedOptions(), const std::string& mediaDir = "");

}  // namespace testsupport
