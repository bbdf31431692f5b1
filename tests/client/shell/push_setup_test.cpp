// PushSetUp: what pushed payloads raise, and the whole app on the reference server's push
// channel (registration, pill, banner, logout then another account on the device).
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "client/shell/push_set_up.h"
#include "client/shell/settings_manager.h"
#include "client/shell/ui_footer_social.h"
#include "engine/core/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"
#include "server/src/push/push_service.h"
#include "tests/client/shell/seeded_app_test.h"
#include "tests/support/seeded_server.h"

namespace {

// The longest wait for anything that depends on the server. It is a ceiling, not a delay: a wait
// ends as soon as its condition holds.
constexpr double kNetLimit = 20;

// What one pushed payload raises, through the local channel and the real event system.
TEST(PushSetUpEvents, EachPayloadRaisesItsEventOrIsLoggedAndDropped) {
  AppHarness app;
  app.Start();
  auto* push = app.Loop().FindObjectOfType<PushSetUp>(true);
  ASSERT_NE(push, nullptr);
  // Declared before the connections, whose handlers write into it. Locals are destroyed in reverse
  // order, so the handlers are disconnected before the vector goes away.
  std::vector<std::string> raised;
  engine::ScopedConnection a = push->onMessageRecieved.Connect([&](const Message& m) { raised.push_back("message " + m.Text); });
  engine::ScopedConnection b = push->onBattleRecieved.Connect([&](const Battle& x) { raised.push_back("battle " + std::to_string(x.Id)); });
  engine::ScopedConnection c = push->onChallengeRecieved.Connect([&](const Challenge& x) { raised.push_back("challenge " + std::to_string(x.Id)); });
  engine::ScopedConnection n = push->onNotificationRecieved.Connect(
      [&](const std::string& text, int seconds) { raised.push_back("notification " + text + " " + std::to_string(seconds)); });
  using Notice = std::optional<engine::cloud::PushNotification>;
  // One payload and its outcome. When the warning field is empty the log is not examined, so the
  // rows for an unknown type or a missing type only state that no event is raised.
  struct Case {
    std::map<std::string, std::string> data;
    Notice notice;
    std::string raised;   // "" : nothing
    std::string warning;  // a warning fragment expected, "" : none
  } cases[] = {
      {{{"type", "message"}, {"object", R"({"id": 1, "text": "Salut"})"}}, {}, "message Salut", ""},
      {{{"type", "battle"}, {"object", R"({"id": 2})"}}, {}, "battle 2", ""},
      {{{"type", "team_battle"}, {"object", R"({"id": 3, "challenger": {"id": 1}, "challenger_team": {"id": 1}})"}}, {}, "battle 3", ""},
      {{{"type", "challenge"}, {"object", R"({"id": 4})"}}, {}, "challenge 4", ""},
      {{{"type", "notification"}}, Notice{{"Classement", "Nouveau"}}, "notification Classement : Nouveau 3", ""},
      {{{"type", "notification"}}, Notice{{"Classement", ""}}, "notification Classement :  3", ""},
      {{{"type", "notification"}}, {}, "", "no notification part"},
      {{{"type", "message"}, {"object", "{not json"}}, {}, "", "does not read"},
      {{{"type", "battle"}}, {}, "", "does not read"},
      {{{"type", "poke"}, {"object", "{}"}}, {}, "", ""},
      {{{"object", "{}"}}, {}, "", ""},
      {{}, Notice{{"T", "B"}}, "", ""},
  };
  for (const Case& k : cases) {
    raised.clear();
    // A new capture for each row, so that a warning from one payload is not counted for the next.
    engine::LogCapture log;
    app.Push().Deliver({k.data, k.notice});
    app.Driver().Frames(1);
    // Compares the whole list, so an event raised twice or a second event of another kind fails as
    // well. For a notice with an empty body the text is "Classement : ", to which the handler
    // above adds a space and the seconds, hence the two spaces before the 3.
    EXPECT_EQ(raised, k.raised.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.raised}) << k.raised;
    if (!k.warning.empty()) {
      EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, k.warning), 1) << k.warning;
    }
  }
}

