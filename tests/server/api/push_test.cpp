// The push channel over real HTTP: devices, polls, topics, registrations and the pushes
// the social endpoints queue.
#include <future>
#include <thread>

#include "server/src/push/push_service.h"
#include "tests/server/api/server_fixture.h"

namespace palmares::server::testing {

namespace {

// Builds a separate client for each caller, so a poll held in another thread doesn't share a
// connection with the test's own requests. The 40-second read timeout is longer than the largest
// wait asked for below, 30, so that a held poll ends with the server's answer and not with a
// client timeout.
httplib::Client Client(Server& server, int readTimeout = 40) {
  httplib::Client client("127.0.0.1", server.Port());
  client.set_connection_timeout(5);
  client.set_read_timeout(readTimeout);
  return client;
}

// Turns a raw result into the Answer the fixture's helpers return. Without a response, the Answer
// is handed back unfilled. Parsing runs with exceptions off, so an empty or non-JSON body, as with
// a 204, becomes null instead of throwing.
Answer Parse(const httplib::Result& r) {
  Answer a;
  if (!r) return a;
  a.status = r->status;
  a.body = Json::parse(r->body, nullptr, false);
  if (a.body.is_discarded()) a.body = nullptr;
  return a;
}

// A list answer, paged or not.
Json Results(const Json& body) { return body.is_object() && body.contains("results") ? body["results"] : body; }

// Push endpoints identify a device with the "Device" scheme, while player sessions use "Token";
// the two aren't interchangeable, as DevicesTopicsAndTheBossNotice checks.
httplib::Headers DeviceHeader(const std::string& token) { return {{"Authorization", "Device " + token}}; }

// Asks for a device without any login. The returned token then serves twice: in the Device header
// when polling, and as the registration_id that ties the device to a player.
std::string NewDevice(Server& server) {
  auto c = Client(server);
  Answer a = Parse(c.Post("/push/devices/"));
  EXPECT_EQ(a.status, 201);
  return a.body.value("token", "");
}

// The after value is both cursor and acknowledgement: messages up to that id are dropped from the
// device's queue. A wait of 0 returns at once with whatever is queued, while a larger one lets the
// server hold the request until a message arrives or the wait runs out.
Answer Poll(Server& server, const std::string& device, int64_t after, int wait) {
  auto c = Client(server);
  return Parse(c.Get("/push/poll/?after=" + std::to_string(after) + "&wait=" + std::to_string(wait),
                     DeviceHeader(device)));
}

}  // namespace

class PushTest : public ServerTest {
 protected:
  // A device registered for a player, as the client's push set-up does after login.
  std::string RegisteredDevice(const std::string& session, const std::string& platformDevice) {
    // Each call creates a new device, even for the same player, so tests can give one player
    // several.
    const std::string device = NewDevice(Srv());
    Answer r = Post("api/push/token/", session,
                    {{"registration_id", device}, {"type", "android"}, {"active", "true"}, {"device_id", platformDevice}});
    // EXPECT is used because ASSERT returns without a value and can't be compiled in a function
    // that returns a string.
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body.value("registration_id", ""), device);
    return device;
  }
};

