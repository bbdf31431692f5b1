/*
 * Finds the handler for a request and runs it on the right database connection. Handle completes
 * the path and lets a stored fault answer first; Dispatch then picks the route, and Run checks the
 * token, calls the handler and turns exceptions into JSON errors. Read-only routes borrow a reader
 * connection when there are some, and the others share db_ under dbMutex_. routes_ is read without
 * a lock, so routes must be added before requests are served.
 */
#include "server/src/router.h"

#include <algorithm>
#include <cstdio>

#include "server/src/crypto.h"
#include "server/src/log_text.h"
#include "server/src/text_fold.h"

namespace palmares::server {

namespace {

// Empty segments are dropped: "{id}/accept/" gives two segments and "" gives none, which is how a
// route for the bare path is stored.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t slash = text.find('/', start);
    if (slash == std::string::npos) slash = text.size();
    if (slash > start) out.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
  return out;
}

// Accepts letters, digits and the marks of a port or a bracketed IPv6 address, up to 255
// characters. Handle replaces any other Host value with fallbackAuthority_.
bool SaneAuthority(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
  });
}

}  // namespace

Router::Router(Database& db, const UrlPaths& urls, std::string fallbackAuthority)
    : db_(db), urls_(urls), fallbackAuthority_(std::move(fallbackAuthority)) {}

void Router::Add(const std::string& method, const std::string& key, const std::string& pattern, Handler handler,
                 bool needsToken) {
  AddRoute(method, key, pattern, std::move(handler), needsToken, false);
}

void Router::AddRoute(const std::string& method, const std::string& key, const std::string& pattern,
                      Handler handler, bool needsToken, bool readOnly, bool unlocked) {
  std::string prefix = urls_.Full(key);
  if (prefix.empty()) {
    std::fprintf(stderr, "palmares-server: no UrlData path for \"%s\"; route skipped\n", key.c_str());
    return;
  }
  // The final slash makes the prefix end at a segment border, so "/api/jobs/" does not match
  // "/api/jobsdone/".
  if (prefix.back() != '/') prefix.push_back('/');
  routes_.push_back({method, prefix, Split(pattern), std::move(handler), needsToken, readOnly, unlocked});
  // Dispatch takes the first match, so a longer path has to come before a shorter one that
  // contains it. The stable sort keeps prefixes of equal length in the order they were added.
  std::stable_sort(routes_.begin(), routes_.end(),
                   [](const Route& a, const Route& b) { return a.prefix.size() > b.prefix.size(); });
}

void Router::AddUnlocked(const std::string& method, const std::string& key, const std::string& pattern,
                         Handler handler) {
  AddRoute(method, key, pattern, std::move(handler), false, false, true);
}

void Router::AddReadOnly(const std::string& key, const std::string& pattern, Handler handler) {
  AddRoute("GET", key, pattern, std::move(handler), true, true);
}

void Router::OpenReaders(int count) {
  std::lock_guard lock(readersMutex_);
  for (int i = 0; i < count; ++i) {
    readers_.push_back(db_.OpenReader());
    // SQLite keeps its SQL functions per connection, so each reader needs its own registration.
    // idleReaders_ holds plain pointers to connections owned by readers_, which stay valid when
    // that vector grows.
    RegisterSqlFunctions(*readers_.back());
    idleReaders_.push_back(readers_.back().get());
  }
}

// A reader connection for the length of one request.
class Router::ReaderLease {
 public:
  explicit ReaderLease(Router& router) : router_(router) {
    std::unique_lock lock(router_.readersMutex_);
    // Waits without a time limit, so a lease may be taken only when at least one reader was
    // opened; Dispatch checks that first.
    router_.readerFree_.wait(lock, [&] { return !router_.idleReaders_.empty(); });
    db_ = router_.idleReaders_.back();
    router_.idleReaders_.pop_back();
  }
  // The connection goes back even when the handler throws. The lock is released before the
  // notification, so the woken thread can take it at once.
  ~ReaderLease() {
    {
      std::lock_guard lock(router_.readersMutex_);
      router_.idleReaders_.push_back(db_);
    }
    router_.readerFree_.notify_one();
  }
  Database& Db() { return *db_; }

