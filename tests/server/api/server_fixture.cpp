/*
 * Runs a real server inside the test process and talks to it over HTTP on the loopback address.
 * StartFixtureServer opens the database, fills it and starts listening; the suite keeps that one
 * server in server_ until teardown. Each request helper builds a new client for the server's port,
 * adds the token and turns the reply into an Answer. Changes made by one test therefore stay
 * visible to the next.
 */
#include "tests/server/api/server_fixture.h"

#include "server/src/call.h"

namespace palmares::server::testing {

std::unique_ptr<Server> ServerTest::server_;

namespace {

// A failed connection returns a default Answer instead of throwing. Parsing runs with exceptions
// off, so a body that is not JSON becomes null and the status is kept.
Answer ToAnswer(const httplib::Result& result) {
  Answer out;
  if (!result) return out;
  out.status = result->status;
  out.body = Json::parse(result->body, nullptr, false);
  if (out.body.is_discarded()) out.body = nullptr;
  return out;
}

httplib::Headers Auth(const std::string& token) {
  if (token.empty()) return {};
  return {{"Authorization", "Token " + token}};
}

httplib::Client MakeClient() {
  httplib::Client client("127.0.0.1", ServerTest::Srv().Port());
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  return client;
}

}  // namespace

std::unique_ptr<Server> StartFixtureServer(Options options) {
  // Port 0 lets the system pick a free port, which MakeClient reads back through Port().
  options.port = 0;
  options.passwordIterations = 1000;
  auto server = std::make_unique<Server>(options);
  std::string error;
  if (!server->Open(error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  // Seeding needs the open database and comes before Start, so no request can meet half-filled
  // tables.
  SeedOrganisation(server->Db(), FixtureSeedOptions());
  if (!server->Start(error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  return server;
}

void ServerTest::SetUpTestSuite() {
  if (!server_) server_ = StartFixtureServer(Options{});
}

void ServerTest::TearDownTestSuite() { server_.reset(); }

std::string ServerTest::Login(const std::string& user, const std::string& password) {
  Answer a = Post("api/authenticate/", "", {{"username", user}, {"password", password}});
  EXPECT_EQ(a.status, 200) << user;
  // A failed login yields an empty token, and later requests then go out without an Authorization
  // header.
  return a.body.is_object() && a.body.contains("token") ? a.body["token"].get<std::string>() : std::string();
}

int64_t ServerTest::IdOf(const std::string& username) {
  auto s = server_->Db().Prepare("SELECT id FROM players WHERE username = ?1");
  s.Bind(1, username);
  // 0 means that no player has this username.
  return s.Step() ? s.Int(0) : 0;
}

Answer ServerTest::Get(const std::string& path, const std::string& token) {
  auto client = MakeClient();
  return ToAnswer(client.Get(("/" + path).c_str(), Auth(token)));
}

Answer ServerTest::GetUrl(const std::string& absoluteUrl, const std::string& token) {
  // "http://host:port/path?query" -> "/path?query" on our own server.
  size_t slash = absoluteUrl.find('/', absoluteUrl.find("://") + 3);
  auto client = MakeClient();
  return ToAnswer(client.Get(absoluteUrl.substr(slash).c_str(), Auth(token)));
}

Answer ServerTest::Post(const std::string& path, const std::string& token, const httplib::Params& form) {
  auto client = MakeClient();
  return ToAnswer(client.Post(("/" + path).c_str(), Auth(token), form));
}

Answer ServerTest::Patch(const std::string& path, const std::string& token, const Json& body) {
  auto client = MakeClient();
  return ToAnswer(client.Patch(("/" + path).c_str(), Auth(token), body.dump(), "application/json"));
}

Answer ServerTest::Delete(const std::string& path, const std::string& token) {
  auto client = MakeClient();
  return ToAnswer(client.Delete(("/" + path).c_str(), Auth(token)));
}

}  // namespace palmares::server::testing

namespace palmares::server::testing {
std::string PercentEncodeForTest(const std::string& text) { return PercentEncode(text); }
}  // namespace palmares::server::testing