TEST_F(PushTest, AMessageToAPlayerReachesEachOfTheirDevicesOnceAndNeverTheSender) {
  const std::string agent = Login("AGENT01"), unit = Login("UNITE01");
  const std::string unitPhone = RegisteredDevice(unit, "unit-phone"), agentPhone = RegisteredDevice(agent, "agent-phone");
  // A poll held before the message is answered as soon as it is sent.
  auto held = std::async(std::launch::async, [&] { return Poll(Srv(), unitPhone, 0, 20); });
  while (Srv().Push()->Held() == 0) std::this_thread::yield();
  // Sent only once the loop above has seen the poll being held, so the test proves that a waiting
  // poll is woken, not merely that a queued message is found later.
  Answer sent = Post("api/messages/", agent,
                     {{"recipient_id", std::to_string(IdOf("UNITE01"))}, {"recipient_type", "player"}, {"message_text", "Salut"}});
  // If this fails, the test returns and the future's destructor waits for the held poll, since a
  // future from std::async blocks until its task ends.
  ASSERT_EQ(sent.status, 201);
  Answer got = held.get();
  ASSERT_EQ(got.status, 200);
  ASSERT_EQ(got.body["messages"].size(), 1u);
  const Json& m = got.body["messages"][0];
  EXPECT_EQ(m["data"]["type"], "message");
  // The "object" entry is a string that itself contains JSON, so it has to be parsed a second
  // time.
  EXPECT_EQ(Json::parse(m["data"]["object"].get<std::string>())["text"], "Salut");
  EXPECT_GT(m["sent_ns"].get<int64_t>(), 0);
  const int64_t id = m["id"];
  // With one message in the page, last_id must be that message's id; it is what a client sends as
  // its next after value.
  EXPECT_EQ(got.body["last_id"], id);
  // Not acknowledged yet: the same poll gets it again; acknowledged, it is gone.
  EXPECT_EQ(Poll(Srv(), unitPhone, 0, 0).body["messages"].size(), 1u);
  // Sending the message's id as after acknowledges it. The next poll goes back to 0 and still gets
  // nothing, which shows that the message was removed and not just filtered out by the cursor.
  EXPECT_EQ(Poll(Srv(), unitPhone, id, 0).body["messages"].size(), 0u);
  EXPECT_EQ(Poll(Srv(), unitPhone, 0, 0).body["messages"].size(), 0u);
  // The sender's own device hears nothing; an empty wait answers the cursor back.
  Answer quiet = Poll(Srv(), agentPhone, 7, 1);
  EXPECT_EQ(quiet.body["messages"].size(), 0u);
  EXPECT_EQ(quiet.body["last_id"], 7);
}

// Follows four events in turn: a battle, its acceptance, a team battle and a challenge. After each
// one, the device on the receiving side must hold exactly one new message, so a stray push to the
// wrong player shows up as a wrong count.
TEST_F(PushTest, BattlesTeamBattlesStatusChangesAndChallengesArePushedToTheOtherSide) {
  const std::string agent = Login("AGENT01"), leader = Login("EQUIPE01"), unit = Login("UNITE01");
  const std::string leaderPhone = RegisteredDevice(leader, "leader-phone");
  const std::string agentPhone = RegisteredDevice(agent, "agent-phone-2");
  Json gauges = Results(Get("api/gauges/", agent).body);
  ASSERT_FALSE(gauges.empty());
  // Ids are turned into strings because the endpoints below take form fields.
  const std::string gauge = std::to_string(gauges[0]["id"].get<int64_t>());
  char today[16];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(today, sizeof today, "%Y-%m-%d", &tm);
  // The day may run past the end of the month; mktime then normalises the date. From 28 March, 28
  // + 7 = 35 becomes 4 April. Without that call, strftime would work on an invalid day.
  tm.tm_mday += 7;
  std::mktime(&tm);
  char later[16];
  std::strftime(later, sizeof later, "%Y-%m-%d", &tm);
  Answer battle = Post("api/battles/", agent,
                       {{"player", std::to_string(IdOf("EQUIPE01"))}, {"gauge", gauge}, {"start_date", today}, {"end_date", later}});
  ASSERT_EQ(battle.status, 201);
  Answer got = Poll(Srv(), leaderPhone, 0, 5);
  ASSERT_EQ(got.body["messages"].size(), 1u);
  EXPECT_EQ(got.body["messages"][0]["data"]["type"], "battle");
  ASSERT_EQ(Post("api/battles/" + std::to_string(battle.body["id"].get<int64_t>()) + "/accept/", leader, {}).status, 200);
  // A count of one also shows that the agent wasn't sent the battle they created themselves, only
  // its acceptance.
  Answer accepted = Poll(Srv(), agentPhone, 0, 5);
  ASSERT_EQ(accepted.body["messages"].size(), 1u);
  EXPECT_EQ(Json::parse(accepted.body["messages"][0]["data"]["object"].get<std::string>())["status"], 1);

  // A team battle reaches the players of the challenged team, its sides under both key sets.
  Answer teams = Get("api/teams/", leader);
  const int64_t mine = Get("api/me/", leader).body["team"];
  int64_t other = 0;
  // Picks a team that isn't the leader's and has an owner. There is no break, so the last match
  // wins; if none is found, other stays 0 and the assertion below stops the test.
  for (const Json& t : Results(teams.body))
    if (t["id"] != mine && t["owner"].is_object()) other = t["id"];
  ASSERT_NE(other, 0);
  Answer members = Get("api/players/?team=" + std::to_string(other), leader);
  const Json memberList = Results(members.body);
  ASSERT_FALSE(memberList.empty());
  const std::string memberPhone = NewDevice(Srv());
  // Registered directly through the service, because the test has no session for this member and
  // so can't go through api/push/token/.
  ASSERT_TRUE(Srv().Push()->Register(memberList[0]["id"], memberPhone, "member-phone", "android", true, ""));
  Answer tb = Post("api/team-battles/", leader,
                   {{"team", std::to_string(other)}, {"gauge", gauge}, {"start_date", today}, {"end_date", later}});
  ASSERT_EQ(tb.status, 201) << tb.body.dump();
  Answer pushed = Poll(Srv(), memberPhone, 0, 5);
  ASSERT_EQ(pushed.body["messages"].size(), 1u);
  EXPECT_EQ(pushed.body["messages"][0]["data"]["type"], "team_battle");
  Json object = Json::parse(pushed.body["messages"][0]["data"]["object"].get<std::string>());
  // For a missing key, operator[] yields null on this non-const object, so the check fails with
  // the key's name instead of throwing.
  for (const char* key : {"challenger", "challenged", "challenger_team", "challenged_team"})
    EXPECT_TRUE(object[key].is_object()) << key;
  // A challenge of the unit manager for the agent's team reaches the agent.
  Answer me = Get("api/me/", agent);
  Answer challenge = Post("api/challenges/", unit,
                          {{"start_date", today}, {"end_date", later}, {"name", "Défi"}, {"type", "1"},
                           {"target_type", "team"}, {"target_id", std::to_string(me.body["team"].get<int64_t>())},
                           {"gauges", gauge}, {"coin_reward", "0"}});
  ASSERT_EQ(challenge.status, 201) << challenge.body.dump();
  // Starting from the acceptance's last_id acknowledges that message, so the page should contain
  // the challenge alone.
  Answer fromChallenge = Poll(Srv(), agentPhone, accepted.body["last_id"], 5);
  ASSERT_EQ(fromChallenge.body["messages"].size(), 1u);
  EXPECT_EQ(fromChallenge.body["messages"][0]["data"]["type"], "challenge");
}

