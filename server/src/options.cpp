/*
 * Turns the command line into an Options value and works out file paths left unset.
 * ParseCommandLine() walks the arguments once and stores each setting as it is read, so a repeated
 * single-value option keeps its last value and a failed parse leaves earlier settings changed.
 * DefaultConfigPath() and PushDbPath() are separate steps that parsing doesn't run.
 */
#include "palmares_source_dir.h"
#include "server/src/options.h"

#include <charconv>
#include <filesystem>

namespace palmares::server {

namespace {

bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // Both tests are needed: "80x" converts without error but stops before the end, while empty text
  // or a number too large for int sets ec.
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::optional<BadBody> ParseBadBody(const std::string& text) {
  if (text == "garbage") return BadBody::Garbage;
  if (text == "truncated") return BadBody::Truncated;
  if (text == "shape") return BadBody::Shape;
  return std::nullopt;
}

std::string UsageText() {
  return "usage: palmares-server [--host H] [--port P] [--db PATH] [--media-dir DIR] [--seed]\n"
         "                       [--public-url http://HOST:PORT]\n"
         "                       [--demo-password PW] [--fault PATH=STATUS|garbage|truncated|shape]...\n"
         "                       [--config app.json] [--threads N] [--routes]\n"
         "                       [--max-push-connections N (default 1024)]\n"
         "                       [--games ODDS.json] [--game-seed N]\n";
}

bool ParseCommandLine(int argc, char** argv, Options& options, std::string& error, bool& wantsHelp) {
  wantsHelp = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    // Kept apart from value so that "--media-dir=" means an empty value and doesn't take the next
    // argument.
    bool hasInline = false;
    if (arg.rfind("--", 0) == 0) {
      size_t eq = arg.find('=');
      // "--fault PATH=STATUS" keeps its own '='; only "--fault=PATH=STATUS" is inline.
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasInline = true;
      }
    }
    // Uses the text after '=' if there was one, else takes the next argument and moves i past it.
    // That argument is taken whatever it looks like: "--db --seed" makes "--seed" the database
    // path.
    auto next = [&](std::string& out) {
      if (hasInline) {
        out = value;
        return true;
      }
      if (i + 1 >= argc) {
        error = "missing value after " + arg;
        return false;
      }
      out = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      wantsHelp = true;
      return false;
    } else if (arg == "--seed") {
      options.seed = true;
    } else if (arg == "--routes") {
      options.printRoutes = true;
    } else if (arg == "--host") {
      if (!next(options.host)) return false;
    } else if (arg == "--max-push-connections") {
      std::string text;
      if (!next(text)) return false;
      if (!ParseInt(text, options.maxPushConnections) || options.maxPushConnections < 1 ||
          options.maxPushConnections > 100000) {
        error = "bad value for --max-push-connections: " + text;
        return false;
      }
    } else if (arg == "--port" || arg == "--threads") {
      std::string text;
      int number = 0;
      if (!next(text)) return false;
      // The two options share the parse but not the range: port 0 is accepted, whereas threads
      // start at 1.
      if (!ParseInt(text, number) || number < 0 || (arg == "--port" && number > 65535) ||
          (arg == "--threads" && number < 1)) {
        error = "bad value for " + arg + ": " + text;
        return false;
      }
      (arg == "--port" ? options.port : options.threads) = number;
    } else if (arg == "--db") {
      if (!next(options.dbPath)) return false;
    } else if (arg == "--media-dir") {
      if (!next(options.mediaDir)) return false;
    } else if (arg == "--public-url") {
      if (!next(options.publicUrl)) return false;
      if (options.publicUrl.rfind("http://", 0) != 0 && options.publicUrl.rfind("https://", 0) != 0) {
        error = "bad --public-url (expected http://HOST[:PORT] or https://...): " + options.publicUrl;
        return false;
      }
    } else if (arg == "--games") {
      if (!next(options.gamesFile)) return false;
    } else if (arg == "--game-seed") {
      std::string text;
      if (!next(text)) return false;
      uint64_t seed = 0;
      // ParseInt() stops at int, while a seed may use all 64 bits. from_chars takes no minus sign
      // for an unsigned type, so "-1" is refused.
      auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
      if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
        error = "bad value for --game-seed: " + text;
        return false;
      }
      options.gameSeed = seed;
    } else if (arg == "--config") {
      if (!next(options.configPath)) return false;
    } else if (arg == "--demo-password") {
      if (!next(options.demoPassword)) return false;
    } else if (arg == "--fault") {
      std::string fault;
      if (!next(fault)) return false;
      // The last '=' splits the text, so a path may hold one itself: "a=b=503" gives path "a=b"
      // and status 503.
      size_t eq = fault.rfind('=');
      int status = 0;
      const std::string kind = eq == std::string::npos ? std::string() : fault.substr(eq + 1);
      // Body kinds are tried before numbers. "=garbage" has an empty path, so it drops to the
      // check below and is refused.
      if (auto body = ParseBadBody(kind); body && eq > 0) {
        options.bodyFaults[fault.substr(0, eq)] = *body;
        continue;
      }
      if (eq == std::string::npos || eq == 0 || !ParseInt(kind, status) || status < 100 || status > 599) {
        error = "bad --fault (expected PATH=STATUS, or PATH=garbage, truncated or shape): " + fault;
        return false;
      }
      options.faults[fault.substr(0, eq)] = status;
    } else {
      error = "unknown option: " + arg;
      return false;
    }
  }
  return true;
}

std::string DefaultConfigPath(const char* argv0) {
  namespace fs = std::filesystem;
  // Given an error_code, these file system calls report failure through it instead of throwing, so
  // a place that can't be read just moves the search on.
  std::error_code ec;
#ifdef PALMARES_SOURCE_DIR
  fs::path source = fs::path(PALMARES_SOURCE_DIR) / "assets" / "config" / "app.json";
  if (fs::exists(source, ec)) return source.string();
#endif
  if (argv0) {
    // argv0 is read as a path: a bare program name found through PATH is looked up from the
    // working directory here.
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
    for (fs::path candidate : {exe / "app.json", exe / "assets" / "config" / "app.json"}) {
      if (fs::exists(candidate, ec)) return candidate.string();
    }
  }
  // Last resort, relative to the working directory and returned without checking that it exists.
  return "assets/config/app.json";
}

std::string PushDbPath(const Options& options) {
  if (!options.pushDbPath.empty()) return options.pushDbPath;
  // Without this, ":memory:" would turn into a file called ":memory:.push"; a real path such as
  // "data.db" gives "data.db.push".
  if (options.dbPath.empty() || options.dbPath == ":memory:") return ":memory:";
  return options.dbPath + ".push";
}

}  // namespace palmares::server
