// The HTTP push channel against a scripted channel server on loopback: token, cursor,
// duplicates, 401, backoff, topics and forgetting the device.
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/cloud/http_push_backend.h"
#include "engine/net/http_client.h"
#include "engine/net/secure_address.h"
#include "engine/scene/loop.h"

using namespace engine::cloud;
using Json = nlohmann::json;

namespace {

// A push server whose poll answers are scripted: each poll takes the next answer (status, body),
// or, when none is left, answers an empty page at once.
class ScriptedChannel {
 public:
  // The handlers run on server threads, so each takes m_ before touching the log, the polls or the
  // script. They record the Authorization header to let a test tell which token a request carried.
  ScriptedChannel() {
    server_.Post("/push/devices/", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m_);
      log_.push_back("POST devices " + req.get_header_value("Authorization"));
      res.status = 201;
      // Every registration issues a fresh number, tok-1 and then tok-2, which makes a second
      // registration visible to the tests.
      res.set_content(Json{{"token", "tok-" + std::to_string(++tokens_)}}.dump(), "application/json");
    });
    server_.Delete("/push/devices/", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m_);
      log_.push_back("DELETE devices " + req.get_header_value("Authorization"));
      res.status = 204;
    });
    server_.Put("/push/topics/([^/]+)/", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m_);
      log_.push_back("PUT " + std::string(req.matches[1]) + " " + req.get_header_value("Authorization"));
      res.status = 204;
    });
    server_.Delete("/push/topics/([^/]+)/", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m_);
      log_.push_back("DELETE " + std::string(req.matches[1]));
      res.status = 204;
    });
    server_.Get("/push/poll/", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m_);
      // Recorded before the answer is chosen, so polls that fail count too. An entry reads like "2
      // Device tok-1": the cursor, then the header.
      polls_.push_back(req.get_param_value("after") + " " + req.get_header_value("Authorization"));
      if (answers_.empty()) {
        res.status = 200;
        // Echoes the cursor back as last_id, so an empty page leaves the client where it was; this
        // needs a numeric "after", since stoll throws otherwise.
        res.set_content(Json{{"messages", Json::array()}, {"last_id", std::stoll(req.get_param_value("after"))}}.dump(),
                        "application/json");
        return;
      }
      // Copies the pair out, because pop_front destroys the element.
      auto [status, body] = answers_.front();
      answers_.pop_front();
      res.status = status;
      if (status == 503) res.set_header("Retry-After", "1");
      res.set_content(body, "application/json");
    });
    // Binding before the thread starts means the port is known, and Base() usable, once the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // The handlers use the members, so the server thread has to end before those are destroyed;
  // destroying a thread that is still joinable would also terminate the process.
  ~ScriptedChannel() {
    server_.stop();
    thread_.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/push/"; }
  void Answer(int status, const Json& body) {
    std::lock_guard lock(m_);
    answers_.emplace_back(status, body.dump());
  }
  // Holds the polls: every poll answers 500 until released.
  void Fail(int count) {
    // Queues exactly `count` answers, each used up by one poll; the next poll then gets an empty
    // page or whatever was queued after them. Answer takes the lock itself, so it must not be held
    // here.
    for (int i = 0; i < count; ++i) Answer(500, Json{{"detail", "down"}});
  }
  // Returns a copy made under the lock, so a test can walk it while the server keeps appending.
  std::vector<std::string> Polls() {
    std::lock_guard lock(m_);
    return polls_;
  }
  std::vector<std::string> Log() {
    std::lock_guard lock(m_);
    return log_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex m_;
  std::deque<std::pair<int, std::string>> answers_;
  std::vector<std::string> polls_, log_;
  int tokens_ = 0;
};

// "object" is JSON text inside a string, not a nested object: id 1 gives {"id": 1}, which the
// fixture's handler records as message:{"id": 1}.
Json Envelope(int64_t id, const std::string& type) {
  return {{"id", id}, {"sent_ns", 1}, {"data", {{"type", type}, {"object", "{\"id\": " + std::to_string(id) + "}"}}}};
}

// `last` is given apart from the message ids and becomes the "after" of the client's next poll.
Json Page(std::vector<Json> messages, int64_t last) { return {{"messages", messages}, {"last_id", last}}; }

// A test usually queues answers, calls Open and then waits with Settle. Members are destroyed in
// reverse order, so the connections go before the vectors their handlers fill, and the loop goes
// last.
class HttpPush : public ::testing::Test {
 protected:
  void SetUp() override {
    PushClient::Reset();
    // The process id keeps parallel test processes apart; clearing the folder stops a token left
    // by an earlier run from being picked up.
    folder_ = std::filesystem::path(::testing::TempDir()) / ("http_push_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    // Connected before any backend is set, so the first token is reported once, without the extra
    // call a late handler gets.
    tokenConnection_ = PushClient::ConnectTokenReceived([this](const std::string& t) { tokens_.push_back(t); });
    messageConnection_ = PushClient::ConnectMessageReceived(
        [this](const PushMessage& m) { received_.push_back(m.data.at("type") + ":" + m.data.at("object")); });
  }
  // The backend goes before the folder is deleted because it keeps its token and cursor there.
  void TearDown() override {
    PushClient::Reset();
    backend_.reset();
    client_.reset();
    std::filesystem::remove_all(folder_);
  }
  // Every call uses the same folder and password, so a second Open in one test acts as a restart
  // of the app and finds the stored token and cursor.
  std::shared_ptr<HttpPushBackend> Open(int wait = 0) {
    HttpPushOptions options;
    options.baseUrl = channel_.Base();
    options.dataFolder = folder_;
    options.storePassword = "test-store";
    options.waitSeconds = wait;
    backend_ = std::make_shared<HttpPushBackend>(client_, options);
    PushClient::SetBackend(backend_);
    return backend_;
  }
  // Runs frames without moving the clock until `done` holds (completions drain at step 2).
  template <class F> bool Settle(F done) {
    // Gives up after 4000 rounds, at least 4 s of sleeping. Since Frame(0) adds no time, a running
    // backoff cannot expire in here; tests use Advance for that.
    for (int i = 0; i < 4000; ++i) {
      loop_.Frame(0);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  engine::Loop loop_;
  ScriptedChannel channel_;
  std::shared_ptr<engine::net::HttpClient> client_ = std::make_shared<engine::net::HttpClient>();
  std::shared_ptr<HttpPushBackend> backend_;
  std::filesystem::path folder_;
  std::vector<std::string> tokens_, received_;
  engine::ScopedConnection tokenConnection_, messageConnection_;
};

}  // namespace

TEST_F(HttpPush, MessagesArriveOnceInOrderTheCursorIsKeptAndTheTokenOnlyTravelsInTheHeader) {
  channel_.Answer(200, Page({Envelope(1, "message"), Envelope(2, "battle")}, 2));
  // The same ids again (an acknowledgement lost on the way), then a new one.
  channel_.Answer(200, Page({Envelope(2, "battle"), Envelope(3, "challenge")}, 3));
  // The first page moves the cursor to 2, the second drops the repeated 2 and delivers 3, and the
  // third poll asks from 3.
  auto backend = Open();
  ASSERT_TRUE(Settle([&] { return received_.size() == 3 && channel_.Polls().size() >= 3; }));
  EXPECT_EQ(received_, (std::vector<std::string>{"message:{\"id\": 1}", "battle:{\"id\": 2}", "challenge:{\"id\": 3}"}));
  EXPECT_EQ(tokens_, (std::vector<std::string>{"tok-1"}));
  auto polls = channel_.Polls();
  ASSERT_GE(polls.size(), 3u);
  EXPECT_EQ(polls[0], "0 Device tok-1");
  EXPECT_EQ(polls[1], "2 Device tok-1");
  EXPECT_EQ(polls[2], "3 Device tok-1");
  // The kept token is sealed in the data folder: not there in the clear.
  for (auto& f : std::filesystem::directory_iterator(folder_)) {
    std::ifstream in(f.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find("tok-1"), std::string::npos) << f.path();
  }

  // Started again on the same folder: the same token, from the stored cursor, no new device.
  backend_.reset();
  PushClient::SetBackend(nullptr);
  // Emptied so that a tok-1 seen from here on comes from the second start.
  tokens_.clear();
  Open();
  ASSERT_TRUE(Settle([&] { return channel_.Polls().size() > polls.size() && !tokens_.empty(); }));
  EXPECT_EQ(tokens_, (std::vector<std::string>{"tok-1"}));
  EXPECT_EQ(channel_.Polls()[polls.size()].substr(0, 2), "3 ");
  int devices = 0;
  // rfind at position 0 tests for a prefix, and each match adds 1. The server outlives both
  // starts, so a total of 1 means the restart did not register again.
  for (auto& line : channel_.Log()) devices += line.rfind("POST devices", 0) == 0;
  EXPECT_EQ(devices, 1);
}

TEST_F(HttpPush, A401GetsANewTokenReportedAgainAndTheTopicsAreSentAgain) {
  auto backend = Open();
  backend->Subscribe("palmares_performance");
  // Queued after Open, so earlier polls may already have had empty pages; the 401 goes to
  // whichever poll comes next.
  channel_.Answer(401, Json{{"detail", "unknown"}});
  ASSERT_TRUE(Settle([&] { return tokens_.size() == 2; }));
  EXPECT_EQ(tokens_, (std::vector<std::string>{"tok-1", "tok-2"}));
  ASSERT_TRUE(Settle([&] {
    for (auto& line : channel_.Log())
      if (line == "PUT palmares_performance Device tok-2") return true;
    return false;
  })) << ::testing::PrintToString(channel_.Log());
  // The cursor never left 0 in this test, so it is the tok-2 part that shows polling went on with
  // the new token.
  ASSERT_TRUE(Settle([&] { return !channel_.Polls().empty() && channel_.Polls().back() == "0 Device tok-2"; }));
}

TEST_F(HttpPush, FailuresBackOffFromHalfASecondDoublingAndResumeOrSuccessStartsAgain) {
  channel_.Fail(3);
  auto backend = Open();
  ASSERT_TRUE(Settle([&] { return backend->Waiting(); }));
  struct Step {
    double backoff;  // the wait now running
  } steps[] = {{0.5}, {1.0}, {2.0}};
  for (const Step& s : steps) {
    EXPECT_DOUBLE_EQ(backend->CurrentBackoff(), s.backoff);
    const int sent = backend->PollsSent();
    // For the 0.5 s wait the jitter leaves 0.4 to 0.5 s: 0.395 s must not send a poll, and the
    // next 0.125 s brings the total to 0.52 s, past the longest case.
    loop_.Advance(s.backoff * 0.79);  // the jitter shortens a wait by a fifth at most
    EXPECT_EQ(backend->PollsSent(), sent);
    loop_.Advance(s.backoff * 0.21 + 0.02);
    // Sent once the wait is over; when that poll succeeds (the last step) its answer may
    // already be in, and a success polls again at once.
    EXPECT_GE(backend->PollsSent(), sent + 1);
    ASSERT_TRUE(Settle([&] { return backend->Waiting() || backend->CurrentBackoff() == 0; }));
  }
  // The fourth poll succeeded: the wait is reset.
  EXPECT_EQ(backend->CurrentBackoff(), 0);

  // Cut off again, the app comes back: no wait.
  channel_.Fail(1);
  ASSERT_TRUE(Settle([&] { return backend->Waiting(); }));
  // Back at 0.5 rather than 4.0, which shows that the success cleared the doubling.
  EXPECT_DOUBLE_EQ(backend->CurrentBackoff(), 0.5);
  const int sent = backend->PollsSent();
  PushClient::Resume();
  // Checked without running a frame, so Resume has to send the poll within the call itself.
  EXPECT_EQ(backend->PollsSent(), sent + 1);
}

TEST_F(HttpPush, ForgettingTheDeviceDeletesItOnTheServerAndStartsWithANewToken) {
  channel_.Answer(200, Page({Envelope(5, "message")}, 5));
  auto backend = Open();
  // Moves the cursor off 0 first, so that the later check for 0 proves a reset.
  ASSERT_TRUE(Settle([&] { return backend->Cursor() == 5; }));
  PushClient::ForgetDevice();
  ASSERT_TRUE(Settle([&] { return tokens_.size() == 2; }));
  EXPECT_EQ(tokens_.back(), "tok-2");
  EXPECT_EQ(backend->Cursor(), 0);
  auto log = channel_.Log();
  // The delete must carry the old token, although tok-2 has been reported by now.
  EXPECT_NE(std::find(log.begin(), log.end(), "DELETE devices Device tok-1"), log.end());
  ASSERT_TRUE(Settle([&] { return !channel_.Polls().empty() && channel_.Polls().back() == "0 Device tok-2"; }));
}

TEST(SecureAddress, SecretsGoOnlyOverHttpsOrToThisMachine) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://palmares.example/push/", true},   {"http://127.0.0.1:8765/push/", true},
      {"http://localhost/", true},                {"http://[::1]:80/", true},
      {"HTTP://127.0.0.1/", true},                {"http://palmares.example/", false},
      {"http://127.0.0.1.evil.example/", false},  {"http://user@10.0.0.1/", false},
      {"ftp://127.0.0.1/", false},                {"", false},
  };
  // Https passes for a remote host, plain http only for loopback, with the scheme in either case.
  // The host must match as a whole: a longer name that merely begins with the loopback address is
  // refused, and so is ftp even to this machine.
  for (const Case& c : cases) EXPECT_EQ(engine::net::IsSecureOrLoopback(c.url), c.allowed) << c.url;
}

TEST(HttpPushRefused, APlainHttpAddressElsewhereIsNeverContacted) {
  engine::Loop loop;
  PushClient::Reset();
  HttpPushOptions options;
  options.baseUrl = "http://palmares.example/push/";
  options.dataFolder = ::testing::TempDir();
  options.storePassword = "x";
  auto backend = std::make_shared<HttpPushBackend>(std::make_shared<engine::net::HttpClient>(), options);
  // Started directly, without PushClient; the refusal shows as no poll sent and no token held.
  backend->Start();
  EXPECT_EQ(backend->PollsSent(), 0);
  EXPECT_FALSE(backend->HasToken());
  PushClient::Reset();
}
