// The server against hostile requests: NUL bytes and line breaks in paths, guessed
// passwords, and logins that must neither tell which accounts exist nor hold the lock that
// other requests need.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "server/src/crypto.h"
#include "server/src/log_text.h"
#include "server/src/login_throttle.h"
#include "tests/server/api/server_fixture.h"

namespace palmares::server::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Reply {
  int status = 0;
  std::string body;
  std::string type;
};

Reply Send(int port, const std::string& method, const std::string& path, const httplib::Params& form = {},
           const std::string& token = "") {
  httplib::Client client("127.0.0.1", port);
  client.set_url_encode(false);
  client.set_read_timeout(30);
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Token " + token);
  httplib::Result r = method == "POST" ? client.Post(path.c_str(), headers, form) : client.Get(path.c_str(), headers);
  if (!r) return {};
  return {r->status, r->body, r->get_header_value("Content-Type")};
}

std::string TokenOf(const Reply& reply) {
  Json body = Json::parse(reply.body, nullptr, false);
  return body.is_object() && body.contains("token") ? body["token"].get<std::string>() : std::string();
}

// A NUL byte anywhere in a path names nothing: the media file before it is not served
// (it was, with the type of what followed), and no endpoint answers.
TEST(HostileRequestTest, NulInAPathIs404) {
  const fs::path media = fs::temp_directory_path() / ("palmares-nul-" + std::to_string(::getpid()));
  fs::create_directories(media);
  std::ofstream(media / "ok.txt") << "plain text";
  Options options;
  options.mediaDir = media.string();
  auto server = StartFixtureServer(options);
  ASSERT_TRUE(server);
  const int port = server->Port();
  ASSERT_EQ(Send(port, "GET", "/media/ok.txt").status, 200);
  const char* paths[] = {"/media/ok.txt%00.html", "/media/ok.txt%00", "/media/%00ok.txt", "/api/jobs/%00/",
                         "/api/me%00/", "/api/players/1%00/"};
  for (const char* path : paths) {
    Reply r = Send(port, "GET", path);
    EXPECT_EQ(r.status, 404) << path;
    EXPECT_EQ(r.type.find("text/html"), std::string::npos) << path;
  }
  server.reset();
  fs::remove_all(media);
}

