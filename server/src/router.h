// Dispatches requests to handlers by method and endpoint path (paths come from UrlData),
// answers injected faults, and checks the session token.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/src/call.h"
#include "server/src/options.h"

namespace palmares::server {

using Handler = std::function<void(Call&)>;

class Router {
 public:
  Router(Database& db, const UrlPaths& urls, std::string fallbackAuthority);

  // `key` is a UrlData key; `pattern` is what follows its path, "" or e.g. "{id}/accept/".
  // A route whose key the configuration lacks is skipped.
  void Add(const std::string& method, const std::string& key, const std::string& pattern, Handler handler,
           bool needsToken = true);
  // A route without a session whose handler takes Call::dbMutex itself, around its uses of
  // the database only, so that its slow part (a password hash) holds no lock.
  void AddUnlocked(const std::string& method, const std::string& key, const std::string& pattern, Handler handler);
  // A GET that only reads: it runs on a reader connection, beside other requests, when
  // readers are open (else like any route).
  void AddReadOnly(const std::string& key, const std::string& pattern, Handler handler);
  // Opens `count` reader connections of the database.
  void OpenReaders(int count);
  // `path` is an endpoint path ("api/jobs/") or a UrlData key ("jobs"); status < 100 clears it.
  void SetFault(const std::string& path, int status);
  // That path answers 200 with a body that does not read (BadBody::None clears it). A status
  // fault on the same path comes first.
  void SetBodyFault(const std::string& path, BadBody body);
  void Handle(const std::string& method, const httplib::Request& req, httplib::Response& res);
  // Answers the fault set on a request path, as Handle does (the media files use it too): true
  // when `res` now holds the whole answer; `truncate` tells to cut the real answer in half.
  bool AnswerFault(const std::string& requestPath, httplib::Response& res, bool& truncate);

  ServerState* state = nullptr;

 private:
  struct Route {
    std::string method;
    std::string prefix;                 // "/api/battles/"
    std::vector<std::string> segments;  // {"{id}", "accept"}
    Handler handler;
    bool needsToken;
    bool readOnly = false;
    bool unlocked = false;
  };
  class ReaderLease;
  bool Matches(const Route& route, const std::string& path, std::vector<std::string>& args) const;
  void AddRoute(const std::string& method, const std::string& key, const std::string& pattern, Handler handler,
                bool needsToken, bool readOnly, bool unlocked = false);
  bool Authenticate(Call& call, Database& db) const;
  void Run(const Route& route, const std::string& method, Call& call, Database& db);

  Database& db_;
  const UrlPaths& urls_;
  std::string fallbackAuthority_;
  std::vector<Route> routes_;  // longest prefix first
  std::mutex faultsMutex_;
  struct Fault {
    int status = 0;  // 0: none
    BadBody body = BadBody::None;
  };
  std::string FaultKey(const std::string& path) const;  // the full path "/api/jobs/"
  void Dispatch(const std::string& method, const std::string& path, const std::string& authority,
                const httplib::Request& req, httplib::Response& res);
  std::map<std::string, Fault> faults_;
  std::mutex dbMutex_;                 // the writing connection: one request at a time
  std::mutex readersMutex_;
  std::condition_variable readerFree_;
  std::vector<std::unique_ptr<Database>> readers_;  // all of them
  std::vector<Database*> idleReaders_;
};

}  // namespace palmares::server
