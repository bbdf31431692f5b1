// Authentication, session header, the logged-in player and the players collection.
#include "tests/server/api/server_fixture.h"

namespace palmares::server::testing {

using SessionTest = ServerTest;

// Drives the HTTP interface from login to search and compares status codes and JSON bodies with
// the fixture organisation. A typical test trades a name and password for a token, sends that
// token with later requests, and now and then opens the database directly to check what was stored
// or to find a suitable row. The server is shared by the suite, so an edit made by one test, such
// as a changed pseudo, is still there for the tests after it.
TEST_F(SessionTest, LoginAnswersATokenThatOpensTheSession) {
  Answer a = Post("api/authenticate/", "", {{"username", "AGENT01"}, {"password", "palmares"}});
  ASSERT_EQ(a.status, 200);
  const std::string token = a.body["token"];
  EXPECT_EQ(token.size(), 40u);
  Answer me = Get("api/me/", token);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.body["user"]["username"], "AGENT01");
  EXPECT_EQ(me.body["role"], 1);
  // Two logins give two different tokens, both valid.
  std::string other = Login("AGENT01");
  EXPECT_NE(other, token);
  EXPECT_EQ(Get("api/me/", token).status, 200);
}

TEST_F(SessionTest, WrongCredentialsAre400) {
  // An unknown name, a wrong password and a missing field get the same 400, so the status does not
  // tell a caller whether the account exists.
  struct Case {
    httplib::Params form;
  } cases[] = {
      {{{"username", "AGENT01"}, {"password", "wrong"}}},
      {{{"username", "NOBODY"}, {"password", "palmares"}}},
      {{{"username", "AGENT01"}}},
      {{{"password", "palmares"}}},
      {{}},
      // Accounts without a password never log in, whatever is sent.
      {{{"username", "AGENT02"}, {"password", ""}}},
  };
  for (const Case& c : cases) {
    Answer a = Post("api/authenticate/", "", c.form);
    EXPECT_EQ(a.status, 400);
    // contains() is false on a null body as well, so a refusal without JSON also passes.
    EXPECT_FALSE(a.body.contains("token"));
  }
}

// The account is named EQUIPE01; the lower-case spelling has to open it too.
TEST_F(SessionTest, UserNamesAreMatchedInCapitals) {
  EXPECT_FALSE(Login("equipe01").empty());
}

TEST_F(SessionTest, EveryDemoAccountHasItsRole) {
  const std::pair<const char*, int> accounts[] = {
      {"AGENT01", 1}, {"EQUIPE01", 2}, {"UNITE01", 3}, {"CENTRE01", 4}, {"DIRECTION", 5}};
  // The role number grows with the level, from 1 for an agent to 5 for DIRECTION. The role=1
  // filters in other tests rely on this numbering.
  for (auto [user, role] : accounts) {
    Answer me = Get("api/me/", Login(user));
    ASSERT_EQ(me.status, 200) << user;
    EXPECT_EQ(me.body["role"], role) << user;
  }
}