// The listener follows the active state of the owning object: deactivation takes one away and
// activation puts it back. The second SetActive(true) changes nothing and must not connect twice,
// or each change of the setting would be handled twice.
TEST(PushSetUpEvents, TheSettingListenerIsReleasedWhenThePushSetUpGoes) {
  AppHarness app;
  app.Start();
  auto* push = app.Loop().FindObjectOfType<PushSetUp>(true);
  auto* settings = SettingsManager::Instance();
  ASSERT_TRUE(push && settings);
  const int before = settings->onSettingNotificationChanged.ListenerCount();
  push->Owner()->SetActive(false);
  EXPECT_EQ(settings->onSettingNotificationChanged.ListenerCount(), before - 1);
  push->Owner()->SetActive(true);
  push->Owner()->SetActive(true);
  EXPECT_EQ(settings->onSettingNotificationChanged.ListenerCount(), before);
  // After the scene is gone (a logout reloads it) a change of the setting reaches nothing.
  app.Loop().ReloadScene();
  app.Driver().Frames(1);
  engine::LogCapture log;
  settings->SetIsPerfNotificationsOn(!settings->IsPerfNotificationsOn());
  // The fragment matches both "Subscribe to : " and "Unsubscribe to : ". Exactly one line is
  // expected, from the listener of the reloaded scene; a listener left over from the old scene
  // would make it two. The settings pointer taken before the reload is still used here, so the
  // manager has to outlive the scene.
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "ubscribe to : "), 1);
}

// The app on the seeded server with the real push channel.
class PushChannelTest : public SeededAppTest {
 protected:
  void Prepare(AppHarness& harness) override { harness.realPush = true; }
  bool Until(const std::function<bool()>& condition) { return d().WaitUntil(condition, kNetLimit); }

  // Logs in through the screen itself and returns once the main page shows. It returns void
  // because gtest's ASSERT_ macros need that. The spinner has to be gone before the tap, since it
  // blocks input while it is shown, and both fields are emptied so that a second login in the same
  // test does not start from the previous user's name.
  void LogIn(const char* user) {
    ASSERT_TRUE(Until([&] { return d().IsVisible("LoginScreen"); })) << d().LastError();
    ASSERT_TRUE(Until([&] { return !d().IsVisible("LoadingSpinHandler"); }));
    SettingsManager::Instance()->SetIsFirstLaunch(false);  // no first-launch card over the pages
    d().Find("InputUsername")->GetComponent<engine::ui::InputField>()->SetText("");  // the last user is kept
    d().Find("InputPassword")->GetComponent<engine::ui::InputField>()->SetText("");
    ASSERT_TRUE(d().Type("InputUsername", user));
    ASSERT_TRUE(d().Type("InputPassword", "palmares"));
    ASSERT_TRUE(d().Tap("LoginButton"));
    ASSERT_TRUE(Until([&] { return d().IsVisible("MainScreen"); })) << d().LastError();
    d().Frames(2);
  }
  // Another person, straight on the REST endpoints.
  static std::string Session(const char* user) {
    // Gives the session token, or an empty string when no answer came or the status is not 200.
    // The result tests false without an answer, so the status is read only when there is one.
    httplib::Client c("127.0.0.1", server_->Port());
    auto r = c.Post("/api/authenticate/", httplib::Params{{"username", user}, {"password", "palmares"}});
    return r && r->status == 200 ? nlohmann::json::parse(r->body)["token"].get<std::string>() : "";
  }
  // Gives the player's id, or 0 when the request fails.
  static int64_t PlayerId(const std::string& session) {
    httplib::Client c("127.0.0.1", server_->Port());
    auto r = c.Get("/api/me/", {{"Authorization", "Token " + session}});
    return r && r->status == 200 ? nlohmann::json::parse(r->body)["id"].get<int64_t>() : 0;
  }
  // Sends a message to a player and gives the HTTP status, or 0 when no answer came. The tests
  // expect 201 for a message that was taken.
  static int Write(const std::string& session, int64_t to, const std::string& text) {
    httplib::Client c("127.0.0.1", server_->Port());
    auto r = c.Post("/api/messages/", {{"Authorization", "Token " + session}},
                    httplib::Params{{"recipient_id", std::to_string(to)}, {"recipient_type", "player"}, {"message_text", text}});
    return r ? r->status : 0;
  }
  // Whether the player has an active registration (the app's token reached the server).
  static bool Registered(int64_t player) {
    return server_->Push()->ActiveRegistrations(player) > 0;
  }
  // Reads the number on the pill, with an empty string standing for a hidden pill, so one
  // comparison covers both its presence and its value.
  std::string Pill() {
    if (!d().IsVisible("NotificationPill")) return "";
    return d().TextOf("NotificationPill/notificationNumber").value_or("");
  }
};

