// AnalyticsManager: the cloud client's events, and web-analytics hits over real HTTP to
// a small collector on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <httplib.h>

#include <mutex>
#include <thread>

#include "client/shell/analytics_manager.h"
#include "client/shell/settings_manager.h"
#include "client/shell/ui_auto_login_panel.h"
#include "engine/core/log.h"
#include "tests/client/shell/app_harness.h"

namespace {

using Params = std::vector<engine::cloud::Parameter>;

// Records the query part of each request in arrival order. The handler runs on the server's
// threads while the test reads from its own, so hits_ is touched only under mutex_.
class Collector {
 public:
  Collector() {
    server_.Get("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      std::string query;
      // The raw target keeps the order and the encoding the client sent.
      auto q = req.target.find('?');
      // Keeps what follows the question mark, so /collect?v=1&t=event is stored as v=1&t=event. A
      // request without a query is still counted, as an empty string.
      hits_.push_back(q == std::string::npos ? "" : req.target.substr(q + 1));
      res.status = 200;
    });
    // Binding happens before the thread starts, so Url already has the real port when the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~Collector() {
    // Stopping makes the listen call return, which lets the join finish. The thread has to be
    // joined before the members it uses are destroyed.
    server_.stop();
    thread_.join();
  }
  std::string Url(const char* path = "/collect") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<std::string> Hits() {
    std::lock_guard lock(mutex_);
    return hits_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> hits_;
};

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Start();
    analytics = AnalyticsManager::Instance();
    analytics->googleAnalyticsUrl = collector.Url();
    analytics->googleAnalyticsPropertyId = "UA-1234-5";
    // Drops the events logged during startup, so the tests can count and index from zero.
    app.Analytics().events.clear();
  }
  // Succeeds as soon as at least n hits are there, so extra hits don't fail it; tests that need an
  // exact number check the size again afterwards.
  bool WaitHits(size_t n) {
    return app.Driver().WaitUntil([&] { return collector.Hits().size() >= n; }, 5, true);
  }
  // Declared before app and therefore destroyed after it, so the collector is still listening
  // while the app shuts down.
  Collector collector;
  AppHarness app;
  AnalyticsManager* analytics = nullptr;
};

TEST_F(AnalyticsTest, EventFormsReachTheCloudClient) {
  // The second argument doesn't reach the cloud client as a parameter: this event arrives with an
  // empty parameter list.
  analytics->LogEvent("bare", "account");
  analytics->LogEvent("one", "setting", "performance", "True");
  analytics->LogEvent("list", "game", {{"token", "Red"}, {"game_name", "Wheel"}});
  auto& events = app.Analytics().events;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "bare");
  EXPECT_TRUE(events[0].parameters.empty());
  EXPECT_EQ(events[1].parameters, (Params{{"performance", "True"}}));
  EXPECT_EQ(events[2].parameters, (Params{{"token", "Red"}, {"game_name", "Wheel"}}));
}

TEST_F(AnalyticsTest, HitCarriesItsFieldsInOrderWithMappedDimensions) {
  std::string cid = SettingsManager::Instance()->ClientID();
  analytics->SendGoogleAnalyticEvent("screen open", "performance", {{"display_mode", "Ranking"}});
  analytics->SendGoogleAnalyticEvent("again", "performance", {});
  ASSERT_TRUE(WaitHits(2));
  auto hits = collector.Hits();
  // The two requests travel in parallel: they may arrive in either order.
  std::sort(hits.begin(), hits.end(), [](const std::string& a, const std::string& b) {
    return a.find("ea=screen") != std::string::npos && b.find("ea=screen") == std::string::npos;
  });
  // Before login the user has no centre, unit or team: empty, never the placeholders' "-1 ".
  EXPECT_EQ(hits[0], "v=1&t=event&tid=UA-1234-5&cid=" + cid + "&cd1=&cd2=&cd3=&cd11=Ranking&ec=performance&ea=screen%20open");
  EXPECT_NE(hits[1].find("&cid=" + cid + "&"), std::string::npos);
}

TEST_F(AnalyticsTest, IncompleteHitsAreDroppedWithAWarning) {
  engine::LogCapture log;
  // Each row breaks one rule. In the first, display_mode is mapped and color is not, and the whole
  // hit is dropped instead of being sent without color.
  struct Case {
    const char* action;
    const char* category;
    std::vector<CustomAnalyticParameter> params;
    const char* warning;
  } cases[] = {
      {"a", "c", {{"display_mode", "x"}, {"color", "red"}}, "Google analytics dimension 'color' isn't mapped with index."},
      {"a", "", {}, "Google analytics event need a category value !"},
      {"", "c", {}, "Google analytics event need an action value !"},
  };
  for (const auto& c : cases) {
    analytics->SendGoogleAnalyticEvent(c.action, c.category, c.params);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning)) << c.warning;
  }
  // A complete one afterwards is the only one that arrives.
  analytics->SendGoogleAnalyticEvent("a", "c", {});
  ASSERT_TRUE(WaitHits(1));
  // Gives a wrongly sent hit time to arrive; the wait above already ends at the first one.
  app.Driver().Advance(0.2);
  EXPECT_EQ(collector.Hits().size(), 1u);
}

TEST_F(AnalyticsTest, WithoutACollectionAddressNoHitIsSent) {
  engine::LogCapture log;
  const std::string configured = analytics->googleAnalyticsUrl;
  analytics->googleAnalyticsUrl.clear();
  analytics->SendGoogleAnalyticEvent("a", "c", {});
  analytics->googleAnalyticsUrl = configured;
  // This hit gives the test something to wait for. Together with the extra frames, it leaves time
  // for a failed request from the first call to show up in the log.
  analytics->SendGoogleAnalyticEvent("b", "c", {});
  ASSERT_TRUE(WaitHits(1));
  app.Driver().Frames(3);
  EXPECT_EQ(collector.Hits().size(), 1u);
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Error, " : "), 0);  // no request to "?v=1..." failed
}

TEST_F(AnalyticsTest, AFailedAnswerIsLoggedWithItsStatus) {
  engine::LogCapture log;
  // The collector only handles /collect, so the server answers this path with 404, and the log
  // entry is expected to contain that status.
  analytics->googleAnalyticsUrl = collector.Url("/nowhere");
  analytics->SendGoogleAnalyticEvent("a", "c", {});
  ASSERT_TRUE(app.Driver().WaitUntil([&] { return log.CountContaining(engine::LogLevel::Error, "404 : ") > 0; }, 5, true));
}

TEST_F(AnalyticsTest, AutomaticLoginWithAnUndefinedErrorAsksToLogInAgainWithTheCode) {
  auto* panel = engine::Scene::FindObjectOfType<ui_AutoLoginPanel>(true);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(app.Driver().WaitUntil([&] { return app.Driver().IsVisible("LoginScreen"); }, 2));
  // The code 7 has no message of its own, so the general text is shown with the number added at
  // the end.
  panel->LoadDataError(7);
  app.Driver().Frames(1);
  EXPECT_EQ(app.Driver().TextOf("TextTitle"), "Impossible de se connecter");
  EXPECT_EQ(app.Driver().TextOf("TexteInfos"), "Veuillez vous reconnecter : 7");
  EXPECT_EQ(app.EventCount("load_data_error"), 1);
}

}  // namespace