 private:
  Router& router_;
  Database* db_ = nullptr;
};

// A UrlData key is tried first, then an absolute path, then a path relative to basePath. The added
// final slash gives the form AnswerFault looks up.
std::string Router::FaultKey(const std::string& path) const {
  std::string full;
  if (urls_.paths.count(path)) {
    full = urls_.Full(path);
  } else if (!path.empty() && path.front() == '/') {
    full = path;  // an absolute request path
  } else {
    full = urls_.basePath + path;
  }
  if (full.empty() || full.back() != '/') full.push_back('/');
  return full;
}

void Router::SetFault(const std::string& path, int status) {
  const std::string key = FaultKey(path);
  std::lock_guard lock(faultsMutex_);
  Fault& fault = faults_[key];
  fault.status = status < 100 ? 0 : status;
  // Status and body faults share one entry, so clearing one must leave the other; the entry goes
  // only when both are unset.
  if (fault.status == 0 && fault.body == BadBody::None) faults_.erase(key);
}

void Router::SetBodyFault(const std::string& path, BadBody body) {
  const std::string key = FaultKey(path);
  std::lock_guard lock(faultsMutex_);
  Fault& fault = faults_[key];
  fault.body = body;
  if (fault.status == 0 && fault.body == BadBody::None) faults_.erase(key);
}

