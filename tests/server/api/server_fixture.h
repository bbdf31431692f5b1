// A reference server on an ephemeral loopback port with the small fixture organisation,
// shared by the tests of one suite, and an HTTP client with the helpers the tests need.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/src/server.h"

namespace palmares::server::testing {

using Json = nlohmann::json;

struct Answer {
  int status = 0;  // 0: no answer
  Json body;       // null when the body is not JSON
};

class ServerTest : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  static Server& Srv() { return *server_; }
  static std::string Login(const std::string& user, const std::string& password = "palmares");
  static int64_t IdOf(const std::string& username);

  // token empty: no Authorization header.
  static Answer Get(const std::string& path, const std::string& token);
  static Answer Post(const std::string& path, const std::string& token, const httplib::Params& form);
  static Answer Patch(const std::string& path, const std::string& token, const Json& body);
  static Answer Delete(const std::string& path, const std::string& token);
  static Answer GetUrl(const std::string& absoluteUrl, const std::string& token);

  static std::unique_ptr<Server> server_;
};

// Starts a fixture server with the given options (port forced to 0); fails the test on error.
std::unique_ptr<Server> StartFixtureServer(Options options);
std::string PercentEncodeForTest(const std::string& text);

}  // namespace palmares::server::testing