TEST_F(SessionTest, MissingOrUnknownTokenIs401Everywhere) {
  const char* paths[] = {"api/me/", "api/players/", "api/players/1/", "api/teams/", "api/units/", "api/centers/",
                         "api/gauges/", "api/jobs/", "api/pokes/", "api/conversations/",
                         "api/conversations/messages/?conversation=1", "api/battles/all/", "api/challenges/"};
  for (const char* path : paths) {
    EXPECT_EQ(Get(path, "").status, 401) << path;
    // The invented token has the 40 characters of a real one, so it is refused for being unknown
    // and not for its length.
    EXPECT_EQ(Get(path, std::string(40, 'a')).status, 401) << path;
  }
  // These forms are incomplete, and a logged-in caller would get 400 for them. A 401 therefore
  // shows that the session is checked before the form is read.
  EXPECT_EQ(Post("api/battles/", "", {{"player", "2"}}).status, 401);
  EXPECT_EQ(Post("api/messages/", "", {{"recipient_id", "2"}}).status, 401);
  EXPECT_EQ(Delete("api/messages/1/", "").status, 401);
  EXPECT_EQ(Patch("api/players/1/", "", Json::object()).status, 401);
  // Another scheme than "Token" is not a session.
  httplib::Client client("127.0.0.1", Srv().Port());
  // The token itself is valid and the scheme is the one thing wrong, which is why the header is
  // written by hand here.
  auto r = client.Get("/api/me/", {{"Authorization", "Bearer " + Login("AGENT01")}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 401);
}

TEST_F(SessionTest, TokensAreStoredOnlyAsDigests) {
  const std::string token = Login("AGENT01");
  auto s = Srv().Db().Prepare("SELECT COUNT(*) FROM tokens WHERE token_hash = ?1");
  // Searches the digest column for the token as the client received it. COUNT yields a row even
  // when nothing matches, so the result of Step needs no check.
  s.Bind(1, token);
  s.Step();
  EXPECT_EQ(s.Int(0), 0);
  auto p = Srv().Db().Prepare("SELECT password_hash FROM players WHERE username = 'AGENT01'");
  ASSERT_TRUE(p.Step());
  EXPECT_EQ(p.Text(0).find("palmares"), std::string::npos);
  // rfind with position 0 can match at the start alone, which makes this a "starts with" test.
  EXPECT_EQ(p.Text(0).rfind("pbkdf2_sha256$", 0), 0u);
}

TEST_F(SessionTest, PlayerByIdAndBadIds) {
  const std::string token = Login("AGENT01");
  // The player's own record by id holds every key (another player's leaves the private ones out).
  Answer ok = Get("api/players/" + std::to_string(IdOf("AGENT01")) + "/", token);
  ASSERT_EQ(ok.status, 200);
  for (const char* key : {"avatar", "birthday", "coins", "customizations", "enabled", "id", "pseudo", "role", "tag",
                          "team", "job", "user", "green_tokens", "blue_tokens", "red_tokens", "purple_tokens",
                          "gold_tokens", "mein_team", "mein_unit", "mein_center", "nb_boosters", "challenge_budget"}) {
    EXPECT_TRUE(ok.body.contains(key)) << key;
  }
  EXPECT_EQ(ok.body["user"]["username"], "AGENT01");
  // Text that is not a positive whole number is a 400, including 0 and a 24-digit number too large
  // for 64 bits. A well-formed id that nobody has, such as 99999, is a 404.
  const std::pair<const char*, int> bad[] = {{"abc", 400}, {"0", 400},     {"-3", 400},
                                             {"1.5", 400}, {"99999", 404}, {"123456789012345678901234", 400},
                                             {"%27%20OR%201%3D1", 400}};
  for (auto [id, status] : bad) {
    EXPECT_EQ(Get(std::string("api/players/") + id + "/", token).status, status) << id;
  }
}

TEST_F(SessionTest, TeamPlayersWithRoleFilter) {
  const std::string token = Login("EQUIPE01");
  Answer all = Get("api/players/?team=1", token);
  Answer agents = Get("api/players/?team=1&role=1", token);
  ASSERT_EQ(all.status, 200);
  ASSERT_EQ(agents.status, 200);
  for (const char* key : {"count", "next", "previous", "results"}) EXPECT_TRUE(agents.body.contains(key)) << key;
  EXPECT_GT(all.body["count"].get<int>(), agents.body["count"].get<int>());  // the leader is in the team too
  // count is the total over all pages, so it equals the size of results because the team's agents
  // fit on one page.
  EXPECT_EQ(agents.body["count"], agents.body["results"].size());
  for (const Json& p : agents.body["results"]) {
    EXPECT_EQ(p["team"], 1);
    EXPECT_EQ(p["role"], 1);
    for (const char* key : {"avatar_thumbnail", "id", "pseudo", "tag", "user", "nb_owned", "enabled"}) {
      EXPECT_TRUE(p.contains(key)) << key;
    }
  }
  EXPECT_EQ(Get("api/players/?team=-1", token).body["count"], 0);  // a placeholder team has nobody
  EXPECT_EQ(Get("api/players/?team=abc", token).status, 400);
  EXPECT_EQ(Get("api/players/?colour=1", token).status, 400);
}

TEST_F(SessionTest, PagesLinkWithAbsoluteUrlsCarryingTheQuery) {
  const std::string token = Login("DIRECTION");
  Answer first = Get("api/players/?enabled=1", token);
  ASSERT_EQ(first.status, 200);
  const int count = first.body["count"];
  // Stops here if there is no second page, since the subtraction and the next link below depend on
  // one. With 73 players, for example, the pages hold 50 and 23.
  ASSERT_GT(count, 50);  // the fixture holds more than one page
  EXPECT_EQ(first.body["results"].size(), 50u);
  EXPECT_TRUE(first.body["previous"].is_null());
  const std::string next = first.body["next"];
  EXPECT_EQ(next.rfind("http://127.0.0.1:" + std::to_string(Srv().Port()) + "/api/players/?", 0), 0u) << next;
  EXPECT_NE(next.find("enabled=1"), std::string::npos);
  EXPECT_NE(next.find("page=2"), std::string::npos);
  // Follows the link exactly as the server wrote it, which proves that host, port, filter and page
  // number work together.
  Answer second = GetUrl(next, token);
  ASSERT_EQ(second.status, 200);
  EXPECT_EQ(second.body["results"].size(), static_cast<size_t>(count - 50));
  EXPECT_TRUE(second.body["next"].is_null());
  EXPECT_FALSE(second.body["previous"].is_null());
  EXPECT_NE(second.body["results"][0]["id"], first.body["results"][0]["id"]);
  // Holds while the fixture has at most 100 players, as a third page would exist beyond that. A
  // page past the end is a 404, whereas page 0 is malformed and a 400.
  EXPECT_EQ(Get("api/players/?page=3", token).status, 404);
  EXPECT_EQ(Get("api/players/?page=0", token).status, 400);
}

TEST_F(SessionTest, PlayersEditOnlyTheirOwnProfile) {
  const std::string token = Login("AGENT01");
  const std::string self = "api/players/" + std::to_string(IdOf("AGENT01")) + "/";
  Answer other = Patch("api/players/" + std::to_string(IdOf("EQUIPE01")) + "/", token, {{"pseudo", "Pirate"}});
  EXPECT_EQ(other.status, 403);
  Answer ok = Patch(self, token, {{"pseudo", "Nouveau"}, {"birthday", "1990-02-03"}, {"user", {{"password", ""}}}});
  ASSERT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body["pseudo"], "Nouveau");
  EXPECT_EQ(ok.body["birthday"], "1990-02-03");
  EXPECT_FALSE(Login("AGENT01").empty());  // an empty password changes nothing
  // The date has the right shape but is not in the calendar, so checking the pattern alone would
  // let it through.
  EXPECT_EQ(Patch(self, token, {{"birthday", "1990-02-30"}}).status, 400);
  EXPECT_EQ(Patch(self, token, {{"pseudo", 12}}).status, 400);
  httplib::Client client("127.0.0.1", Srv().Port());
  // The Patch helper takes a Json value and cannot send a broken body, hence the raw client. self
  // has no leading slash, so one is added.
  auto notJson = client.Patch(("/" + self).c_str(), {{"Authorization", "Token " + token}}, "{oops", "application/json");
  ASSERT_TRUE(notJson);
  EXPECT_EQ(notJson->status, 400);
}

