#include "server/src/server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <cstdio>
#include <random>

#include "server/src/api.h"
#include "server/src/avatar_thumbnail.h"
#include "server/src/log_text.h"
#include "server/src/media_files.h"
#include "server/src/organisation_cache.h"
#include "server/src/push/elastic_pool.h"
#include "server/src/push/push.h"
#include "server/src/router.h"
#include "server/src/avatars.h"
#include "server/src/games.h"
#include "server/src/themes.h"

namespace palmares::server {

Server::Server(Options options) : options_(std::move(options)) {}

Server::~Server() { Stop(); }

bool Server::Open(std::string& error) {
  const std::string config = options_.configPath.empty() ? DefaultConfigPath() : options_.configPath;
  if (!LoadUrlPaths(config, urls_, error)) return false;
  try {
    db_ = std::make_unique<Database>(options_.dbPath);
    PrepareDatabase(*db_);
    if (options_.seed) {
      auto count = db_->Prepare("SELECT COUNT(*) FROM players");
      count.Step();
      if (count.Int(0) == 0) {
        SeedOptions seed = DemoSeedOptions();
        seed.demoPassword = options_.demoPassword;
        seed.passwordIterations = options_.passwordIterations;
        seed.mediaDir = options_.mediaDir;
        seed.mediaPath = urls_.mediaPath;
        db_->ExecScript("PRAGMA synchronous = OFF");
        seedStats_ = SeedOrganisation(*db_, seed);
        db_->ExecScript("PRAGMA synchronous = NORMAL");
        std::fprintf(stderr, "palmares-server: seeded %lld players, %lld gauge values in %.2f s\n",
                     static_cast<long long>(seedStats_.players), static_cast<long long>(seedStats_.gaugeValues),
                     seedStats_.seconds);
      } else {
        std::fprintf(stderr, "palmares-server: the database already holds an organisation; --seed keeps it\n");
        // A database seeded before themes existed gets the demo themes (and its players the first ones).
        auto themes = db_->Prepare("SELECT COUNT(*) FROM themes");
        themes.Step();
        if (themes.Int(0) == 0) SeedThemes(*db_);
        // Likewise a database seeded before avatars existed gets the demo catalogue and every
        // player a complete avatar.
        auto elements = db_->Prepare("SELECT COUNT(*) FROM avatar_elements");
        elements.Step();
        if (elements.Int(0) == 0) SeedAvatars(*db_, false);
        // And one seeded before the games gets their prizes, tables and stores.
        auto prizes = db_->Prepare("SELECT COUNT(*) FROM prizes");
        prizes.Step();
        if (prizes.Int(0) == 0) {
          Transaction tx(*db_);
          SeedGames(*db_);
          tx.Commit();
        }
      }
    }
    if (!options_.gamesFile.empty() && !LoadGamesFile(*db_, options_.gamesFile, error)) return false;
  } catch (const DbError& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool Server::Start(std::string& error) {
  if (!db_) {
    error = "Open() first";
    return false;
  }
  http_ = std::make_unique<httplib::Server>();
  const int threads = options_.threads;
  // Held polls keep their thread: room for every push connection besides the REST workers.
  const size_t queueThreads = static_cast<size_t>(threads) + static_cast<size_t>(options_.maxPushConnections);
  http_->new_task_queue = [queueThreads] { return new push::ElasticPool(queueThreads); };
  if (!options_.mediaDir.empty()) {
    media_ = MediaFiles::Open(options_.mediaDir, urls_.mediaPath, error);
    if (!media_) return false;
    thumbnails_ = std::make_unique<AvatarThumbnails>(options_.mediaDir, urls_.mediaPath);
  }
  // Answers leave in several writes; without this, delayed ACKs hold keep-alive clients ~40 ms.
  // Set before binding: accepted sockets take it from the listening one.
  http_->set_tcp_nodelay(true);
  // The library listens with a backlog of 5: a client opening its six parallel loads at
  // once would see connections dropped and retried a second later. Keep the listening
  // socket and widen its queue after binding (listen() again only resizes it).
  int listenSocket = -1;
  http_->set_socket_options([&listenSocket](socket_t sock) {
    httplib::default_socket_options(sock);
    listenSocket = static_cast<int>(sock);
  });
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.host);
  } else {
    port_ = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) {
    error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    port_ = 0;
    return false;
  }
  if (listenSocket >= 0) ::listen(listenSocket, 256);
  http_->set_socket_options(httplib::default_socket_options);
  router_ = std::make_unique<Router>(*db_, urls_, options_.host + ":" + std::to_string(port_));
  if (!state_) state_ = std::make_unique<ServerState>();
  state_->mediaBase = PublicOrigin() + urls_.mediaPath;
  state_->thumbnails = thumbnails_.get();
  state_->gameRandom =
      std::make_shared<GameRandom>(options_.gameSeed ? *options_.gameSeed : (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}());
  router_->state = state_.get();
  // The push channel, in its own database (held polls never wait on the organisation's).
  try {
    push_ = std::make_unique<push::PushService>(PushDbPath(options_), options_.maxPushConnections);
    pushSessions_ = db_->OpenReader();
  } catch (const DbError& e) {
    error = e.what();
    return false;
  }
  state_->push = push_.get();
  push::InstallEndpoints(*http_, *push_, *router_, *pushSessions_, urls_.basePath + "push/");
  RegisterRoutes(*router_, ApiSettings{options_.passwordIterations, options_.analyticsPerMinute});
  for (const auto& [path, status] : options_.faults) router_->SetFault(path, status);
  for (const auto& [path, body] : options_.bodyFaults) router_->SetBodyFault(path, body);
  try {
    router_->OpenReaders(threads);
  } catch (const DbError& e) {
    error = e.what();
    return false;
  }

  Router* router = router_.get();
  // Before the routes, for every method: a path holding a NUL byte names no file and no
  // endpoint (404, before anything reads it as text); then the media files, without a session.
  MediaFiles* media = media_.get();
  http_->set_pre_routing_handler([router, media](const httplib::Request& req, httplib::Response& res) {
    if (req.path.find('\0') != std::string::npos) {
      res.status = 404;
      res.set_content(R"({"detail":"not found"})", "application/json; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!media || !media->Owns(req.path)) return httplib::Server::HandlerResponse::Unhandled;
    bool truncate = false;
    if (router->AnswerFault(req.path, res, truncate)) return httplib::Server::HandlerResponse::Handled;
    media->Serve(req, res);
    if (truncate && res.status == 200) res.body.resize(res.body.size() / 2);
    return httplib::Server::HandlerResponse::Handled;
  });
  for (const char* method : {"GET", "POST", "PATCH", "DELETE", "PUT"}) {
    auto handler = [router, m = std::string(method)](const httplib::Request& req, httplib::Response& res) {
      router->Handle(m, req, res);
    };
    if (std::string(method) == "GET") http_->Get(".*", handler);
    if (std::string(method) == "POST") http_->Post(".*", handler);
    if (std::string(method) == "PATCH") http_->Patch(".*", handler);
    if (std::string(method) == "DELETE") http_->Delete(".*", handler);
    if (std::string(method) == "PUT") http_->Put(".*", handler);
  }
  // One line per request, without query, headers or body: no token or password reaches the
  // log. The path is escaped: a decoded line break in it would otherwise forge a log line.
  http_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::fprintf(stderr, "%s %s %d\n", EscapedForLog(req.method, 16).c_str(), EscapedForLog(req.path).c_str(),
                 res.status);
  });
  http_->set_payload_max_length(1 << 20);

  thread_ = std::thread([this] { http_->listen_after_bind(); });
  return true;
}

void Server::Stop() {
  if (push_) push_->Shutdown();  // held polls answer at once, so the workers can be joined
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
  http_.reset();
  if (state_) state_->push = nullptr;
  push_.reset();
  pushSessions_.reset();
}

std::string Server::PublicOrigin() const {
  std::string url = options_.publicUrl;
  if (url.empty()) {
    const std::string host = options_.host.empty() || options_.host == "0.0.0.0" ? "127.0.0.1" : options_.host;
    return "http://" + host + ":" + std::to_string(port_);
  }
  const size_t path = url.find('/', url.find("://") + 3);
  return path == std::string::npos ? url : url.substr(0, path);
}

std::string Server::BaseUrl() const {
  return "http://" + options_.host + ":" + std::to_string(port_) + urls_.basePath;
}

void Server::SetFault(const std::string& path, int status) {
  if (router_) router_->SetFault(path, status);
  options_.faults[path] = status;
}

void Server::Answer(const std::string& method, const httplib::Request& req, httplib::Response& res) {
  if (router_) router_->Handle(method, req, res);
}

void Server::SetBodyFault(const std::string& path, BadBody body) {
  if (router_) router_->SetBodyFault(path, body);
  options_.bodyFaults[path] = body;
}

}  // namespace palmares::server