TEST_F(PushChannelTest, AMessageLightsThePillLiveAndTheSocialPageClearsIt) {
  LogIn("agent01");
  // These sessions are separate from the app's own. AGENT01 has to be the same account as the
  // agent01 typed on the login screen, since the registration awaited below is looked up by this
  // id.
  const std::string unit = Session("UNITE01"), agent = Session("AGENT01");
  const int64_t agentId = PlayerId(agent);
  // The message is written only after the app's device is registered for the player; before that
  // there would be no device to push it to.
  ASSERT_TRUE(Until([&] { return Registered(agentId); }));
  ASSERT_EQ(Write(unit, agentId, "Bravo pour ta semaine"), 201);
  ASSERT_TRUE(Until([&] { return Pill() == "1"; })) << Pill();
  ASSERT_TRUE(Until([&] { return !d().IsVisible("LoadingSpinHandler"); }));  // the pages' first loads
  d().SetRealTime(false);  // a tap's press and release on the loop's clock, whatever the load
  ASSERT_TRUE(d().Tap("FooterToggle4"));
  d().SetRealTime(true);
  ASSERT_TRUE(Until([&] { return !d().IsVisible("NotificationPill"); }));

  // A notice of the direction on the performance topic: a banner for three seconds.
  const std::string boss = Session("DIRECTION");
  httplib::Client c("127.0.0.1", server_->Port());
  // The condition posts the notice again at each attempt until the server reports at least one
  // delivery. A 202 with zero delivered means that it was accepted while no device was reached,
  // which can happen while the app's topic subscription is still on its way.
  ASSERT_TRUE(Until([&] {
    auto r = c.Post("/push/topics/palmares_performance/notify/", {{"Authorization", "Token " + boss}},
                    httplib::Params{{"title", "Classement"}, {"body", "Le nouveau classement est là"}});
    return r && r->status == 202 && nlohmann::json::parse(r->body)["delivered"].get<int>() > 0;
  }));
  ASSERT_TRUE(Until([&] { return d().IsVisible("NotificationBanner"); }));
  EXPECT_EQ(d().TextOf("NotificationBannerText"), "Classement : Le nouveau classement est là");
  EXPECT_FALSE(d().IsVisible("NotificationPill"));  // plain notifications never reach the pill
  // The limit of 6 leaves room beyond the three seconds that the banner stays up.
  ASSERT_TRUE(d().WaitUntil([&] { return !d().IsVisible("NotificationBanner"); }, 6));
}

// (The 2 min one is not watched here: a data refresh comes first on the loop's clock, and a
// load registers again by itself.)
TEST_F(PushChannelTest, AFailedRegistrationIsTriedAgainAfter5sThen30s) {
  engine::LogCapture log;
  // Set before the login, so that the very first registration already fails.
  server_->SetFault("sendPushToken", 500);
  LogIn("agent01");
  auto failures = [&] { return log.CountContaining(engine::LogLevel::Warning, "Impossible d'envoyer le token"); };
  ASSERT_TRUE(Until([&] { return failures() == 1; }));
  // Each try is logged with its address as it leaves.
  auto sends = [&] { return log.CountContaining(engine::LogLevel::Info, "api/push/token/"); };
  // From here the test moves the loop's clock itself, so the delays are measured exactly and need
  // not be waited for in real time.
  d().SetRealTime(false);
  int expected = 1;
  for (double delay : {PushSetUp::kRetryDelays[0], PushSetUp::kRetryDelays[1]}) {
    const int sent = sends();
    const double seenAt = app().Loop().TimeNow();  // the failure came in at most a few frames before
    // Stops a second short of the delay. The failure may have happened a few frames before seenAt,
    // so the retry can fall slightly before seenAt + delay, and the margin keeps it out of this
    // check.
    d().Advance(delay - 1.0);
    EXPECT_EQ(sends(), sent) << delay;
    // Advances by what is left and not by a fixed step, whatever the first advance came to. With a
    // delay of 5 and seenAt at 100, the clock goes to about 104, where nothing was sent, then to
    // 105.5, where one more send is logged.
    d().Advance(seenAt + delay + 0.5 - app().Loop().TimeNow());
    EXPECT_EQ(sends(), sent + 1) << delay;
    ++expected;
    // The retry's refusal still has to come back over the network, and the next delay runs from
    // it, so the loop waits for it before measuring again.
    ASSERT_TRUE(d().WaitUntil([&] { return failures() == expected; }, kNetLimit, true)) << delay;
  }
  // The server is shared by the whole suite, so the fault is lifted for the tests that follow.
  server_->SetFault("sendPushToken", 0);
}

