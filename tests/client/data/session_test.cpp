// Login, automatic login and the parallel load, against the reference server library in
// process (and a recording test server where the test must see that nothing was sent).
#include "tests/client/data/data_test_support.h"

#include "engine/core/log.h"

#ifdef PALMARES_HAVE_SERVER_LIB
#include "tests/support/seeded_server.h"
#endif

using namespace datatest;
using engine::LogLevel;

namespace {

// Collects the outcomes of one login or load attempt. Ended() turns true on the first of three
// events: the loaded signal, an error signal or the authentication callback. Several tests assign
// {} to start a fresh count before the next attempt.
struct SessionEvents {
  int loaded = 0;
  std::vector<int> errors;
  int authCalls = 0;
  // Stays empty when the callback was never called or got a null response, so comparing it with
  // 400 fails in both cases.
  std::optional<int> authStatus;
  bool Ended() const { return loaded > 0 || !errors.empty() || authCalls > 0; }
};

struct SessionTest : SessionFixture {
  SessionEvents events;
  std::unique_ptr<TestServer> recorder;  // outlives the loop, so its connections close first
  // The lambdas capture this and write into events. Login calls Listen each time, so a test that
  // logs in repeatedly through Login must disconnect both signals between rounds, or one event
  // would be counted several times.
  void Listen() {
    Handler().OnAllDataLoaded.Connect([this] { ++events.loaded; });
    Handler().OnLoadDataError.Connect([this](int e) { events.errors.push_back(e); });
  }
  // Connects the signals, starts the login and runs the loop until some outcome arrives. A timeout
  // fails the test, but the ASSERT returns only from this helper, so the caller's own checks still
  // run afterwards.
  void Login(const std::string& user, const std::string& password) {
    Listen();
    Handler().Login_AutoLoad(user, password, [this](HttpResponse* r) {
      ++events.authCalls;
      if (r) events.authStatus = r->statusCode;
    });
    ASSERT_TRUE(RunUntil([&] { return events.Ended(); }, 20));
    // Gives a late or contradictory event time to arrive, so that checks such as loaded == 1
    // together with authCalls == 0 cover more than the first event.
    RunFor(0.05);
  }
  // Looks at the saved key, not at the token in GameData. The two can differ: after DestroyToken
  // the key is gone while the session token remains.
  bool TokenStored() { return Handler().saveModule->HasKey(config.SaveKey->Token); }
};

}  // namespace

TEST_F(SessionTest, AutomaticLoginWithoutStoredTokenRaisesEmptyTokenAndSendsNothing) {
  // No routes are needed, since the server is only there for its record of requests.
  recorder = std::make_unique<TestServer>([](httplib::Server&) {});
  auto& server = *recorder;
  UseServer(server.Base());
  Listen();
  Handler().AutoLogin_AutoLoad();
  // Checked before the loop has run again, so the error has to be raised during the
  // AutoLogin_AutoLoad call itself.
  EXPECT_EQ(events.errors, std::vector<int>{static_cast<int>(e_ErrorType::EmptyToken)});
  // Leaves time for a wrongly sent request to reach the server; without this wait an empty record
  // would prove little.
  RunFor(0.05);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(SessionTest, APlayerWithoutIdIsNotRequested) {
  recorder = std::make_unique<TestServer>([](httplib::Server& s) {
    // The route would answer any id with a player, so a request sent by mistake shows up in the
    // record and could hand back a non-null player.
    s.Get(R"(/api/players/.*)", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(R"({"id": 0, "pseudo": "list read as a player"})", "application/json");
    });
  });
  UseServer(recorder->Base());
  int calls = 0;
  // Starts non-null, so the later EXPECT_FALSE proves that the callback really passed null.
  std::shared_ptr<PlayerDetails> player = std::make_shared<PlayerDetails>();
  Handler().LoadPlayerDetailsById(std::nullopt, [&](std::shared_ptr<PlayerDetails> p) {
    ++calls;
    player = p;
  });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(player);
  EXPECT_TRUE(recorder->Requests().empty());
}

TEST_F(SessionTest, TheSessionHeaderCarriesTheToken) {
  UseServer("http://127.0.0.1:1/");
  // Without a token the header is still present, with the prefix and its trailing space but
  // nothing after it.
  EXPECT_EQ(Handler().GetHeader(), (StringDictionary{{"Authorization", "Token "}}));
  Handler().GameData().Token.token = "abc";
  EXPECT_EQ(Handler().GetHeader(), (StringDictionary{{"Authorization", "Token abc"}}));
}

