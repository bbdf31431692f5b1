// Where and when completions arrive.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/net/http_client.h"
#include "engine/net/request_await.h"
#include "net_support.h"

using namespace engine::net;
using namespace std::chrono_literals;
using nettest::DrainUntilDone;
using nettest::HttpServer;

namespace {

// The completion queue is shared by the whole process, so it is cleared on both sides of each test
// to keep a leftover completion out of the next one. The server is declared before the client and
// therefore destroyed after it.
class NetDelivery : public ::testing::Test {
 protected:
  void SetUp() override { engine::MainThreadQueue::Clear(); }
  void TearDown() override { engine::MainThreadQueue::Clear(); }

  HttpServer server{[](httplib::Server& s) {
    s.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      // The body carries the client's port, which lets a test tell whether two requests used the
      // same connection.
      res.set_content("bonjour " + std::to_string(req.remote_port), "text/plain");
    });
  }};
  HttpClient client;
};

TEST_F(NetDelivery, CompletionArrivesOnlyThroughDrainOnTheDrainingThread) {
  int calls = 0;
  std::thread::id callbackThread;
  auto r = HttpRequest::Create(server.Url("/hello"), HttpMethod::Get, [&](HttpRequest& req, HttpResponse* response) {
    ++calls;
    callbackThread = std::this_thread::get_id();
    EXPECT_TRUE(req.IsDone());  // state is final when the callback runs
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->body.rfind("bonjour", 0), 0u);
  });
  EXPECT_EQ(r->State(), RequestState::Initial);
  client.Send(r);
  EXPECT_FALSE(r->IsDone());
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  // Polls HasPending instead of draining, because a drain would already deliver the answer. The
  // deadline makes a lost completion fail the test rather than hang it.
  while (!engine::MainThreadQueue::HasPending() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(engine::MainThreadQueue::HasPending());
  // The answer is in, but nothing has been handed over yet.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(r->IsDone());
  EXPECT_FALSE(r->Response());
  // The client no longer counts the request as in flight once its result is queued, although the
  // request itself is not done until the drain.
  EXPECT_EQ(client.InFlight(), 0u);

  EXPECT_EQ(engine::MainThreadQueue::Drain(), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_EQ(r->State(), RequestState::Finished);
  // A second drain must not run the callback again.
  engine::MainThreadQueue::Drain();
  EXPECT_EQ(calls, 1);
}

TEST_F(NetDelivery, ARequestIsSentOnlyOnce) {
  engine::LogCapture log;
  int calls = 0;
  auto r = HttpRequest::Create(server.Url("/hello"), HttpMethod::Get, [&](HttpRequest&, HttpResponse*) { ++calls; });
  client.Send(r);
  // This Send comes while the request is under way and the next one after it has finished. Both
  // are refused with a warning, which makes the two counted below.
  client.Send(r);
  ASSERT_TRUE(DrainUntilDone(r));
  client.Send(r);
  // Gives a request sent by mistake time to come back before the drain, so that it would show up
  // in calls.
  std::this_thread::sleep_for(20ms);
  engine::MainThreadQueue::Drain();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "a request can be sent only once"), 2);
}

TEST_F(NetDelivery, SendAndWaitRunsTheCallbackOnTheCallerWithoutTheQueue) {
  int calls = 0;
  auto r = HttpRequest::Create(server.Url("/hello"), HttpMethod::Get, [&](HttpRequest&, HttpResponse*) { ++calls; });
  client.SendAndWait(r);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r->State(), RequestState::Finished);
  EXPECT_FALSE(engine::MainThreadQueue::HasPending());
}

TEST_F(NetDelivery, ManyRequestsInFlightAllCompleteAndReuseConnections) {
  std::vector<std::shared_ptr<HttpRequest>> requests;
  // All six are sent before the first wait, so they can overlap. They may finish in any order,
  // since each is waited for in turn.
  for (int i = 0; i < 6; ++i) {
    requests.push_back(HttpRequest::Create(server.Url("/hello")));
    client.Send(requests.back());
  }
  for (auto& r : requests) ASSERT_TRUE(DrainUntilDone(r));
  for (auto& r : requests) EXPECT_EQ(r->Response()->statusCode, 200);

  // One after another, the second request goes over the first one's connection.
  auto a = HttpRequest::Create(server.Url("/hello"));
  client.SendAndWait(a);
  auto b = HttpRequest::Create(server.Url("/hello"));
  client.SendAndWait(b);
  EXPECT_EQ(a->Response()->body, b->Response()->body);  // same client port
}

// The request is taken by value, so the coroutine keeps it alive while suspended. The journal is a
// reference and must outlive the task. A null response means the request ended without an answer.
engine::FrameTask AwaitRequest(std::shared_ptr<HttpRequest> request, std::vector<std::string>& journal) {
  journal.push_back("waiting");
  HttpResponse* response = co_await request;
  journal.push_back(response ? "resumed " + std::to_string(response->statusCode) : "resumed without answer");
  response = co_await engine::net::Await(request);  // already done: straight on
  journal.push_back("again " + std::to_string(response ? response->statusCode : 0));
}

TEST_F(NetDelivery, AFrameTaskAwaitingARequestResumesAfterItsCallback) {
  engine::TaskScheduler scheduler;
  std::vector<std::string> journal;
  auto r = HttpRequest::Create(server.Url("/hello"), HttpMethod::Get,
                               [&](HttpRequest&, HttpResponse*) { journal.push_back("callback"); });
  client.Send(r);
  auto task = scheduler.Start(AwaitRequest(r, journal));
  // Start has already run the task up to its first co_await, before any frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"waiting"}));
  int64_t frame = 0;
  // With 1 ms of sleep per frame, the limit of 5000 gives the answer at least five seconds, then
  // lets the test fail instead of looping for ever.
  while (!task.Finished() && frame < 5000) {
    ++frame;
    scheduler.BeginFrame(frame, static_cast<double>(frame) * 0.01);
    engine::MainThreadQueue::Drain();  // step 2
    scheduler.RunFrameStep();          // step 4
    scheduler.RunEndOfFrameStep();     // step 7
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(task.Finished());
  // The order matters: the request's own callback runs before the waiting task goes on.
  EXPECT_EQ(journal, (std::vector<std::string>{"waiting", "callback", "resumed 200", "again 200"}));
}

}  // namespace