TEST_F(PushTest, RegistrationRulesAndADeviceThatChangesHands) {
  const std::string agent = Login("AGENT01"), unit = Login("UNITE01");
  // The refused forms each have one fault: a token that was never issued, an active value that is
  // neither true nor false, and an empty device_id. The latter two use freshly issued tokens, so
  // the 400 can't come from the token. The last form is the valid counterpart.
  struct Case {
    httplib::Params form;
    int status;
  } cases[] = {
      {{{"registration_id", "not-issued"}, {"type", "android"}, {"active", "true"}, {"device_id", "d1"}}, 400},
      {{{"registration_id", NewDevice(Srv())}, {"type", "android"}, {"active", "maybe"}, {"device_id", "d1"}}, 400},
      {{{"registration_id", NewDevice(Srv())}, {"type", "android"}, {"active", "true"}, {"device_id", ""}}, 400},
      {{{"registration_id", NewDevice(Srv())}, {"type", "android"}, {"active", "true"}, {"device_id", "d1"}}, 201},
  };
  for (const Case& c : cases) EXPECT_EQ(Post("api/push/token/", agent, c.form).status, c.status);
  // Reuses the form that has just earned a 201, so the missing session is the sole reason for the
  // refusal.
  EXPECT_EQ(Post("api/push/token/", "", cases[3].form).status, 401);

  // The agent's tablet holds a message for the agent; the unit manager then logs in on it.
  const std::string tablet = RegisteredDevice(agent, "shared-tablet");
  Post("api/messages/", unit,
       {{"recipient_id", std::to_string(IdOf("AGENT01"))}, {"recipient_type", "player"}, {"message_text", "Pour l'agent"}});
  // Polling with after=0 reads the message without acknowledging it, so it is still queued when
  // the tablet changes hands.
  EXPECT_EQ(Poll(Srv(), tablet, 0, 0).body["messages"].size(), 1u);
  ASSERT_EQ(Post("api/push/token/", unit,
                 {{"registration_id", tablet}, {"type", "android"}, {"active", "true"}, {"device_id", "shared-tablet"}})
                .status,
            201);
  // Registering the tablet for another player must empty its queue; otherwise the unit manager
  // would read the message meant for the agent.
  EXPECT_EQ(Poll(Srv(), tablet, 0, 0).body["messages"].size(), 0u);
  // Switched off, it hears nothing more.
  Post("api/push/token/", unit,
       {{"registration_id", tablet}, {"type", "android"}, {"active", "false"}, {"device_id", "shared-tablet"}});
  // Addressed to the tablet's current player, so an empty poll can be explained only by the
  // registration being inactive.
  Post("api/messages/", agent,
       {{"recipient_id", std::to_string(IdOf("UNITE01"))}, {"recipient_type", "player"}, {"message_text", "Coucou"}});
  EXPECT_EQ(Poll(Srv(), tablet, 0, 0).body["messages"].size(), 0u);
}