TEST_F(SessionTest, AStoredTokenIsSentOnEveryReferenceRequest) {
  recorder = std::make_unique<TestServer>([](httplib::Server& s) {
    s.Get("/api/me/", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(R"({"id": 5, "pseudo": "Zoé", "role": 1, "team": 2})", "application/json");
    });
    // One list answer serves all five routes, which is why TeamList holds exactly one entry at the
    // end.
    s.Get(R"(/api/(centers|gauges|jobs|teams|units)/)", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(R"([{"id": 2, "name": "x"}])", "application/json");
    });
  });
  auto& server = *recorder;
  UseServer(server.Base());
  // Must come before the automatic login, which takes its token from the save module and otherwise
  // stops with EmptyToken.
  Handler().saveModule->Save(config.SaveKey->Token, std::string("stored-token"));
  Listen();
  Handler().AutoLogin_AutoLoad();
  ASSERT_TRUE(RunUntil([&] { return events.Ended(); }));
  EXPECT_EQ(events.loaded, 1);
  auto seen = server.Requests();
  // One request for /api/me/ plus the five lists: 1 + 5 = 6. A request sent twice or left out
  // changes the count.
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& s : seen) EXPECT_EQ(s.authorization, "Token stored-token") << s.target;
  EXPECT_EQ(Handler().LoadPseudoMe(), "Zoé");
  EXPECT_EQ(Handler().GameData().TeamList->size(), 1u);
}

TEST_F(SessionTest, AReferenceRequestWithoutAnswerEndsInUnableToLoad) {
  UseServer("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
  Handler().saveModule->Save(config.SaveKey->Token, std::string("t"));
  Listen();
  Handler().AutoLogin_AutoLoad();
  ASSERT_TRUE(RunUntil([&] { return events.Ended(); }));
  EXPECT_EQ(events.errors, std::vector<int>{static_cast<int>(e_ErrorType::UnableToLoadJSON)});
  // With no HTTP answer there is no failure list, although the error was raised. Compare the 500
  // on jobs, where the list holds one entry with its status.
  EXPECT_FALSE(Handler().LastLoadFailures());
  EXPECT_FALSE(Handler().GameData().Me);
}

#ifdef PALMARES_HAVE_SERVER_LIB

namespace {

// Runs the session tests against the seeded reference server, one new instance for each test, so
// faults set in one test do not reach the next.
struct RealServerSession : SessionTest {
  std::unique_ptr<palmares::server::Server> server;
  void SetUp() override {
    // The base setup comes first because UseServer works on what the base fixture prepares.
    SessionTest::SetUp();
    server = testsupport::StartSeededServer();
    UseServer(server->BaseUrl());
  }
  void TearDown() override {
    // The client side goes down before the server. In the other order the server could wait for a
    // connection the client still keeps alive.
    SessionTest::TearDown();
    server.reset();
  }
};

}  // namespace

TEST_F(RealServerSession, LoginStoresTheTokenAndLoadsEverything) {
  // Capturing starts before the login, so the check on the token at the end covers the whole
  // exchange.
  engine::LogCapture log;
  Login("AGENT01", "palmares");
  EXPECT_EQ(events.loaded, 1);
  EXPECT_TRUE(events.errors.empty());
  // On success the callback passed to Login_AutoLoad is not called; the loaded signal is the only
  // outcome.
  EXPECT_EQ(events.authCalls, 0);
  EXPECT_TRUE(TokenStored());
  auto& data = Handler().GameData();
  ASSERT_TRUE(data.Me && data.CenterList && data.GaugeList && data.JobList && data.TeamList && data.UnitList);
  EXPECT_EQ(data.Me->Role, static_cast<int>(e_Role::Cons));
  EXPECT_FALSE(data.CenterList->empty());
  EXPECT_FALSE(data.GaugeList->empty());
  EXPECT_EQ(Handler().LoadTeamMe()->Id, data.Me->Team);
  // -1 is the id a placeholder unit carries, so this shows that a real unit was found.
  EXPECT_NE(Handler().LoadUnitMe()->Id, -1);
  EXPECT_NE(Handler().LoadCenterMe(), nullptr);
  const std::string token = *data.Token.token;
  EXPECT_FALSE(log.AnyContaining(token));
}

TEST_F(RealServerSession, AWrongPasswordReturnsThe400AndStoresNothing) {
  engine::LogCapture log;
  Login("AGENT01", "not-the-password");
  // A refused login reports through the callback alone; OnLoadDataError stays silent, as the empty
  // error list below checks.
  EXPECT_EQ(events.authCalls, 1);
  EXPECT_EQ(events.authStatus, 400);
  EXPECT_EQ(events.loaded, 0);
  EXPECT_TRUE(events.errors.empty());
  EXPECT_FALSE(TokenStored());
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "[DEBUG] Error : "), 1);
  EXPECT_FALSE(log.AnyContaining("not-the-password"));
}