// `args` holds usable values only after a true result, since a late mismatch can leave it partly
// filled. "/api/battles/12/accept/" against {"{id}", "accept"} gives {"12"}.
bool Router::Matches(const Route& route, const std::string& path, std::vector<std::string>& args) const {
  if (path.compare(0, route.prefix.size(), route.prefix) != 0) return false;
  // What follows the prefix is "seg/seg/"; an empty segment ("api/players//") matches nothing.
  std::vector<std::string> rest;
  // The path must end with a slash, as Handle ensures: otherwise find would return npos and slash
  // + 1 would wrap to 0.
  for (size_t start = route.prefix.size(); start < path.size();) {
    const size_t slash = path.find('/', start);
    if (slash == start) return false;
    rest.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (rest.size() != route.segments.size()) return false;
  args.clear();
  for (size_t i = 0; i < rest.size(); ++i) {
    if (route.segments[i] == "{id}") {
      args.push_back(rest[i]);
    } else if (route.segments[i] != rest[i]) {
      return false;
    }
  }
  return true;
}

bool Router::Authenticate(Call& call, Database& db) const {
  // Only the "Token <key>" scheme; the header's value is never logged.
  const std::string header = call.req.get_header_value("Authorization");
  constexpr std::string_view scheme = "Token ";
  if (header.size() <= scheme.size() || header.compare(0, scheme.size(), scheme) != 0) return false;
  std::string key = header.substr(scheme.size());
  while (!key.empty() && key.back() == ' ') key.pop_back();
  if (key.empty() || key.size() > 128) return false;
  auto stmt = db.PrepareCached(
      "SELECT p.id, p.role FROM tokens t JOIN players p ON p.id = t.player_id "
      "WHERE t.token_hash = ?1 AND p.enabled = 1");
  // The tokens table holds the SHA-256 of the key, so the key is hashed before the lookup. The
  // join on enabled = 1 refuses the token of a disabled player.
  stmt.Bind(1, Sha256Hex(key));
  if (!stmt.Step()) return false;
  call.me = stmt.Int(0);
  call.meRole = static_cast<int>(stmt.Int(1));
  return true;
}

void Router::Handle(const std::string& method, const httplib::Request& req, httplib::Response& res) {
  std::string path = req.path;
  if (path.empty() || path.back() != '/') path.push_back('/');
  std::string authority = req.get_header_value("Host");
  if (!SaneAuthority(authority)) authority = fallbackAuthority_;

  bool truncate = false;
  if (AnswerFault(path, res, truncate)) return;
  Dispatch(method, path, authority, req, res);
  // Only a 200 answer is cut: 101 bytes become 50. Errors keep their whole body.
  if (truncate && res.status == 200) res.body.resize(res.body.size() / 2);
}

bool Router::AnswerFault(const std::string& requestPath, httplib::Response& res, bool& truncate) {
  std::string path = requestPath;
  if (path.empty() || path.back() != '/') path.push_back('/');
  Fault fault;
  {
    // The fault is copied under the lock, so the answer is built without holding it.
    std::lock_guard lock(faultsMutex_);
    if (auto it = faults_.find(path); it != faults_.end()) fault = it->second;
  }
  truncate = false;
  if (fault.status) {
    res.status = fault.status;
    res.set_content(Json{{"detail", "fault injected"}}.dump(), "application/json; charset=utf-8");
    return true;
  }
  switch (fault.body) {
    case BadBody::Garbage:
      res.status = 200;
      res.set_content("<html><body>fault injected</body></html>", "application/json; charset=utf-8");
      return true;
    case BadBody::Shape:
      res.status = 200;
      // This body is valid JSON, but a bare string, so it parses and then fails on its shape.
      res.set_content(Json("fault injected").dump(), "application/json; charset=utf-8");
      return true;
    case BadBody::Truncated: truncate = true; break;
    case BadBody::None: break;
  }
  return false;
}

void Router::Dispatch(const std::string& method, const std::string& path, const std::string& authority,
                      const httplib::Request& req, httplib::Response& res) {
  Call call{req, res, db_, urls_, authority, 0, 0, {}, state};
  const Route* found = nullptr;
  bool pathKnown = false;
  std::vector<std::string> args;
  for (const Route& route : routes_) {
    // The search goes on after a match with another method, because one path may have both a GET
    // and a POST route. pathKnown then separates 405 from 404.
    if (!Matches(route, path, args)) continue;
    pathKnown = true;
    if (route.method == method) {
      found = &route;
      break;
    }
  }
  if (!found) {
    call.Send(pathKnown ? 405 : 404, Json{{"detail", pathKnown ? "method not allowed" : "not found"}});
    return;
  }
  call.args = args;

  bool useReader = false;
  if (found->readOnly) {
    std::lock_guard lock(readersMutex_);
    useReader = !readers_.empty();
  }
  if (useReader) {
    ReaderLease lease(*this);
    // The handler and the token check must both use the leased connection, since dbMutex_ is not
    // held here.
    Call readCall{req, res, lease.Db(), urls_, authority, 0, 0, args, state};
    Run(*found, method, readCall, lease.Db());
    return;
  }
  // Unlocked routes are added without a token check, so Run does not touch db_ before the handler
  // takes the mutex.
  if (found->unlocked) {
    call.dbMutex = &dbMutex_;
    Run(*found, method, call, db_);
    return;
  }
  std::lock_guard lock(dbMutex_);
  Run(*found, method, call, db_);
}

// An HttpError carries its status and detail to the client. Other standard exceptions go to the
// log with the path escaped, and the client sees only "internal error".
void Router::Run(const Route& route, const std::string& method, Call& call, Database& db) {
  const httplib::Request& req = call.req;
  try {
    if (route.needsToken && !Authenticate(call, db)) {
      call.Send(401, Json{{"detail", "authentication credentials were not provided or are invalid"}});
      return;
    }
    route.handler(call);
  } catch (const HttpError& error) {
    call.Send(error.status, Json{{"detail", error.detail}});
  } catch (const DbError& error) {
    std::fprintf(stderr, "palmares-server: database error on %s %s: %s\n", method.c_str(),
                 EscapedForLog(req.path).c_str(), error.what());
    call.Send(500, Json{{"detail", "internal error"}});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "palmares-server: error on %s %s: %s\n", method.c_str(), EscapedForLog(req.path).c_str(),
                 error.what());
    call.Send(500, Json{{"detail", "internal error"}});
  }
}

}  // namespace palmares::server