TEST_F(PushTest, APasswordChangeDropsTheDevicesOfTheRevokedSessionsAndKeepsTheCallers) {
  const std::string kept = Login("AGENT01"), revoked = Login("AGENT01");
  // Each phone is registered through its own session, and that link decides which one survives the
  // password change.
  RegisteredDevice(kept, "kept-phone");
  RegisteredDevice(revoked, "revoked-phone");
  const int64_t agent = Get("api/me/", kept).body["id"];
  // The count is exact, so the agent must have no other active registration when the test begins.
  ASSERT_EQ(Srv().Push()->ActiveRegistrations(agent), 2);
  Answer ok = Patch("api/players/" + std::to_string(agent) + "/", kept,
                    {{"user", {{"password", "tout-neuf-42"}, {"old_password", "palmares"}}}});
  ASSERT_EQ(ok.status, 200) << ok.body.dump();
  EXPECT_EQ(Get("api/me/", revoked).status, 401);
  EXPECT_EQ(Srv().Push()->ActiveRegistrations(agent), 1);
}

TEST_F(PushTest, DevicesTopicsAndTheBossNotice) {
  const std::string device = NewDevice(Srv()), other = NewDevice(Srv());
  auto c = Client(Srv());
  // Unknown or missing device tokens, bad names and bad parameters.
  EXPECT_EQ(Parse(c.Get("/push/poll/?after=0&wait=0")).status, 401);
  EXPECT_EQ(Parse(c.Get("/push/poll/?after=0&wait=0", DeviceHeader("nope"))).status, 401);
  // A valid device token sent under the player scheme is refused too.
  EXPECT_EQ(Parse(c.Get("/push/poll/?after=0&wait=0", {{"Authorization", "Token " + device}})).status, 401);
  // A negative or non-numeric cursor and waits just outside the accepted range give 400; a wait of
  // 30 is still accepted, as PushCap relies on.
  for (const char* q : {"after=-1&wait=0", "after=x&wait=0", "after=0&wait=31", "after=0&wait=-2"})
    EXPECT_EQ(Parse(c.Get(std::string("/push/poll/?") + q, DeviceHeader(device))).status, 400) << q;
  // The %20 decodes to a space, which a topic name may not contain.
  EXPECT_EQ(Parse(c.Put("/push/topics/bad%20name/", DeviceHeader(device), "", "text/plain")).status, 400);
  EXPECT_EQ(Parse(c.Put("/push/topics/palmares_performance/", DeviceHeader(device), "", "text/plain")).status, 204);
  EXPECT_EQ(Parse(c.Put("/push/topics/palmares_performance/", DeviceHeader(other), "", "text/plain")).status, 204);
  // PUT subscribes and DELETE unsubscribes. Both devices joined and this one leaves again, which
  // is why the notice further down counts a single delivery.
  EXPECT_EQ(Parse(c.Delete("/push/topics/palmares_performance/", DeviceHeader(other))).status, 204);

  const std::string boss = Login("DIRECTION"), agent = Login("AGENT01");
  // Sends the notice form under a player's session token, since publishing depends on who is
  // logged in and not on a device.
  auto notify = [&](const std::string& session, httplib::Params form) {
    return Parse(c.Post("/push/topics/palmares_performance/notify/", {{"Authorization", "Token " + session}}, form));
  };
  EXPECT_EQ(notify("", {{"title", "T"}, {"body", "B"}}).status, 401);
  EXPECT_EQ(notify(agent, {{"title", "T"}, {"body", "B"}}).status, 403);
  EXPECT_EQ(notify(boss, {{"body", "B"}}).status, 400);
  Answer sent = notify(boss, {{"title", "Classement"}, {"body", "Le nouveau classement est là"}});
  ASSERT_EQ(sent.status, 202);
  // One delivery: the first device is still subscribed, the other has left. The earlier refused
  // notices must not have queued anything either, or the poll below would return more than one
  // message.
  EXPECT_EQ(sent.body["delivered"], 1);
  Answer got = Poll(Srv(), device, 0, 0);
  ASSERT_EQ(got.body["messages"].size(), 1u);
  EXPECT_EQ(got.body["messages"][0]["data"]["type"], "notification");
  EXPECT_EQ(got.body["messages"][0]["notification"]["title"], "Classement");
  EXPECT_EQ(Poll(Srv(), other, 0, 0).body["messages"].size(), 0u);

  // A deleted device is forgotten: its token no longer polls.
  EXPECT_EQ(Parse(c.Delete("/push/devices/", DeviceHeader(device))).status, 204);
  EXPECT_EQ(Poll(Srv(), device, 0, 0).status, 401);
}