TEST_F(RealServerSession, A500OnJobsKeepsTheTokenAndRaisesUnableToLoad) {
  // The fault touches one of the reference requests, not the authentication, so the login succeeds
  // and the load after it fails.
  server->SetFault("jobs", 500);
  engine::LogCapture log;
  Login("AGENT01", "palmares");
  EXPECT_EQ(events.errors, std::vector<int>{static_cast<int>(e_ErrorType::UnableToLoadJSON)});
  EXPECT_TRUE(TokenStored());
  EXPECT_FALSE(Handler().GameData().JobList);
  // One failed list does not throw away the others: gauges stay loaded while jobs have no entry.
  EXPECT_TRUE(Handler().GameData().GaugeList);
  ASSERT_TRUE(Handler().LastLoadFailures());
  ASSERT_EQ(Handler().LastLoadFailures()->size(), 1u);
  EXPECT_EQ(Handler().LastLoadFailures()->front().statusCode, 500);
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "[ERROR LOADING DATA] : 500 : "), 1);
}

// A 200 whose body is not JSON, is cut, or is JSON of another shape loads nothing: the load failed.
TEST_F(RealServerSession, ASuccessWhoseBodyDoesNotReadIsAFailedLoad) {
  using palmares::server::BadBody;
  struct Case {
    const char* path;
    BadBody body;
    // A plain function pointer is enough because the lambdas capture nothing. Each one looks at
    // the entry its own fault must leave empty.
    bool (*entryLeftNone)(::GameData&);
  };
  const Case cases[] = {
      {"api/gauges/", BadBody::Garbage, [](::GameData& d) { return !d.GaugeList; }},
      {"teams", BadBody::Truncated, [](::GameData& d) { return !d.TeamList; }},
      {"api/me/", BadBody::Shape, [](::GameData& d) { return !d.Me; }},
  };
  // Connected once, outside the loop. The rounds call Login_AutoLoad directly, because the Login
  // helper would connect the signals again each time.
  Listen();
  for (const Case& c : cases) {
    server->SetBodyFault(c.path, c.body);
    events = {};
    engine::LogCapture log;
    Handler().Login_AutoLoad("AGENT01", "palmares", [&](HttpResponse*) { ++events.authCalls; });
    ASSERT_TRUE(RunUntil([&] { return events.Ended(); }, 20)) << c.path;
    // Lifted at once, so the next round has a single bad answer and its failure list a single
    // entry.
    server->SetBodyFault(c.path, BadBody::None);
    EXPECT_EQ(events.loaded, 0) << c.path;
    EXPECT_EQ(events.errors, std::vector<int>{static_cast<int>(e_ErrorType::UnableToLoadJSON)}) << c.path;
    // An earlier value must not survive either: TeamList was read in the first round, yet it has
    // to be empty after the second, where the teams answer is cut.
    EXPECT_TRUE(c.entryLeftNone(Handler().GameData())) << c.path;
    ASSERT_TRUE(Handler().LastLoadFailures()) << c.path;
    ASSERT_EQ(Handler().LastLoadFailures()->size(), 1u) << c.path;
    // The recorded status is that of the HTTP answer, so a body that does not read is listed as a
    // failure with 200.
    EXPECT_EQ(Handler().LastLoadFailures()->front().statusCode, 200) << c.path;
    EXPECT_EQ(log.CountContaining(LogLevel::Error, "[ERROR LOADING DATA] : 200 : OK : the answer does not read"), 1)
        << c.path;
  }
  // Without the faults the same session loads.
  events = {};
  // Needs no password: the logins above succeeded and left their token in the save module.
  Handler().AutoLogin_AutoLoad();
  ASSERT_TRUE(RunUntil([&] { return events.Ended(); }, 20));
  EXPECT_EQ(events.loaded, 1);
}

