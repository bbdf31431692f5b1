/*
 * Gives the HTTP tests loopback endpoints with known behaviour, each on a port the kernel picks,
 * and a loop that lets a request finish. The two server classes each run a background thread,
 * started in the constructor and joined in the destructor. The raw server hands recorded requests
 * and held sockets from that thread to the test under a mutex, while the full-backlog endpoint
 * needs no thread because it never accepts. A test builds an endpoint, sends a request to its URL,
 * then drains the main-thread queue until the request reports done.
 */
#include "net_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "engine/core/main_thread_queue.h"

namespace nettest {

namespace {
int ListenLoopback(int backlog, int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the kernel for a free port; getsockname below reads back the number it chose. The
  // caller owns the returned descriptor.
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(fd, backlog);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

std::string LoopbackUrl(int port, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}
}  // namespace

HttpServer::HttpServer(const std::function<void(httplib::Server&)>& routes) {
  // Routes are registered and the port bound before the thread starts, so the handlers and port_
  // are settled before a request can arrive.
  routes(server_);
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpServer::~HttpServer() {
  // stop() makes listen_after_bind return; without it the join would wait forever.
  server_.stop();
  thread_.join();
}

std::string HttpServer::Url(const std::string& path) const { return LoopbackUrl(port_, path); }

RawServer::RawServer(Mode mode) : mode_(mode) {
  listenFd_ = ListenLoopback(16, &port_);
  thread_ = std::thread([this] { Loop(); });
}

RawServer::~RawServer() {
  // The thread must end before the sockets close: Loop still polls listenFd_ until then, and after
  // the join held_ can be read without the lock.
  stop_ = true;
  thread_.join();
  ::close(listenFd_);
  for (int fd : held_) ::close(fd);
}

std::string RawServer::Url(const std::string& path) const { return LoopbackUrl(port_, path); }

void RawServer::Loop() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 20 ms timeout bounds how long a quiet server takes to notice stop_.
    if (::poll(&p, 1, 20) <= 0) continue;
    int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    if (mode_ == Mode::Silent) {
      std::lock_guard lock(mutex_);
      held_.push_back(fd);
    } else {
      Serve(fd);
    }
  }
}

// Runs on the accepting thread, so connections are served one after another.
void RawServer::Serve(int fd) {
  std::string data;
  char buf[4096];
  size_t bodyWanted = std::string::npos;
  size_t headEnd = std::string::npos;
  while (!stop_) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    data.append(buf, static_cast<size_t>(n));
    if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
      bodyWanted = 0;
      auto cl = data.find("Content-Length: ");
      // "Content-Length: " is 16 characters long, and a match beyond headEnd would be body text.
      // With the blank line at offset 50 and a length of 5, reading stops at 50 + 4 + 5 = 59
      // bytes.
      if (cl != std::string::npos && cl < headEnd) bodyWanted = std::stoul(data.substr(cl + 16));
    }
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + bodyWanted) break;
  }
  {
    // Recorded before the answer goes out, so a client that has its answer can count on
    // FirstRequest finding the request.
    std::lock_guard lock(mutex_);
    requests_.push_back(data);
  }
  const char* answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
  ::send(fd, answer, std::strlen(answer), MSG_NOSIGNAL);
  ::close(fd);
}

std::string RawServer::FirstRequest() {
  for (int i = 0; i < 500; ++i) {
    {
      std::lock_guard lock(mutex_);
      if (!requests_.empty()) return requests_.front();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // After 500 waits of 10 ms the result is an empty string, not an error.
  return {};
}

FullBacklog::FullBacklog() {
  listenFd_ = ListenLoopback(0, &port_);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  // Fill the accept queue (never accepted); later handshakes are dropped by the kernel.
  for (int i = 0; i < 3; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers_.push_back(fd);
  }
  // Gives the non-blocking connects time to take up the queue before a test tries its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

FullBacklog::~FullBacklog() {
  for (int fd : fillers_) ::close(fd);
  ::close(listenFd_);
}

std::string FullBacklog::Url(const std::string& path) const { return LoopbackUrl(port_, path); }

int ClosedPort() {
  int port = 0;
  int fd = ListenLoopback(1, &port);
  ::close(fd);
  return port;
}

bool DrainUntilDone(const std::shared_ptr<engine::net::HttpRequest>& r, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    engine::MainThreadQueue::Drain();
    // Checked after draining, so a request completed by a queued task is seen in the same pass. A
    // zero limit returns false without draining.
    if (r->IsDone()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace nettest