TEST_F(PushChannelTest, UserPropertiesComeWithTheSessionDataNeverBefore) {
  d().Frames(3);
  EXPECT_TRUE(app().Analytics().properties.empty());  // before login: nothing, not placeholders
  LogIn("agent01");
  // Waiting for three entries also makes the end() - 3 below valid.
  ASSERT_TRUE(Until([&] { return app().Analytics().properties.size() >= 3; }));
  auto* data = DataHandler::Instance();
  const auto team = data->LoadTeamMe();
  ASSERT_TRUE(team && team->Id >= 0);
  const std::vector<engine::cloud::Parameter> expected = {{"center", data->LoadCenterMe()->Name},
                                                          {"unit", data->LoadUnitMe()->Name},
                                                          {"team", std::to_string(team->Id) + " " + team->Name}};
  const auto& properties = app().Analytics().properties;
  // Only the last three entries are compared, in the order centre, unit, team, so properties set
  // earlier do not matter. The team value joins id and name with a space.
  EXPECT_EQ(std::vector<engine::cloud::Parameter>(properties.end() - 3, properties.end()), expected);
  // Keeps the comparison from passing on a centre whose name is empty on both sides.
  EXPECT_FALSE(expected[0].second.empty());
}

TEST_F(PushChannelTest, AfterALogoutTheNextAccountOnTheDeviceGetsNothingOfThePrevious) {
  LogIn("agent01");
  const std::string unit = Session("UNITE01"), agent = Session("AGENT01"), leader = Session("EQUIPE01");
  const int64_t agentId = PlayerId(agent), leaderId = PlayerId(leader);
  ASSERT_TRUE(Until([&] { return Registered(agentId); }));
  // Kept to tell the new registration from the old one after the logout.
  const std::string firstToken = DataHandler::Instance()->PushToken;
  // Logged out as the home page's « Se déconnecter » does once confirmed.
  d().Frames(2);
  DataHandler::Instance()->DestroyToken();
  app().Loop().RequestReloadScene();
  // Two conditions, because the token may be empty for a while between the two devices: an empty
  // token already differs from the first but is not yet a new one.
  ASSERT_TRUE(Until([&] { return !DataHandler::Instance()->PushToken.empty() && DataHandler::Instance()->PushToken != firstToken; }));
  EXPECT_FALSE(server_->Push()->DeviceOfToken(firstToken));  // the old device is gone on the server
  // Meanwhile a message for the agent; then the team leader logs in on the same device.
  ASSERT_EQ(Write(unit, agentId, "Pour l'agent seulement"), 201);
  LogIn("equipe01");
  ASSERT_TRUE(Until([&] { return Registered(leaderId); }));
  ASSERT_EQ(Write(unit, leaderId, "Pour le chef d'équipe"), 201);
  ASSERT_TRUE(Until([&] { return !Pill().empty(); }));
  // A few more frames give a stray push the time to arrive. The leader was sent one message, so a
  // pill of "2" would mean that the agent's had been counted too.
  d().Frames(5);
  EXPECT_EQ(Pill(), "1");
}

}  // namespace

namespace {

// The address is plain HTTP on a host other than this machine. The login has to stop with a single
// warning and stay off the main page.
TEST(Secrets, ThePasswordIsNotSentOverPlainHttpToAnotherMachine) {
  AppHarness app("http://palmares.example/");
  app.Start();
  auto& d = app.Driver();
  ASSERT_TRUE(d.WaitUntil([&] { return d.IsVisible("LoginScreen"); }, 5));
  // Opened only once the login screen is up, so that warnings from the start are not counted.
  engine::LogCapture log;
  ASSERT_TRUE(d.Type("InputUsername", "agent01"));
  ASSERT_TRUE(d.Type("InputPassword", "palmares"));
  ASSERT_TRUE(d.Tap("LoginButton"));
  d.Frames(2);
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "n'est envoyé qu'en HTTPS"), 1);
  EXPECT_FALSE(d.IsVisible("MainScreen"));
}

}  // namespace