// The server's log line of a request whose path holds a line break: one line, escaped.
TEST(HostileRequestTest, ControlCharactersInAPathCannotForgeLogLines) {
  auto server = StartFixtureServer(Options{});
  ASSERT_TRUE(server);
  // The log goes to stderr: catch it in a file for the length of the request.
  const fs::path file = fs::temp_directory_path() / ("palmares-log-" + std::to_string(::getpid()));
  std::fflush(stderr);
  const int saved = ::dup(2);
  FILE* sink = std::fopen(file.c_str(), "w");
  ASSERT_TRUE(sink);
  ::dup2(::fileno(sink), 2);
  Reply r = Send(server->Port(), "GET", "/api/x%0AGET%20/api/me/%20200%0D%1B[2J/");
  server.reset();  // the logger has run once the server has stopped
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(sink);
  std::ifstream in(file);
  std::string log((std::istreambuf_iterator<char>(in)), {});
  fs::remove(file);
  EXPECT_EQ(r.status, 404);
  EXPECT_NE(log.find("GET /api/x\\x0AGET /api/me/ 200\\x0D\\x1B[2J/ 404\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("\nGET /api/me/ 200"), std::string::npos) << log;
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
}

TEST(LogTextTest, EscapesWhatCouldBreakALine) {
  const std::pair<std::string, std::string> cases[] = {
      {"/api/me/", "/api/me/"},
      {"/a\nb", "/a\\x0Ab"},
      {std::string("/a\0b", 4), "/a\\x00b"},
      {"/back\\slash", "/back\\x5Cslash"},
      {"/é/ü", "/é/ü"},            // UTF-8 text stays readable
      {"/\xC3", "/\\xC3"},         // a cut sequence does not
      {"/\xE2\x80\xAE", "/\xE2\x80\xAE"},
      {std::string(600, 'a'), std::string(512, 'a') + "..."},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EscapedForLog(in), out) << in;
}

// Five wrong passwords for one name in a row: the next try is refused with 429 and a French
// message, even with the right password; other names are not affected; the name is matched
// in capitals as at login.
TEST(LoginThrottleTest, FiveFailuresForOneNameAnswer429) {
  auto server = StartFixtureServer(Options{});
  ASSERT_TRUE(server);
  const int port = server->Port();
  for (int i = 0; i < LoginThrottle::kMaxFailures; ++i) {
    Reply r = Send(port, "POST", "/api/authenticate/", {{"username", i % 2 ? "unite01" : "UNITE01"}, {"password", "x"}});
    ASSERT_EQ(r.status, 400) << i;
  }
  Reply refused = Send(port, "POST", "/api/authenticate/", {{"username", "UNITE01"}, {"password", "palmares"}});
  EXPECT_EQ(refused.status, 429);
  Json body = Json::parse(refused.body, nullptr, false);
  ASSERT_TRUE(body.is_object());
  EXPECT_EQ(body.value("detail", ""), kLoginThrottledDetail);
  EXPECT_TRUE(TokenOf(refused).empty());
  EXPECT_FALSE(TokenOf(Send(port, "POST", "/api/authenticate/", {{"username", "EQUIPE01"}, {"password", "palmares"}})).empty());
  // Unknown names are counted the same (a guesser learns nothing from a different answer).
  for (int i = 0; i < LoginThrottle::kMaxFailures; ++i)
    Send(port, "POST", "/api/authenticate/", {{"username", "NOBODY"}, {"password", "x"}});
  EXPECT_EQ(Send(port, "POST", "/api/authenticate/", {{"username", "NOBODY"}, {"password", "x"}}).status, 429);
}

// The count of a name ends 15 minutes after the first of its failures; a success clears it.
TEST(LoginThrottleTest, FailuresAreForgottenAfterTheWindowOrASuccess) {
  auto now = LoginThrottle::Clock::time_point{};
  LoginThrottle throttle([&] { return now; });
  for (int i = 0; i < 4; ++i) throttle.Failed("A");
  EXPECT_FALSE(throttle.Refused("A"));
  throttle.Succeeded("A");
  for (int i = 0; i < 4; ++i) throttle.Failed("A");
  EXPECT_FALSE(throttle.Refused("A"));  // the success cleared the first four
  now += 1min;
  throttle.Failed("A");
  EXPECT_TRUE(throttle.Refused("A"));
  EXPECT_FALSE(throttle.Refused("B"));
  now += LoginThrottle::kWindow - 1min - 1s;
  EXPECT_TRUE(throttle.Refused("A"));
  now += 1s;  // the first four are 15 minutes old: one failure left
  EXPECT_FALSE(throttle.Refused("A"));
}

// An unknown name runs the same password hash as a known one, so the answer's time does not
// tell which accounts exist (the hash is counted, not timed).
TEST(LoginTimingTest, UnknownNamesCostTheSameHash) {
  auto server = StartFixtureServer(Options{});
  ASSERT_TRUE(server);
  std::atomic<int> hashes{0};
  SetVerifyPasswordHook([&] { ++hashes; });
  const std::pair<const char*, const char*> cases[] = {{"AGENT01", "wrong"}, {"NOBODY", "wrong"}, {"AGENT02", "x"}};
  for (auto [user, password] : cases) {
    hashes = 0;
    EXPECT_EQ(Send(server->Port(), "POST", "/api/authenticate/", {{"username", user}, {"password", password}}).status, 400);
    EXPECT_EQ(hashes.load(), 1) << user;
  }
  SetVerifyPasswordHook({});
}

// While one login's password hash runs, other requests are answered: the hash holds no lock
// (it ran under the one database lock, so eight guessers stalled every other route).
TEST(LoginTimingTest, TheHashRunsOutsideTheDatabaseLock) {
  auto server = StartFixtureServer(Options{});
  ASSERT_TRUE(server);
  const int port = server->Port();
  const std::string token = TokenOf(Send(port, "POST", "/api/authenticate/", {{"username", "AGENT01"}, {"password", "palmares"}}));
  ASSERT_FALSE(token.empty());
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first{true};
  SetVerifyPasswordHook([&] {
    if (!first.exchange(false)) return;
    entered.set_value();
    released.wait_for(30s);  // a bound, for the case where the lock is held: the test fails below
  });
  auto login = std::async(std::launch::async, [&] {
    return Send(port, "POST", "/api/authenticate/", {{"username", "AGENT01"}, {"password", "palmares"}}).status;
  });
  ASSERT_EQ(entered.get_future().wait_for(30s), std::future_status::ready);
  auto me = std::async(std::launch::async, [&] { return Send(port, "GET", "/api/me/", {}, token).status; });
  const bool answered = me.wait_for(20s) == std::future_status::ready;
  release.set_value();
  EXPECT_TRUE(answered) << "`me` waited for the login's hash";
  EXPECT_EQ(me.get(), 200);
  EXPECT_EQ(login.get(), 200);
  SetVerifyPasswordHook({});
}

}  // namespace
}  // namespace palmares::server::testing
