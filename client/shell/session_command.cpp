/*
 * Runs a login and data load from the command line, without any screen. Arguments, password and
 * configuration are settled first, then the services are installed with the finished
 * configuration. The handler's callbacks record an outcome in local variables while a loop steps
 * frames, and the outcome picks the report and the exit code. The code is 0 for loaded data or a
 * help request, 1 when the session fails or times out, and 2 for bad arguments or configuration.
 */
#include "client/shell/session_command.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "client/core/app_config.h"
#include "client/data/data_handler.h"
#include "client/shell/session_services.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/device/data_folder.h"
#include "engine/scene/loop.h"

namespace {

// An option that was not given stays nullopt, which differs from one given as empty: --password ""
// counts as a password and stops the search for another.
struct SessionArgs {
  std::optional<std::string> server;
  std::optional<std::string> user;
  std::optional<std::string> password;
  std::optional<std::string> dataDir;
  bool verbose = false;
};

const char* kUsage =
    "usage: palmares session [--server URL] [--user U [--password P]] [--data-dir DIR] [--verbose]\n";

// argv[0] is the program, argv[1] "session".
bool ParseArgs(int argc, char** argv, SessionArgs& out, std::string& error) {
  // Returns false both for a mistake and for --help; an empty error tells the caller it was help.
  // When an option is repeated, the last value wins.
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Takes the next argument whatever it looks like and moves i past it: "--user --verbose" makes
    // "--verbose" the user name.
    auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (arg == "--server") {
      if (!value(out.server)) return false;
    } else if (arg == "--user") {
      if (!value(out.user)) return false;
    } else if (arg == "--password") {
      if (!value(out.password)) return false;
    } else if (arg == "--data-dir") {
      if (!value(out.dataDir)) return false;
    } else if (arg == "--help" || arg == "-h") {
      error.clear();
      return false;
    } else if (arg == "--verbose") {
      out.verbose = true;
    } else {
      error = "unknown argument " + std::string(arg);
      return false;
    }
  }
  return true;
}

// Tells a list that is absent ("none") from one that is present but empty ("0").
std::string Count(const auto& list) { return list ? std::to_string(list->size()) : std::string("none"); }

void PrintLoaded(DataHandler& handler) {
  auto& data = handler.GameData();
  std::cout << "centres: " << Count(data.CenterList) << "\n"
            << "gauges: " << Count(data.GaugeList) << "\n"
            << "jobs: " << Count(data.JobList) << "\n"
            << "teams: " << Count(data.TeamList) << "\n"
            << "units: " << Count(data.UnitList) << "\n";
  if (data.Me)
    std::cout << "player: " << data.Me->Pseudo.value_or("") << "\n"
              << "role: " << data.Me->Role << "\n";
  else
    std::cout << "player: none\n";
}

}  // namespace

int RunSessionCommand(int argc, char** argv) {
  SessionArgs args;
  std::string error;
  if (!ParseArgs(argc, argv, args, error)) {
    if (error.empty()) {
      std::cout << kUsage;
      return 0;
    }
    std::cerr << "palmares session: " << error << "\n" << kUsage;
    return 2;
  }
  // The password comes from the option, else from a non-empty environment variable, else from one
  // line of standard input. It is only looked for when a user is given, as the stored token needs
  // none.
  if (args.user && !args.password) {
    if (const char* env = std::getenv("PALMARES_PASSWORD"); env && *env) {
      args.password = env;
    } else {
      std::string line;
      std::getline(std::cin, line);
      args.password = line;
    }
  }
  engine::Log::SetConsoleMinLevel(args.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);

  AppConfig config;
  if (!LoadAppConfig(AppConfigPath(), config, &error)) {
    std::cerr << "palmares session: " << error << "\n";
    return 2;
  }
  // The order counts: the configuration is completed, then a server override is applied, --server
  // before the one ServerOverride finds, and only then do the services receive it.
  CompleteAppConfig(config);
  if (args.server)
    ApplyServerOverride(config, *args.server);
  else if (auto server = ServerOverride(0, nullptr))
    ApplyServerOverride(config, *server);
  // Set before the services are installed, so that they start with the chosen folder.
  if (args.dataDir) engine::device::SetDataFolder(*args.dataDir);

  engine::Loop loop;
  InstallSessionServices(config);
  DataHandler* handler = DataHandler::Instance();
  if (!handler) {
    std::cerr << "palmares session: the data services could not start\n";
    return 1;
  }
  std::cout << "server: " << config.Url->jsonUrl << "\n";

  enum class Outcome { Pending, Loaded, LoadError, AuthFailed };
  Outcome outcome = Outcome::Pending;
  int errorType = -1;
  std::optional<HttpResponse> authResponse;
  bool authAnswered = false;
  handler->OnAllDataLoaded.Connect([&] { outcome = Outcome::Loaded; });
  handler->OnLoadDataError.Connect([&](int type) {
    outcome = Outcome::LoadError;
    errorType = type;
  });

  if (args.user) {
    std::cout << "login: " << *args.user << "\n";
    // Any call of this callback counts as a failed login; success arrives through OnAllDataLoaded
    // instead. The response is copied because it is printed after the loop, when the pointer may
    // no longer hold.
    handler->Login_AutoLoad(*args.user, *args.password, [&](HttpResponse* response) {
      outcome = Outcome::AuthFailed;
      authAnswered = response != nullptr;
      if (response) authResponse = *response;
    });
  } else {
    std::cout << "automatic login from the stored token\n";
    handler->AutoLogin_AutoLoad();
  }

  // Frames on the real clock until an outcome; every request has its own time-outs, so
  // this limit only guards against a loop that never ends.
  engine::RealClock clock;
  // The steady clock keeps the limit right even if the system time is changed meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  while (outcome == Outcome::Pending && std::chrono::steady_clock::now() < deadline) {
    loop.Frame(clock.Step());
    // A short pause between frames, so that waiting does not keep a processor core busy.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  switch (outcome) {
    case Outcome::Loaded:
      std::cout << "event: OnAllDataLoaded\n";
      PrintLoaded(*handler);
      return 0;
    case Outcome::LoadError:
      std::cout << "event: OnLoadDataError(" << errorType << ")\n";
      // With no stored token there is no failed answer to list, so the hint replaces the failure
      // report and the counts.
      if (errorType == static_cast<int>(e_ErrorType::EmptyToken)) {
        std::cout << "no stored token: log in with --user\n";
        return 1;
      }
      // The list is present when the server's answers failed, and absent when a request got none.
      if (const auto& failures = handler->LastLoadFailures()) {
        for (const auto& r : *failures) {
          if (r.IsSuccess())  // the body did not read: status and reason only, not the whole body
            std::cout << "failed: " << r.statusCode << " " << r.reasonPhrase << " : the answer does not read\n";
          else
            std::cout << "failed: " << DataHandler::ResponseText(&r) << "\n";
        }
      } else {
        std::cout << "failed: a request got no answer\n";
      }
      // Printed after a failure too, to show what the handler holds; absent lists read "none".
      PrintLoaded(*handler);
      return 1;
    case Outcome::AuthFailed:
      if (authAnswered)
        std::cout << "authentication failed: " << DataHandler::ResponseText(&*authResponse) << "\n";
      else
        std::cout << "authentication failed: no answer from the server\n";
      return 1;
    // Only the time limit leaves the outcome pending, and that case goes on to the message below.
    case Outcome::Pending: break;
  }
  std::cout << "no outcome within the time limit\n";
  return 1;
}
