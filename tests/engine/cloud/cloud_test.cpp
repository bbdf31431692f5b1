/*
 * Exercises the static analytics and push clients through replaceable backends: one that records,
 * one that posts JSON to a loopback HTTP server, and a local push backend. The clients keep their
 * backend in process-wide state, so the tests that use them install their own and take it away
 * again. Push tokens and messages reach handlers when the loop runs a frame, so the push tests
 * compare state before and after Frame.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "engine/cloud/analytics_client.h"
#include "engine/cloud/push_client.h"
#include "engine/core/main_thread_queue.h"
#include "engine/net/http_client.h"
#include "engine/scene/loop.h"

using namespace engine::cloud;

TEST(Analytics, EventsReachTheRecordingBackendInOrderWithTheirParameters) {
  auto rec = std::make_shared<RecordingAnalyticsBackend>();
  AnalyticsClient::SetBackend(rec);
  AnalyticsClient::LogEvent(kEventAppOpen);
  AnalyticsClient::LogEvent("game_start", {{"token", "Red"}, {"game_name", "Wheel"}});
  AnalyticsClient::SetUserProperty("team", "12 Les Hérons");
  // The test's own pointer keeps the recorder alive after this, so the checks below can show that
  // the later event never reached it.
  AnalyticsClient::SetBackend(nullptr);
  AnalyticsClient::LogEvent("dropped");  // silent without a backend
  EXPECT_EQ(rec->Names(), (std::vector<std::string>{"app_open", "game_start"}));
  EXPECT_EQ(rec->events[1].parameters, (std::vector<Parameter>{{"token", "Red"}, {"game_name", "Wheel"}}));
  EXPECT_EQ(rec->properties, (std::vector<Parameter>{{"team", "12 Les Hérons"}}));
}

TEST(Analytics, TheHttpBackendPostsJsonToTheCollector) {
  httplib::Server server;
  std::mutex m;
  std::vector<nlohmann::json> received;
  // Runs on a server thread while the test polls the list, so both sides take the mutex; after the
  // join below the list is read without it.
  server.Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m);
    received.push_back(nlohmann::json::parse(req.body));
    res.status = 204;
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  {
    engine::Loop loop;
    auto client = std::make_shared<engine::net::HttpClient>();
    HttpAnalyticsBackend backend(client, "http://127.0.0.1:" + std::to_string(port) + "/collect", "device-1");
    backend.LogEvent({"login", {}});
    backend.LogEvent({"setting_notifications", {{"performance", "True"}}});
    // Each round runs a frame, and the sleeps add up to about 400 x 5 ms = 2 s, so a lost request
    // ends in a failed size check rather than a hang.
    for (int i = 0; i < 400; ++i) {
      loop.Frame(0.01);
      std::lock_guard lock(m);
      if (received.size() == 2) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  server.stop();
  t.join();
  ASSERT_EQ(received.size(), 2u);
  // The two posts may arrive in either order; sorting by event name puts login before
  // setting_notifications.
  std::sort(received.begin(), received.end(), [](auto& a, auto& b) { return a["event"] < b["event"]; });
  EXPECT_EQ(received[0]["event"], "login");
  EXPECT_EQ(received[0]["device_id"], "device-1");
  EXPECT_EQ(received[1]["params"]["performance"], "True");
}

TEST(Push, TokenAndMessagesArriveOnTheMainLoopAndLateHandlersGetTheToken) {
  engine::Loop loop;
  PushClient::Reset();
  auto backend = std::make_shared<LocalPushBackend>("tok-1");
  PushClient::SetBackend(backend);
  std::vector<std::string> tokens;
  auto c = PushClient::ConnectTokenReceived([&](const std::string& t) { tokens.push_back(t); });
  std::vector<std::string> types;
  auto m = PushClient::ConnectMessageReceived([&](const PushMessage& msg) { types.push_back(msg.data.at("type")); });
  std::thread sender([&] { backend->Deliver({{{"type", "battle"}, {"object", "{}"}}, std::nullopt}); });
  sender.join();
  EXPECT_TRUE(tokens.empty());  // nothing runs off the main loop
  loop.Frame(0.016);
  EXPECT_EQ(tokens, (std::vector<std::string>{"tok-1", "tok-1"}));  // issued at start, then given on registration
  EXPECT_EQ(types, (std::vector<std::string>{"battle"}));
  PushClient::SubscribeToTopic("perf_topic");
  EXPECT_EQ(backend->Topics().count("perf_topic"), 1u);
  PushClient::UnsubscribeFromTopic("perf_topic");
  EXPECT_TRUE(backend->Topics().empty());
  m.Disconnect();
  backend->Deliver({{{"type", "message"}}, std::nullopt});
  loop.Frame(0.016);
  EXPECT_EQ(types.size(), 1u);
  PushClient::Reset();
}

TEST(Push, AHandlerTakenBackBeforeTheDrainGetsNothing) {
  engine::Loop loop;
  PushClient::Reset();
  PushClient::SetBackend(std::make_shared<LocalPushBackend>("tok-2"));
  // Drains the token issued at start while no handler exists, so the only call left to suppress is
  // the one queued by registering below.
  loop.Frame(0.016);
  int calls = 0;
  auto c = PushClient::ConnectTokenReceived([&](const std::string&) { ++calls; });
  c.Disconnect();
  loop.Frame(0.016);
  EXPECT_EQ(calls, 0);
  PushClient::Reset();
}
