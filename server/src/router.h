// Dispatches requests to handlers by method and endpoint path (paths come from UrlData),
// answers injected faults, and checks the session token.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/src/call.h"

namespace palmares::server {

using Handler = std::function<void(Call&)>;

class Router {
 public:
  Router(Database& db, const UrlPaths& urls, std::string fallbackAuthority);

  // `key` is a UrlData key; `pattern` is what follows its path, "" or e.g. "{id}/accept/".
  // A route whose key the configuration lacks is skipped.
  void Add(const std::string& method, const std::string& key, const std::string& pattern, Handler handler,
           bool needsToken = true);
  // `path` is an endpoint path ("api/jobs/") or a UrlData key ("jobs"); status < 100 clears it.
  void SetFault(const std::string& path, int status);
  void Handle(const std::string& method, const httplib::Request& req, httplib::Response& res);

  ServerState* state = nullptr;

 private:
  struct Route {
    std::string method;
    std::string prefix;                 // "/api/battles/"
    std::vector<std::string> segments;  // {"{id}", "accept"}
    Handler handler;
    bool needsToken;
  };
  bool Matches(const Route& route, const std::string& path, std::vector<std::string>& args) const;
  bool Authenticate(Call& call) const;

  Database& db_;
  const UrlPaths& urls_;
  std::string fallbackAuthority_;
  std::vector<Route> routes_;  // longest prefix first
  std::mutex faultsMutex_;
  std::map<std::string, int> faults_;  // full path "/api/jobs/" -> status
  std::mutex dbMutex_;                 // one SQLite connection, one request at a time
};

}  // namespace palmares::server