TEST_F(SessionTest, SearchIsAccentInsensitiveAndScoped) {
  // A player whose name has an accent, found by the plain spelling.
  auto s = Srv().Db().Prepare(
      "SELECT first_name, team_id FROM players WHERE first_name LIKE '%é%' AND role = 1 ORDER BY id LIMIT 1");
  ASSERT_TRUE(s.Step());
  const std::string name = s.Text(0);
  std::string plain;
  // "é" takes two bytes in UTF-8, so the loop compares two bytes and skips the second one. The
  // capital E tests case as well: "René" is searched as "RenE".
  for (size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, 2, "é") == 0) {
      plain += 'E';
      ++i;
    } else {
      plain += name[i];
    }
  }
  const std::string boss = Login("DIRECTION");
  Answer found = Get("api/players/?search=" + PercentEncodeForTest(plain), boss);
  ASSERT_EQ(found.status, 200);
  EXPECT_GE(found.body["count"].get<int>(), 1) << plain;
  // "%" and "_" are plain characters, not wildcards.
  EXPECT_EQ(Get("api/players/?search=%25%25%25", boss).body["count"], 0);
  EXPECT_EQ(Get("api/players/?search=___", boss).body["count"], 0);

  // A unit manager searches inside their unit only.
  const std::string unit = Login("UNITE01");
  EXPECT_EQ(Get("api/players/?team__unit=1&search=ent", unit).status, 200);
  EXPECT_EQ(Get("api/players/?team__unit=2&search=ent", unit).status, 403);
  // Naming another unit is refused with 403, but a search without a unit filter succeeds and is
  // silently narrowed to the manager's own unit.
  Answer scoped = Get("api/players/?search=a", unit);
  ASSERT_EQ(scoped.status, 200);
  for (const Json& p : scoped.body["results"]) {
    // A result carries the team and not the unit, so the unit is looked up in the database.
    auto t = Srv().Db().Prepare("SELECT unit_id FROM teams WHERE id = ?1");
    t.Bind(1, p["team"].get<int64_t>());
    ASSERT_TRUE(t.Step());
    EXPECT_EQ(t.Int(0), 1);
  }
  // The same scope rule on the teams collection, one level up: a centre manager asks for another
  // centre.
  EXPECT_EQ(Get("api/teams/?unit__center=2&search=equ", Login("CENTRE01")).status, 403);
}

}  // namespace palmares::server::testing
