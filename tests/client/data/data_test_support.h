#pragma once
// Loopback servers and a running engine loop with the session services, for the data tests.
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/core/app_config.h"
#include "client/core/data_loader_module.h"
#include "client/data/data_handler.h"
#include "client/data/popup_port.h"
#include "engine/scene/loop.h"

namespace datatest {

// What a test server saw of one request.
struct Seen {
  std::string method;
  std::string target;  // path and query as sent
  std::string contentType;
  std::string body;
  std::string authorization;
  std::vector<std::pair<std::string, std::string>> params;  // query or form, in order
};

// A cpp-httplib server on an ephemeral loopback port that records every request.
class TestServer {
 public:
  explicit TestServer(const std::function<void(httplib::Server&)>& routes);
  ~TestServer();
  int Port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::vector<Seen> Requests() const;
  void Record(const httplib::Request& req);

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<Seen> seen_;
};

// Accepts connections and never answers.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> held_;
  std::thread thread_;
  bool stop_ = false;
};

int ClosedPort();

// A loop with the session services configured against `base`, a private data folder.
class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Points the endpoint table at a server and (re)registers the service templates.
  void UseServer(const std::string& base);
  DataHandler& Handler();
  Root::Modules::DataLoader::DataLoaderModule& Loader();
  // Runs frames on the real clock until pred() or the limit; true when pred() held.
  bool RunUntil(const std::function<bool()>& pred, double seconds = 10.0);
  void RunFor(double seconds);

  std::unique_ptr<engine::Loop> loop;
  AppConfig config;
  std::filesystem::path dataDir;
};

}  // namespace datatest
