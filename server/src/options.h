// Settings of one server instance, from the command line or set by a test.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/src/crypto.h"

namespace palmares::server {

// A 200 whose body does not read, injected with --fault PATH=KIND: "garbage" (not JSON),
// "truncated" (the real answer cut in half) or "shape" (JSON of another shape: a string).
enum class BadBody { None, Garbage, Truncated, Shape };
// The kind named by a --fault value; nullopt for any other text.
std::optional<BadBody> ParseBadBody(const std::string& text);

struct Options {
  std::string host = "127.0.0.1";
  int port = 8765;  // 0 picks a free port
  std::string dbPath = ":memory:";
  std::string mediaDir;
  // The address clients reach this server at ("http://host:port", any path ignored); absolute
  // media addresses in answers are built from it. Empty: "http://" + host + ":" + port.
  std::string publicUrl;
  std::string configPath;  // empty: DefaultConfigPath()
  bool seed = false;
  std::string demoPassword = "palmares";
  // Endpoint path (as in UrlData, e.g. "api/jobs/") or UrlData key -> forced status.
  std::map<std::string, int> faults;
  // Endpoint path or UrlData key -> a 200 with a body that does not read.
  std::map<std::string, BadBody> bodyFaults;
  int passwordIterations = kDefaultPasswordIterations;
  int threads = 8;
  // Cap of the analytics collector, which takes posts without a session.
  int analyticsPerMinute = 600;
  // Held push polls at once (--max-push-connections); beyond it a poll is answered 503.
  int maxPushConnections = 1024;
  // The push channel's database; empty: beside dbPath (":memory:" stays in memory).
  std::string pushDbPath;
  // --games FILE: an odds file replacing the games' prizes and tables (games.h).
  std::string gamesFile;
  // --game-seed N: seeds the games' draws; absent, a random seed.
  std::optional<uint64_t> gameSeed;
  // --routes: print the route table and exit.
  bool printRoutes = false;
};

// Parses argv. Returns false with a message in `error` (or `wantsHelp`).
bool ParseCommandLine(int argc, char** argv, Options& options, std::string& error, bool& wantsHelp);
std::string UsageText();
// assets/config/app.json of the source tree compiled in, else next to the executable.
std::string DefaultConfigPath(const char* argv0 = nullptr);
// Options::pushDbPath, else dbPath + ".push" (in memory for an in-memory database).
std::string PushDbPath(const Options& options);

}  // namespace palmares::server
