// Requests that end without an answer: time-outs, refused connections, abort, size cap.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/net/http_client.h"
#include "net_support.h"

using namespace engine::net;
using namespace std::chrono_literals;
using nettest::DrainUntilDone;
using nettest::HttpServer;
using nettest::RawServer;

namespace {

// Records through calls and sawResponse how often the callback ran and whether it last got a
// response. The shared queue is cleared around each test, so a late completion cannot touch the
// counters of another.
class NetFailure : public ::testing::Test {
 protected:
  void SetUp() override { engine::MainThreadQueue::Clear(); }
  void TearDown() override { engine::MainThreadQueue::Clear(); }

  // Sends with a counting callback; returns after the request ended.
  std::shared_ptr<HttpRequest> Run(const std::string& uri, std::chrono::milliseconds connect = 500ms,
                                   std::chrono::milliseconds whole = 500ms) {
    auto r = HttpRequest::Create(uri, HttpMethod::Get, [this](HttpRequest&, HttpResponse* response) {
      ++calls;
      sawResponse = response != nullptr;
    });
    r->SetConnectTimeout(connect);
    r->SetTimeout(whole);
    client.Send(r);
    // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(DrainUntilDone(r)) << uri;
    return r;
  }

  // Held here, before the client, so that the client (and its kept-alive connections)
  // goes first; a server stopped under open connections waits out its keep-alive time.
  HttpServer& Serve(const std::function<void(httplib::Server&)>& routes) {
    // Held by pointer, so the returned reference stays valid when the vector grows.
    servers_.push_back(std::make_unique<HttpServer>(routes));
    return *servers_.back();
  }
  std::vector<std::unique_ptr<HttpServer>> servers_;
  HttpClient client;
  int calls = 0;
  bool sawResponse = false;
};

TEST(NetDefaults, TimeOutsDefaultTo20And60Seconds) {
  auto r = HttpRequest::Create("http://127.0.0.1/");
  EXPECT_EQ(r->ConnectTimeout(), 20s);
  EXPECT_EQ(r->Timeout(), 60s);
  // Fractions of a second are kept.
  r->SetTimeoutSeconds(1.5);
  EXPECT_EQ(r->Timeout(), 1500ms);
}

TEST_F(NetFailure, ServerThatNeverAnswersTimesOut) {
  RawServer server(RawServer::Mode::Silent);
  // The connection is accepted but never answered, so the 400 ms limit on the whole request ends
  // it. The state is therefore TimedOut and not ConnectionTimedOut.
  auto r = Run(server.Url("/slow"), 2000ms, 400ms);
  EXPECT_EQ(r->State(), RequestState::TimedOut);
  EXPECT_FALSE(r->Response());
  ASSERT_TRUE(r->Exception());
  EXPECT_FALSE(r->Exception()->message.empty());
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(sawResponse);
}

TEST_F(NetFailure, ConnectionThatNeverCompletesIsAConnectionTimeOut) {
  nettest::FullBacklog server;
  // The limits are the other way round here: 300 ms to connect runs out long before the 3000 ms
  // for the whole request.
  auto r = Run(server.Url("/"), 300ms, 3000ms);
  EXPECT_EQ(r->State(), RequestState::ConnectionTimedOut);
  EXPECT_FALSE(r->Response());
  ASSERT_TRUE(r->Exception());
  EXPECT_EQ(calls, 1);
}

TEST_F(NetFailure, RefusedConnectionIsAnErrorWithAMessage) {
  auto r = Run("http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/");
  EXPECT_EQ(r->State(), RequestState::Error);
  EXPECT_FALSE(r->Response());
  ASSERT_TRUE(r->Exception());
  // Leaves out the first letter to match both "Connect" and "connect".
  EXPECT_NE(r->Exception()->message.find("onnect"), std::string::npos) << r->Exception()->message;
  // 7 is libcurl's code for a failed connection.
  EXPECT_NE(r->Exception()->stackTrace.find("libcurl error 7"), std::string::npos) << r->Exception()->stackTrace;
  EXPECT_EQ(calls, 1);
}

TEST_F(NetFailure, UnsupportedSchemeIsAnError) {
  // libcurl can be built to read file URLs, so Error shows that the scheme was turned down rather
  // than the file read.
  auto r = Run("file:///etc/passwd");
  EXPECT_EQ(r->State(), RequestState::Error);
  EXPECT_FALSE(r->Response());
}

TEST_F(NetFailure, AbortInFlightCompletesOnceAsAborted) {
  RawServer server(RawServer::Mode::Silent);
  auto r = HttpRequest::Create(server.Url("/"), HttpMethod::Get, [this](HttpRequest& req, HttpResponse* response) {
    ++calls;
    sawResponse = response != nullptr;
    EXPECT_EQ(req.State(), RequestState::Aborted);
  });
  client.Send(r);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  // Waits until the request is being processed, so that the abort meets a transfer under way and
  // not one still waiting to start.
  while (r->State() != RequestState::Processing && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  r->Abort();
  // Abort does not run the callback here by itself: the end of the request still arrives through
  // the queue, with a null response.
  ASSERT_TRUE(DrainUntilDone(r, 3000ms));
  EXPECT_EQ(r->State(), RequestState::Aborted);
  ASSERT_TRUE(r->Exception());
  EXPECT_EQ(r->Exception()->message, "Request aborted");
  r->Abort();  // no effect once done
  engine::MainThreadQueue::Drain();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(sawResponse);
}

TEST_F(NetFailure, AbortBeforeSendEndsAtOnceWithoutCallback) {
  // An unsent request has nothing to wait for, so Abort ends it on the spot and no callback
  // follows. A later Send is refused with the same warning as a repeated one.
  auto r = HttpRequest::Create("http://127.0.0.1:1/", HttpMethod::Get, [this](HttpRequest&, HttpResponse*) { ++calls; });
  engine::LogCapture log;
  r->Abort();
  EXPECT_EQ(r->State(), RequestState::Aborted);
  EXPECT_TRUE(r->IsDone());
  client.Send(r);  // ignored: already ended
  std::this_thread::sleep_for(20ms);
  engine::MainThreadQueue::Drain();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(r->State(), RequestState::Aborted);
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "a request can be sent only once"), 1);
}

