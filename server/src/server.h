// The reference organisation server: REST endpoints of UrlData over SQLite, plus media files.
//
// In-process use (tests, end-to-end drivers):
//   palmares::server::Options options;
//   options.port = 0;                       // a free port
//   palmares::server::Server server(options);
//   std::string error;
//   if (!server.Open(error) || !server.Start(error)) ...;
//   SeedOrganisation(server.Db(), FixtureSeedOptions());   // or options.seed = true before Open
//   ... http://127.0.0.1:<server.Port()>/ ...
//   server.Stop();                          // also done by the destructor
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "server/src/database.h"
#include "server/src/options.h"
#include "server/src/seed.h"
#include "server/src/url_config.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace palmares::server {

class AvatarThumbnails;
class MediaFiles;
class Router;
struct ServerState;
namespace push {
class PushService;
}

class Server {
 public:
  explicit Server(Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Reads the endpoint table, opens the database, creates the tables and seeds the demo
  // organisation when options.seed is set and the database holds none.
  bool Open(std::string& error);
  // Binds the socket and serves on background threads; returns once the port is bound.
  bool Start(std::string& error);
  void Stop();

  int Port() const { return port_; }
  std::string BaseUrl() const;  // "http://host:port/" + the path of jsonUrl
  // Options::publicUrl without its path, else "http://host:port": where answers point clients.
  std::string PublicOrigin() const;
  Database& Db() { return *db_; }
  const UrlPaths& Urls() const { return urls_; }
  // Makes one endpoint answer `status` (status < 100 clears it); see Options::faults.
  void SetFault(const std::string& path, int status);
  // Makes one endpoint answer 200 with a body that does not read (None clears it).
  void SetBodyFault(const std::string& path, BadBody body);
  const SeedStats& LastSeed() const { return seedStats_; }
  // Answers one request in process, as the routes would over a socket (no media files, no
  // log line): for fuzzing the request handling without the network. After Start().
  void Answer(const std::string& method, const httplib::Request& req, httplib::Response& res);
  // What requests share (the organisation cache); null before Start().
  ServerState* State() { return state_.get(); }
  push::PushService* Push() { return push_.get(); }

 private:
  Options options_;
  UrlPaths urls_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<ServerState> state_;  // before router_: handlers reach it through the router
  std::unique_ptr<Router> router_;
  std::unique_ptr<MediaFiles> media_;  // with --media-dir
  std::unique_ptr<AvatarThumbnails> thumbnails_;  // with --media-dir
  std::unique_ptr<push::PushService> push_;  // the push channel, after Start()
  std::unique_ptr<Database> pushSessions_;     // a reader of the sessions, for topic notifies
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
  SeedStats seedStats_;
};

}  // namespace palmares::server
