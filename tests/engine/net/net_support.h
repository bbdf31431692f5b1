#pragma once
// Loopback servers for the HTTP client tests: a cpp-httplib server for ordinary answers
// and a raw TCP server for what httplib hides (header order, the exact request line) or
// cannot do (accept and never answer, refuse to accept).
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/http_client.h"

namespace nettest {

class HttpServer {
 public:
  explicit HttpServer(const std::function<void(httplib::Server&)>& routes);
  ~HttpServer();
  int Port() const { return port_; }
  std::string Url(const std::string& path) const;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

class RawServer {
 public:
  enum class Mode {
    Record,  // reads the request head and body, answers 200 "ok", closes
    Silent,  // accepts and holds the connection, never answers
  };
  explicit RawServer(Mode mode);
  ~RawServer();
  int Port() const { return port_; }
  std::string Url(const std::string& path) const;
  // The first recorded request (head and body), waiting up to 5 s for it.
  std::string FirstRequest();

 private:
  void Loop();
  void Serve(int fd);
  Mode mode_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<int> held_;
  std::vector<std::string> requests_;
};

// A listening port whose accept queue is full: new connections never complete.
class FullBacklog {
 public:
  FullBacklog();
  ~FullBacklog();
  std::string Url(const std::string& path) const;

 private:
  int listenFd_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

// A port that nothing listens on.
int ClosedPort();

// Drains the main-thread queue until the request is done (at most `limit`).
bool DrainUntilDone(const std::shared_ptr<engine::net::HttpRequest>& r,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(10'000));

}  // namespace nettest