TEST_F(NetFailure, BodyOverTheCapIsAnErrorWhetherOrNotItsLengthIsAnnounced) {
  const size_t cap = 64 * 1024;
  // One byte over the cap is the smallest body that must fail, while one of exactly 65536 bytes
  // must pass.
  const std::string big(cap + 1, 'x');
  const std::string fits(cap, 'y');
  HttpServer& server = Serve([&](httplib::Server& s) {
    s.Get("/sized", [&](const httplib::Request&, httplib::Response& res) { res.set_content(big, "application/octet-stream"); });
    s.Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
      // Chunked sending announces no length, so the client can find the excess only by counting
      // what arrives. offset is the number of bytes already sent: 65537 bytes go out as 16 pieces
      // of 4096 and a last one of 1.
      res.set_chunked_content_provider("application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
        if (offset >= big.size()) {
          sink.done();
          return true;
        }
        const size_t n = std::min<size_t>(4096, big.size() - offset);
        sink.write(big.data() + offset, n);
        return true;
      });
    });
    s.Get("/fits", [&](const httplib::Request&, httplib::Response& res) { res.set_content(fits, "application/octet-stream"); });
  });
  client.SetMaxBodyBytes(cap);
  for (const char* path : {"/sized", "/chunked"}) {
    auto r = Run(server.Url(path), 2000ms, 5000ms);
    EXPECT_EQ(r->State(), RequestState::Error) << path;
    EXPECT_FALSE(r->Response()) << path;
    ASSERT_TRUE(r->Exception());
    EXPECT_EQ(r->Exception()->message, "Response body larger than the limit of 65536 bytes") << path;
  }
  auto ok = Run(server.Url("/fits"), 2000ms, 5000ms);
  ASSERT_TRUE(ok->Response());
  EXPECT_EQ(ok->Response()->body.size(), cap);
}

TEST_F(NetFailure, DestroyingTheClientAbortsWhatIsInFlight) {
  RawServer server(RawServer::Mode::Silent);
  std::shared_ptr<HttpRequest> r;
  const auto start = std::chrono::steady_clock::now();
  {
    // The inner scope destroys the client while its request is open. The server never answers and
    // the default time-out is 60 seconds, so staying under 2 seconds shows that the destructor
    // aborts instead of waiting.
    HttpClient local;
    r = HttpRequest::Create(server.Url("/"), HttpMethod::Get, [this](HttpRequest&, HttpResponse*) { ++calls; });
    local.Send(r);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  // The completion outlives the client: it sits in the queue and still reaches the callback, once,
  // when drained.
  ASSERT_TRUE(DrainUntilDone(r, 1000ms));
  EXPECT_EQ(r->State(), RequestState::Aborted);
  EXPECT_EQ(calls, 1);
}

}  // namespace