namespace {

// The server restarts (every held connection dropped) while messages are sent: the app gets
// each one once, in order.
TEST(PushRestart, MessagesSentAcrossAServerRestartArriveOnceInOrder) {
  // The process id keeps runs going on at the same time apart. SQLite may leave -wal and -shm
  // files beside a database, and the server keeps a second one under ".push", so all six names are
  // removed before and after; an old file would bring old messages back.
  const auto db = std::filesystem::temp_directory_path() / ("palmares-push-restart-" + std::to_string(::getpid()) + ".sqlite");
  for (const char* suffix : {"", "-wal", "-shm", ".push", ".push-wal", ".push-shm"})
    std::filesystem::remove(db.string() + suffix);
  palmares::server::Options options;
  // Port 0 lets the system pick a free port.
  options.port = 0;
  options.dbPath = db.string();
  options.passwordIterations = 1000;
  auto server = std::make_unique<palmares::server::Server>(options);
  std::string error;
  ASSERT_TRUE(server->Open(error)) << error;
  palmares::server::SeedOrganisation(server->Db(), palmares::server::FixtureSeedOptions());
  ASSERT_TRUE(server->Start(error)) << error;
  // The port actually obtained is written back into the options, so that the second server listens
  // where the app already looks for it.
  options.port = server->Port();

  AppHarness app(server->BaseUrl());
  app.realPush = true;
  app.Start();
  auto& d = app.Driver();
  d.SetRealTime(true);
  auto* push = app.Loop().FindObjectOfType<PushSetUp>(true);
  std::vector<std::string> texts;
  engine::ScopedConnection heard = push->onMessageRecieved.Connect([&](const Message& m) { texts.push_back(m.Text); });
  auto session = [&](const char* user) {
    httplib::Client c("127.0.0.1", options.port);
    auto r = c.Post("/api/authenticate/", httplib::Params{{"username", user}, {"password", "palmares"}});
    return r && r->status == 200 ? nlohmann::json::parse(r->body)["token"].get<std::string>() : std::string();
  };
  const std::string agent = session("AGENT01"), unit = session("UNITE01");
  int64_t agentId = 0;
  {
    httplib::Client c("127.0.0.1", options.port);
    agentId = nlohmann::json::parse(c.Get("/api/me/", {{"Authorization", "Token " + agent}})->body)["id"];
  }
  // This device registered for the agent, as the push set-up does once logged in.
  ASSERT_TRUE(d.WaitUntil([&] { return engine::cloud::PushClient::CurrentToken().has_value(); }, kNetLimit));
  // The registration is made directly on the server and nobody logs in through the app, so the
  // push channel is tested apart from the login pages.
  ASSERT_TRUE(server->Push()->Register(agentId, *engine::cloud::PushClient::CurrentToken(), "restart-device", "android", true, ""));
  // Always writes with the unit's session opened before the restart, so the sends after it also
  // need the server to have kept that session.
  auto write = [&](int i) {
    httplib::Client c("127.0.0.1", options.port);
    auto r = c.Post("/api/messages/", {{"Authorization", "Token " + unit}},
                    httplib::Params{{"recipient_id", std::to_string(agentId)}, {"recipient_type", "player"},
                                    {"message_text", "m" + std::to_string(i)}});
    return r ? r->status : 0;
  };
  for (int i = 0; i < 3; ++i) ASSERT_EQ(write(i), 201);
  // Waits for one message out of three, so the stop may catch the others sent but not yet
  // received, which is where a loss or a repeat could occur.
  ASSERT_TRUE(d.WaitUntil([&] { return texts.size() >= 1; }, kNetLimit));
  server.reset();  // stopped: the held poll is cut off
  // The app runs some frames with no server behind it and has to get over the lost connection by
  // itself.
  for (int i = 0; i < 4; ++i) d.Frames(1);
  // Same options, so the same database file and port. Nothing is seeded this time: accounts,
  // sessions and the device's registration come from what the first server stored.
  server = std::make_unique<palmares::server::Server>(options);
  ASSERT_TRUE(server->Open(error)) << error;
  ASSERT_TRUE(server->Start(error)) << error;
  for (int i = 3; i < 6; ++i) ASSERT_EQ(write(i), 201);
  // At least six, not exactly six, so that a repeated message ends the wait and is then reported
  // by the comparison of the whole list.
  ASSERT_TRUE(d.WaitUntil([&] { return texts.size() >= 6; }, kNetLimit)) << texts.size();
  // Leaves time for a late duplicate to show up before the list is compared.
  d.Frames(5);
  EXPECT_EQ(texts, (std::vector<std::string>{"m0", "m1", "m2", "m3", "m4", "m5"}));
  // The app is stopped before its server, and the files are removed only once the server has gone
  // and no longer holds them.
  app.Stop();
  server.reset();
  for (const char* suffix : {"", "-wal", "-shm", ".push", ".push-wal", ".push-shm"})
    std::filesystem::remove(db.string() + suffix);
}

}  // namespace
