// The analytics collector: no session, JSON bodies as engine::cloud sends them, size and rate caps.
#include "tests/server/api/server_fixture.h"

namespace palmares::server::testing {

namespace {

// Posts JSON bodies to the analytics collector over real HTTP, then checks the status answered and
// the rows left in analytics_events. PostJson opens a new client per body and sends no
// Authorization header, so requests arrive without a session. The cap test starts its own server,
// which keeps its small limit away from the others.
Answer PostJson(Server& server, const std::string& body) {
  httplib::Client client("127.0.0.1", server.Port());
  auto result = client.Post("/api/analytics/events/", body, "application/json; charset=UTF-8");
  Answer out;
  if (!result) return out;
  out.status = result->status;
  // Parsing with exceptions off turns an unreadable body, such as the empty one of a 204, into a
  // discarded value, so the status can still be compared.
  out.body = Json::parse(result->body, nullptr, false);
  return out;
}

}  // namespace

using AnalyticsTest = ServerTest;

TEST_F(AnalyticsTest, EventsAndUserPropertiesAreStoredWithoutSession) {
  Answer event = PostJson(Srv(), R"({"event": "search_performance", "params": {"type": "team", "value": "az"},
                                     "device_id": "dev-1"})");
  EXPECT_EQ(event.status, 204);
  Answer property = PostJson(Srv(), R"({"user_property": "role", "value": "2", "device_id": "dev-1"})");
  EXPECT_EQ(property.status, 204);
  // Ordering by id puts the event row before the property row, as they were posted.
  auto rows = Srv().Db().Prepare(
      "SELECT event, params, user_property, value FROM analytics_events WHERE device_id = 'dev-1' ORDER BY id");
  ASSERT_TRUE(rows.Step());
  EXPECT_EQ(rows.Text(0), "search_performance");
  EXPECT_EQ(Json::parse(rows.Text(1)), Json({{"type", "team"}, {"value", "az"}}));
  ASSERT_TRUE(rows.Step());
  EXPECT_TRUE(rows.IsNull(0));
  EXPECT_EQ(rows.Text(2), "role");
  EXPECT_EQ(rows.Text(3), "2");
}

TEST_F(AnalyticsTest, MalformedOrOversizedBodiesAreRefused) {
  struct Case {
    std::string body;
    int status;
  } cases[] = {
      {"not json", 400},
      {R"(["event"])", 400},
      {R"({"event": "x"})", 400},                                        // no device
      {R"({"device_id": "d"})", 400},                                    // neither kind
      {R"({"event": "x", "user_property": "y", "device_id": "d"})", 400},  // both
      {R"({"event": "x", "params": [1], "device_id": "d"})", 400},
      {R"({"event": "x", "params": {"a": {"b": 1}}, "device_id": "d"})", 400},
      {R"({"event": 3, "device_id": "d"})", 400},
      {R"({"event": "x", "params": {"big": ")" + std::string(20000, 'a') + R"("}, "device_id": "d"})", 413},
  };
  // The cut to 60 characters keeps the 20,000-letter body out of a failure message.
  for (const Case& c : cases) EXPECT_EQ(PostJson(Srv(), c.body).status, c.status) << c.body.substr(0, 60);
}

TEST(AnalyticsCap, PostsBeyondTheMinuteCapAre429) {
  Options options;
  // With the cap at 2, posts one and two answer 204 and the third 429.
  options.analyticsPerMinute = 2;
  auto server = StartFixtureServer(options);
  ASSERT_TRUE(server);
  const std::string body = R"({"event": "app_open", "device_id": "d"})";
  EXPECT_EQ(PostJson(*server, body).status, 204);
  EXPECT_EQ(PostJson(*server, body).status, 204);
  EXPECT_EQ(PostJson(*server, body).status, 429);
}

}  // namespace palmares::server::testing
