// The loader against a hostile server on loopback: broken, lying, slow, looping and huge
// answers to a record request. For each: no crash, exactly one callback, no record (but for
// a huge value of the right shape), what the callback saw of the answer, the stored
// session token kept, and a bounded log.
#include <sys/socket.h>

#include <string>
#include <thread>
#include <vector>

#include "client/data/player_details.h"
#include "engine/core/log.h"
#include "tests/client/data/data_test_support.h"
#include "tests/support/hostile_server.h"

using namespace datatest;

namespace {

using testsupport::HostileAction;
using testsupport::HostileServer;
using testsupport::Head;
using testsupport::Put;
using testsupport::Whole;
using Action = HostileAction;

struct HostileCase {
  const char* name;
  Action action;
  int status;  // what the callback sees: 0 = no answer
  bool record = false;  // a record read from it
};

std::vector<HostileCase> Cases() {
  std::vector<HostileCase> cases = {
      {"truncated body", [](int fd) { Put(fd, Head(200, "OK", 100) + R"({"id":1,"pseudo":)"); }, 0},
      {"not JSON", Whole(200, "<html><body>Service indisponible</body></html>"), 200},
      {"JSON of the wrong shape", Whole(200, R"([1,2,{"id":"x"}])"), 200},
      {"wrong kind of a key", Whole(200, R"({"id":"un","user":7})"), 200},
      {"deeply nested", Whole(200, std::string(100000, '[') + std::string(100000, ']')), 200},
      // Under the body cap a huge value is still a record (the cap, not the reader, bounds it).
      {"huge string", Whole(200, "{\"pseudo\":\"" + std::string(20u << 20, 'a') + "\"}"), 200, true},
      {"body over the size cap", Whole(200, "[" + std::string(40u << 20, ' ') + "]"), 0},
      // The server gives up after a while; the request ends then, without an answer.
      {"Content-Length that never comes",
       [](int fd) {
         Put(fd, Head(200, "OK", 5000) + R"({"id":)");
         std::this_thread::sleep_for(std::chrono::milliseconds(1500));
       },
       0},
      {"body trickled one byte a second",
       [](int fd) {
         Put(fd, Head(200, "OK", 3));
         for (char c : std::string("[1]")) {
           std::this_thread::sleep_for(std::chrono::seconds(1));
           Put(fd, std::string(1, c));
         }
       },
       200},
      {"reset mid-body",
       [](int fd) {
         Put(fd, Head(200, "OK", 1000) + R"({"id":1,)");
         linger hard{1, 0};
         ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
       },
       0},
      {"redirect loop", Whole(302, "", "Location: /api/me/\r\n"), 0},
      {"304 without a cached copy", [](int fd) { Put(fd, "HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n"); }, 304},
  };
  for (int status : {400, 401, 403, 404, 405, 408, 409, 413, 429, 500, 502, 503, 504}) {
    cases.push_back({"status", Whole(status, R"({"detail":"refusé"})"), status});
  }
  return cases;
}

struct HostileServerTest : SessionFixture {};

TEST_F(HostileServerTest, EveryBrokenAnswerEndsInOneCallbackWithoutARecord) {
  for (const HostileCase& c : Cases()) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.status));
    HostileServer server(c.action);
    UseServer(server.Base());
    Handler().saveModule->Save(config.SaveKey->Token, std::string("jeton-de-test"));
    engine::LogCapture log;
    int calls = 0;
    bool gotRecord = false;
    int status = -1;
    Loader().GetRecord<PlayerDetails>(config.Url->Me(), std::nullopt,
                                      [&](std::shared_ptr<PlayerDetails> record, HttpResponse* response) {
                                        ++calls;
                                        gotRecord = record != nullptr;
                                        status = response ? response->statusCode : 0;
                                      });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }, 30));
    RunFor(0.05);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, c.status);
    // A trickled but whole "[1]" is JSON of the wrong shape.
    EXPECT_EQ(gotRecord, c.record);
    EXPECT_EQ(Handler().saveModule->Load<std::string>(config.SaveKey->Token, std::string()), "jeton-de-test");
    size_t bytes = 0;
    for (const auto& line : log.Lines()) bytes += line.text.size();
    EXPECT_LT(bytes, 8192u);
    EXPECT_LE(server.requests.load(), 9);  // the redirect loop stops at the client's cap
  }
}

}  // namespace