TEST_F(RealServerSession, A404OnUnitsIsNotAFailure) {
  server->SetFault("units", 404);
  Login("AGENT01", "palmares");
  // Unlike the 500 on jobs, a 404 on units lets the load finish; the list is simply left empty.
  EXPECT_EQ(events.loaded, 1);
  EXPECT_FALSE(Handler().GameData().UnitList);
  EXPECT_TRUE(Handler().GameData().TeamList);
  // The player's unit then comes from its fallback id, or is a placeholder.
  EXPECT_EQ(Handler().LoadUnitMe()->Id, -1);
}

TEST_F(RealServerSession, AutomaticLoginWithTheStoredTokenLoadsAgain) {
  Login("AGENT01", "palmares");
  ASSERT_TRUE(TokenStored());
  const std::string token = *Handler().GameData().Token.token;
  // Clears the token in memory, so the one found after the automatic login can only come from the
  // save module.
  Handler().GameData().Token.token.reset();
  // Login has already connected the signals, so only the counts are reset.
  events = {};
  Handler().AutoLogin_AutoLoad();
  ASSERT_TRUE(RunUntil([&] { return events.Ended(); }, 20));
  EXPECT_EQ(events.loaded, 1);
  EXPECT_EQ(Handler().GameData().Token.token, token);

  Handler().DestroyToken();
  EXPECT_FALSE(TokenStored());
  EXPECT_EQ(Handler().GameData().Token.token, token);  // the running session keeps it
}

TEST_F(RealServerSession, PlayerRequestsReadTheLoggedInPlayerAndATeam) {
  Login("AGENT01", "palmares");
  const auto me = Handler().LoadMe();
  std::shared_ptr<PlayerDetails> fetched;
  std::optional<int> status;
  Handler().RequestPlayerDetails([&](std::shared_ptr<PlayerDetails> p, HttpResponse* r) {
    fetched = p;
    // 0 stands for a null response. The optional gets a value either way, so the wait ends and the
    // checks below report the failure.
    status = r ? r->statusCode : 0;
  });
  ASSERT_TRUE(RunUntil([&] { return status.has_value(); }));
  ASSERT_TRUE(fetched);
  EXPECT_EQ(fetched->Id, me->Id);
  // Compares pointers, not contents: LoadMe now returns the very object the callback received,
  // while me still holds the earlier one.
  EXPECT_EQ(Handler().LoadMe(), fetched);  // swapped whole

  std::shared_ptr<std::vector<PlayerShort>> players;
  bool done = false;
  Handler().LoadTeamPlayersList(me->Team, true, [&](std::shared_ptr<std::vector<PlayerShort>> list) {
    players = list;
    done = true;
  });
  // Checked before the loop runs again, while the request is pending: one popup waits now, and
  // none once the answer has arrived.
  EXPECT_EQ(PopupPort::Current().InstanceWaitingAmount(), 1);
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_EQ(PopupPort::Current().InstanceWaitingAmount(), 0);
  ASSERT_TRUE(players);
  // An empty list would let the role loop below pass without checking anything.
  ASSERT_FALSE(players->empty());
  for (const auto& p : *players) EXPECT_EQ(p.Role, 1);

  std::shared_ptr<PlayerDetails> other;
  // Without this reset the flag left by the team request would end the next wait at once, with
  // other still null.
  done = false;
  Handler().LoadPlayerDetailsById(me->Id, [&](std::shared_ptr<PlayerDetails> p) {
    other = p;
    done = true;
  });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Pseudo, me->Pseudo);
}

#endif

TEST_F(SessionTest, ASuccessWithoutATokenIsNoSessionAndLoadsNothing) {
  recorder = std::make_unique<TestServer>([](httplib::Server& s) {
    // Answers 200 with valid JSON that lacks a token, so the status alone would look like a
    // successful login.
    s.Post("/api/authenticate/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{}", "application/json");
    });
  });
  UseServer(recorder->Base());
  Login("AGENT01", "palmares");
  EXPECT_EQ(events.authCalls, 1);
  EXPECT_EQ(events.loaded, 0);
  EXPECT_FALSE(TokenStored());
  EXPECT_EQ(recorder->Requests().size(), 1u);  // only the authentication
}

