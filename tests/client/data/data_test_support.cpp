/*
 * Gives the data tests loopback peers and a fresh engine loop for each test. A server answers on
 * its own threads and keeps a copy of each request under a mutex, while the test thread drives the
 * client by running frames until a condition holds. SetUp loads the config and creates the loop.
 * UseServer must then run before Handler or Loader, because it installs the services those two
 * look up.
 */
#include "tests/client/data/data_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "client/shell/session_services.h"
#include "engine/core/main_thread_queue.h"
#include "engine/device/data_folder.h"
#include "engine/scene/resources.h"

namespace datatest {

TestServer::TestServer(const std::function<void(httplib::Server&)>& routes) {
  // Runs after the route handler (the body has been read) and before the answer is written.
  server_.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) { Record(req); });
  // Parallel loads keep several connections open at once.
  server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
  // Routes are in place before the listening thread starts, so no request can meet a half-filled
  // table.
  routes(server_);
  // Binding happens here rather than in the thread, so the port the system picked is known before
  // Base() can be called.
  port_ = server_.bind_to_any_port("127.0.0.1");
  // listen_after_bind blocks until stop(), hence the thread. The constructor then waits for the
  // server to run, so a test can connect at once.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
  // stop() makes listen_after_bind return; without it the join would wait for good.
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void TestServer::Record(const httplib::Request& req) {
  Seen s;
  s.method = req.method;
  s.target = req.target;
  s.contentType = req.get_header_value("Content-Type");
  s.body = req.body;
  s.authorization = req.get_header_value("Authorization");
  // Handlers run on pool threads, so the shared list needs the lock; the copy above is built
  // outside it.
  std::lock_guard lock(mutex_);
  seen_.push_back(std::move(s));
}

std::vector<Seen> TestServer::Requests() const {
  // Hands out a copy, so the caller can read it while later requests are still being recorded.
  std::lock_guard lock(mutex_);
  return seen_;
}

SilentServer::SilentServer() {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(fd_, 16);
  socklen_t len = sizeof addr;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  // Port 0 in the bind lets the system choose; getsockname has written the chosen port back into
  // addr.
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c >= 0) held_.push_back(c);  // held open, never answered
      }
    }
  });
}

SilentServer::~SilentServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  // The thread has been joined, so nothing adds to held_ while it is walked.
  for (int c : held_) ::close(c);
  ::close(fd_);
}

// Lets the system pick a free port, notes it and releases it, so a connection there is refused as
// long as no other process takes the port.
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);  // nothing listens there now
  return ntohs(addr.sin_port);
}

void SessionFixture::SetUp() {
  // Process id and test name keep test processes running side by side out of each other's folder.
  dataDir = std::filesystem::temp_directory_path() /
            ("palmares-data-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dataDir);
  engine::device::SetDataFolder(dataDir);
  std::string error;
  // A failed assertion leaves SetUp at once, with loop still null; TearDown copes with that.
  ASSERT_TRUE(LoadAppConfig(AppConfigPath(), config, &error)) << error;
  CompleteAppConfig(config);
  loop = std::make_unique<engine::Loop>();
}

void SessionFixture::TearDown() {
  // The loop goes first, so no frame can run once the queue and the resources are emptied.
  loop.reset();
  engine::MainThreadQueue::Clear();
  engine::Resources::Clear();
  engine::device::SetDataFolder({});
  std::filesystem::remove_all(dataDir);
}

void SessionFixture::UseServer(const std::string& base) {
  ApplyServerOverride(config, base);
  InstallSessionServices(config);
}

DataHandler& SessionFixture::Handler() { return *DataHandler::Instance(); }

Root::Modules::DataLoader::DataLoaderModule& SessionFixture::Loader() {
  return *Root::Modules::DataLoader::DataLoaderModule::Instance();
}

bool SessionFixture::RunUntil(const std::function<bool()>& pred, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the clock and before any frame: one that already holds returns
  // true without advancing the loop.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    loop->Frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void SessionFixture::RunFor(double seconds) {
  RunUntil([] { return false; }, seconds);
}

}  // namespace datatest