// Starts its own server because it needs a tiny cap, then fills that cap with held polls and
// checks what one more poll, a login and a shutdown do.
TEST(PushCap, PollsBeyondTheCapAreAnswered503WithRetryAfterWhileTheRestEndpointsStillAnswer) {
  Options options;
  options.maxPushConnections = 2;
  // As many threads as held polls: if polls occupied the ordinary workers, the login further down
  // would find none free.
  options.threads = 2;
  auto server = StartFixtureServer(options);
  ASSERT_TRUE(server);
  const std::string device = NewDevice(*server);
  // Declared after server and device, so on an early return the futures are destroyed first. Each
  // waits for its poll to finish, which keeps the objects its lambda refers to alive for long
  // enough.
  std::vector<std::future<Answer>> held;
  for (int i = 0; i < 2; ++i) held.push_back(std::async(std::launch::async, [&] { return Poll(*server, device, 0, 30); }));
  while (server->Push()->Held() < 2) std::this_thread::yield();
  auto c = Client(*server);
  // The loop above has confirmed that both places are taken, so this third poll must be turned
  // away at once instead of being held.
  auto over = c.Get("/push/poll/?after=0&wait=30", DeviceHeader(device));
  ASSERT_TRUE(over);
  EXPECT_EQ(over->status, 503);
  EXPECT_EQ(over->get_header_value("Retry-After"), "5");
  // The REST endpoints keep their workers.
  auto login = c.Post("/api/authenticate/", httplib::Params{{"username", "AGENT01"}, {"password", "palmares"}});
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 200);
  // Stopping the server ends the held polls at once.
  server->Stop();
  // The polls asked for a wait of 30 but end as normal 200 answers when the server stops, not as
  // broken connections.
  for (auto& f : held) EXPECT_EQ(f.get().status, 200);
}

TEST(PushQueue, AtMost500MessagesAreKeptPerDeviceAndTheyOutliveARestart) {
  const std::string db = ::testing::TempDir() + "push_queue_test.sqlite";
  // Removes a file left by an interrupted run, whose messages would otherwise upset the counts. A
  // missing file is fine, as the result is ignored.
  std::remove((db + ".push").c_str());
  std::string token;
  {
    // The inner block destroys this service before the same file is opened again, so whatever the
    // second one returns must have come from disk.
    push::PushService service(db + ".push", 4);
    token = service.NewDevice();
    auto device = *service.DeviceOfToken(token);
    for (int i = 0; i < 510; ++i) service.QueueForTopic("none", {"", ""});  // no subscriber: nothing queued
    service.SetTopic(device, "t", true);
    // Bodies run from "0" to "509". With 500 kept, the first 510 - 500 = 10 are dropped, so the
    // oldest survivor is "10".
    for (int i = 0; i < 510; ++i) service.QueueForTopic("t", {"n", std::to_string(i)});
  }
  push::PushService reopened(db + ".push", 4);
  auto device = reopened.DeviceOfToken(token);
  ASSERT_TRUE(device);
  int64_t last = 0, count = 0;
  std::string firstBody;
  for (;;) {
    // Reads page by page until one is empty. The variable last is the cursor passed in and, as the
    // fourth argument, is moved on by the call; nothing else in the loop changes it.
    auto page = reopened.Poll(*device, last, 0, last);
    if (page.empty()) break;
    if (firstBody.empty()) firstBody = Json::parse(page.front().notificationJson)["body"];
    count += static_cast<int64_t>(page.size());
  }
  EXPECT_EQ(count, 500);
  EXPECT_EQ(firstBody, "10");  // the oldest went first
  std::remove((db + ".push").c_str());
}

}  // namespace palmares::server::testing