namespace {

// Answers the authentication with the token text of the moment (or, for 500, with a body
// of that text). One server for every case: a server destroyed while the client keeps its
// connection alive waits for that connection's timeout.
struct TokenAnswer {
  // Guards text and status, since the route reads them on a server thread while the test thread
  // calls Set.
  std::mutex mutex;
  std::string text;
  int status = 200;
  // Changes both fields under one lock, so an answer never mixes the text of one case with the
  // status of another. Leaving out s puts the status back to 200.
  void Set(std::string t, int s = 200) {
    std::lock_guard lock(mutex);
    text = std::move(t);
    status = s;
  }
};

// The route holds its own shared pointer, so the answer lives as long as the server does, whatever
// the test does with its copy.
std::unique_ptr<TestServer> TokenServer(std::shared_ptr<TokenAnswer> answer) {
  return std::make_unique<TestServer>([answer](httplib::Server& s) {
    s.Post("/api/authenticate/", [answer](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(answer->mutex);
      res.status = answer->status;
      // dump() escapes the text, so a token with a line break or a control character arrives as
      // valid JSON and is refused for its content, not for a broken body.
      if (answer->status == 200)
        res.set_content(nlohmann::json{{"token", answer->text}}.dump(), "application/json");
      else
        res.set_content(answer->text, "text/html");
    });
  });
}

}  // namespace

// A token the client could not keep and send safely is a failed login: never stored, no load
// sent with it (before, a 30 MiB token was saved and sent as a header).
TEST_F(SessionTest, ATokenThatIsNotShortPrintableTextIsAFailedLogin) {
  // 257 is one above the longest accepted length, 256. The last literal is split because a hex
  // escape takes every hex digit that follows: written in one piece, \x01def would be a single
  // escape.
  const std::pair<const char*, std::string> cases[] = {
      {"30 MiB", std::string(30u << 20, 'a')},
      {"257 characters", std::string(257, 'a')},
      {"a space", "abc def"},
      {"a line break", "abc\r\nX-Injected: 1"},
      {"not ASCII", "jeton\xC3\xA9"},
      {"a control character", std::string("abc\x01" "def")},
  };
  auto answer = std::make_shared<TokenAnswer>();
  recorder = TokenServer(answer);
  UseServer(recorder->Base());
  // The server lives through every case and its record keeps growing, so the expected total rises
  // by one each round.
  size_t sent = 0;
  for (const auto& [name, token] : cases) {
    events = {};
    answer->Set(token);
    engine::LogCapture log;
    Login("AGENT01", "palmares");
    EXPECT_EQ(events.authCalls, 1) << name;
    EXPECT_EQ(events.loaded, 0) << name;
    EXPECT_FALSE(TokenStored()) << name;
    EXPECT_EQ(recorder->Requests().size(), ++sent) << name;  // only the authentication
    EXPECT_TRUE(log.AnyContaining("not usable")) << name;
    EXPECT_FALSE(log.AnyContaining(token)) << name;  // the token is never logged
    // The next Login connects both signals again; without this, each event would be counted once
    // per earlier round.
    Handler().OnAllDataLoaded.DisconnectAll();
    Handler().OnLoadDataError.DisconnectAll();
  }
  // The longest token that is kept.
  events = {};
  // Exactly at the limit, against 257 above. The server has no reference routes, so only the
  // stored token is checked, not the load.
  answer->Set(std::string(256, 'k'));
  Login("AGENT01", "palmares");
  EXPECT_TRUE(TokenStored());
}

// Six unreadable 30 MiB answers write a few kilobytes of log, not 188 MB: bodies are cut.
TEST_F(SessionTest, LoggedBodiesAreCut) {
  auto answer = std::make_shared<TokenAnswer>();
  // A status other than 200 makes the route send the text raw instead of wrapping it in JSON.
  answer->Set(std::string(30u << 20, '<'), 500);
  recorder = TokenServer(answer);
  UseServer(recorder->Base());
  engine::LogCapture log;
  Listen();
  int answers = 0;
  // All six logins start before the loop runs again, and each callback adds one to answers. The
  // longer limit of 60 leaves room for 6 x 30 MiB.
  for (int i = 0; i < 6; ++i) Handler().Login_AutoLoad("AGENT01", "palmares", [&](HttpResponse*) { ++answers; });
  ASSERT_TRUE(RunUntil([&] { return answers == 6; }, 60));
  size_t bytes = 0;
  for (const auto& line : log.Lines()) bytes += line.text.size();
  // 6 x 4096 = 24576 bytes for everything logged in the test, while a single uncut body would be
  // over 31 million.
  EXPECT_LT(bytes, 6u * 4096) << "log bytes";
  EXPECT_TRUE(log.AnyContaining("bytes]"));
  EXPECT_FALSE(TokenStored());
}
