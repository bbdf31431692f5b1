#pragma once
// A raw HTTP server on a loopback port for the hostile-world tests: it reads each request's
// head, then lets the test write whatever bytes it wants (a lie about the length, a body
// trickled byte by byte, a reset) and closes the connection.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace testsupport {

using HostileAction = std::function<void(int fd)>;

// A socket listening on 127.0.0.1 at a free port (written to `port`); -1 on failure.
int ListenOnLoopback(int& port);

// Writes all the bytes (or as many as the peer takes before it goes).
void Put(int fd, const std::string& bytes);
// A status line and headers with the given Content-Length and "Connection: close".
std::string Head(int status, const std::string& reason, size_t length, const std::string& extra = "");
// A whole answer.
HostileAction Whole(int status, const std::string& body, const std::string& extra = "");

class HostileServer {
 public:
  explicit HostileServer(HostileAction action);
  ~HostileServer();
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::atomic<int> requests{0};

 private:
  HostileAction action_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace testsupport
