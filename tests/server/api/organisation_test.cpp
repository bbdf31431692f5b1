// Reference data lists, their keys, and injected faults.
#include <set>
#include <sstream>

#include "server/src/api.h"
#include "tests/server/api/server_fixture.h"

namespace palmares::server::testing {

using OrganisationTest = ServerTest;

// Exercises the reference lists, team renaming, routing and injected faults through HTTP calls to
// a server filled with the fixture seed. Most tests log in as a seeded user and pass the returned
// token to every later call; an empty token means no session. User names, ids and list sizes are
// those of the seed, so a change to the seed must be followed here. The FaultTest cases start
// their own server, since their faults are partly set through the start options.
TEST_F(OrganisationTest, ReferenceListsCarryTheirKeys) {
  const std::string token = Login("AGENT01");
  struct Case {
    const char* path;
    size_t count;
    std::vector<const char*> keys;
  } cases[] = {
      {"api/centers/", 2, {"enabled", "icon", "id", "name", "owner"}},
      {"api/units/", 3, {"center", "enabled", "icon", "id", "name", "owner"}},
      {"api/teams/", 6, {"enabled", "icon", "id", "job", "name", "unit", "owner"}},
      {"api/jobs/", 6, {"enabled", "id", "name"}},
      {"api/pokes/", 8, {"id", "unlocked", "name", "trigger", "image"}},
      {"api/gauges/", 12, {"id", "name", "description", "short_description", "resolution", "resolution_days", "icon",
                           "priority", "primary_rank", "secondary_rank", "ratio_multiplier", "ratio_multiplier_4",
                           "total_multiplier", "total_multiplier_4", "enabled", "battle_type", "criteria",
                           "start_date", "end_date", "token_multiplier"}},
  };
  // The number of items must match exactly, but the keys are a minimum: an item with further keys
  // still passes.
  for (const Case& c : cases) {
    Answer a = Get(c.path, token);
    ASSERT_EQ(a.status, 200) << c.path;
    ASSERT_TRUE(a.body.is_array()) << c.path;
    EXPECT_EQ(a.body.size(), c.count) << c.path;
    for (const Json& item : a.body) {
      for (const char* key : c.keys) EXPECT_TRUE(item.contains(key)) << c.path << " " << key;
    }
  }
}

TEST_F(OrganisationTest, TheHierarchyHolds) {
  const std::string token = Login("AGENT01");
  Json me = Get("api/me/", token).body;
  Json teams = Get("api/teams/", token).body;
  Json units = Get("api/units/", token).body;
  // Points into teams, which must stay alive and unchanged while the pointer is used. It stays
  // null when no team has the user's team id, and the assertion then stops the test before it is
  // dereferenced.
  const Json* myTeam = nullptr;
  for (const Json& t : teams) {
    if (t["id"] == me["team"]) myTeam = &t;
  }
  ASSERT_NE(myTeam, nullptr);
  EXPECT_EQ((*myTeam)["owner"]["user"]["username"], "EQUIPE01");
  bool unitFound = false;
  for (const Json& u : units) {
    // Follows the ids upward: the user's team names a unit, and that unit's centre must equal the
    // one the user's own record gives.
    if (u["id"] == (*myTeam)["unit"]) {
      unitFound = true;
      EXPECT_EQ(u["owner"]["user"]["username"], "UNITE01");
      EXPECT_EQ(u["center"], me["mein_center"]);
    }
  }
  // Without this flag the checks inside the loop would pass unseen if no unit matched.
  EXPECT_TRUE(unitFound);
  // A unit manager belongs to no team; the fallback ids name their unit and centre.
  Json unitManager = Get("api/me/", Login("UNITE01")).body;
  EXPECT_EQ(unitManager["team"], -1);
  EXPECT_EQ(unitManager["mein_unit"], 1);
  EXPECT_EQ(unitManager["mein_center"], 1);
}

TEST_F(OrganisationTest, GaugesHaveEveryKindAndCriteria) {
  Json gauges = Get("api/gauges/", Login("AGENT01")).body;
  std::set<int> kinds;
  bool dated = false;
  for (const Json& g : gauges) {
    kinds.insert(g["primary_rank"].get<int>());
    // An empty list would let the loop below pass without checking a single key.
    ASSERT_FALSE(g["criteria"].empty()) << g["name"];
    for (const Json& c : g["criteria"]) {
      for (const char* key : {"id", "display", "column", "criterion_type", "criterion_value", "explain",
                              "explain_mode", "label"}) {
        EXPECT_TRUE(c.contains(key)) << key;
      }
    }
    // A gauge may come without a start date, so the format is checked only on strings, and dated
    // makes sure that at least one gauge had one.
    if (g["start_date"].is_string()) {
      dated = true;
      EXPECT_EQ(g["start_date"].get<std::string>().size(), 20u);  // yyyy-MM-ddT00:00:00Z
    }
  }
  EXPECT_EQ(kinds, (std::set<int>{0, 1, 2}));
  EXPECT_TRUE(dated);
}

TEST_F(OrganisationTest, OnlyTheOwnerRenamesATeam) {
  // EQUIPE01 owns team 1 but not team 2, and AGENT01 is an ordinary player; both get 403, since
  // being logged in is not enough.
  EXPECT_EQ(Patch("api/teams/2/", Login("EQUIPE01"), {{"name", "Equipe Pirate"}}).status, 403);
  EXPECT_EQ(Patch("api/teams/1/", Login("AGENT01"), {{"name", "Equipe Pirate"}}).status, 403);
  const std::string leader = Login("EQUIPE01");
  Answer ok = Patch("api/teams/1/", leader, {{"name", "Equipe Azur"}});
  ASSERT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body["name"], "Equipe Azur");
  // The owner passes the permission check, so the empty name itself is what gives 400.
  EXPECT_EQ(Patch("api/teams/1/", leader, {{"name", ""}}).status, 400);
  // A team that does not exist gives 404 rather than 403, although the caller does not own it
  // either.
  EXPECT_EQ(Patch("api/teams/999/", leader, {{"name", "X"}}).status, 404);
}

// Tells the refusals apart: 404 for an unknown path or an id without a record, 405 for a known
// path with the wrong method, 400 for an id that is not a number.
TEST_F(OrganisationTest, UnknownPathsAndMethods) {
  const std::string token = Login("AGENT01");
  EXPECT_EQ(Get("api/nothing/", token).status, 404);
  EXPECT_EQ(Get("api/authenticate/", "").status, 405);
  EXPECT_EQ(Delete("api/jobs/", token).status, 405);
  EXPECT_EQ(Get("api/teams/abc/", token).status, 400);
  EXPECT_EQ(Get("api/teams/77/", token).status, 404);
}

// An empty segment is no route: not the list, nor an id of 0, nor the same route without it.
TEST_F(OrganisationTest, EmptyPathSegmentsAreNotFound) {
  const std::string token = Login("AGENT01");
  const std::string one = std::to_string(IdOf("EQUIPE01"));
  // The doubled slash is tried at the end, in the middle and before the resource name, and once
  // with a query, which must not hide the empty segment.
  for (const std::string& path : std::vector<std::string>{"api/players//", "api/players///", "api//players/", "api/players//" + one + "/",
                                 "api/players/" + one + "//", "api/teams//", "api/battles//accept/",
                                 "api/challenges/1//mask/", "api/players//?team=1"}) {
    Answer a = Get(path, token);
    EXPECT_EQ(a.status, 404) << path;
    EXPECT_EQ(a.body, Json({{"detail", "not found"}})) << path;
  }
  EXPECT_EQ(Post("api/messages//", token, {{"recipient_id", "1"}}).status, 404);
  // The counter-check: the same id without the extra slash is found, so the 404s above come from
  // the empty segment and not from the id.
  EXPECT_EQ(Get("api/players/" + one + "/", token).status, 200);
  EXPECT_EQ(Get("api/players/" + one, token).status, 200);  // the closing slash may be left out
}

// The printed route table is the one served: each line's path answers its method (a route that
// needs a session refuses a call without token), and no method and path stand twice.
TEST_F(OrganisationTest, TheRouteTableListsWhatTheServerAnswers) {
  // The table and its printed text are read in step, line i against entry i, so their order must
  // agree as well.
  const std::vector<RouteSpec> table = RouteTable(ApiSettings{});
  std::istringstream text(RoutesText(Srv().Urls()));
  std::set<std::string> seen;
  std::string line;
  size_t i = 0;
  while (std::getline(text, line)) {
    ASSERT_LT(i, table.size()) << line;
    const RouteSpec& route = table[i++];
    // A line splits at whitespace into exactly four fields, for example players,
    // /api/players/{id}/, PATCH and PatchPlayer. Reading a fifth must fail.
    std::istringstream fields(line);
    std::string key, path, method, name, extra;
    fields >> key >> path >> method >> name;
    EXPECT_FALSE(fields >> extra) << line;
    EXPECT_EQ(key, route.key) << line;
    EXPECT_EQ(method, route.method) << line;
    EXPECT_EQ(name, route.name) << line;
    // insert reports false in second when the same method and path were already seen.
    EXPECT_TRUE(seen.insert(method + " " + path).second) << "twice: " << line;
    // The request helpers take paths without the leading slash.
    std::string target = path.substr(1);
    // Replaces the 4 characters of {id}, so /api/players/{id}/ is called as api/players/987654/.
    // No such record is needed, because routes with a session must refuse the call first.
    if (const size_t id = target.find("{id}"); id != std::string::npos) target.replace(id, 4, "987654");
    const Answer a = method == "GET"     ? Get(target, "")
                     : method == "POST"  ? Post(target, "", {})
                     : method == "PATCH" ? Patch(target, "", Json::object())
                                         : Delete(target, "");
    // The call carries no useful data, so a public route may well answer with an error such as
    // 400. Only the three statuses that would mean a refused session, a missing route or a wrong
    // method are ruled out.
    if (route.access == Access::Public || route.access == Access::PublicUnlocked) {
      EXPECT_TRUE(a.status != 401 && a.status != 404 && a.status != 405) << line << " -> " << a.status;
    } else {
      EXPECT_EQ(a.status, 401) << line;
    }
  }
  // Catches a text shorter than the table; the assertion at the top of the loop catches a longer
  // one.
  EXPECT_EQ(i, table.size());
  EXPECT_TRUE(seen.count("GET /api/players/{id}/"));
  EXPECT_NE(RoutesText(Srv().Urls()).find("players /api/players/{id}/ PATCH PatchPlayer\n"), std::string::npos);
}

TEST(FaultTest, AFaultedPathAnswersItsStatusAndTheRestWorks) {
  Options options;
  options.faults["api/jobs/"] = 500;
  options.faults["units"] = 404;  // a UrlData key works too
  auto server = StartFixtureServer(options);
  ASSERT_TRUE(server);
  httplib::Client client("127.0.0.1", server->Port());
  auto login = client.Post("/api/authenticate/", httplib::Params{{"username", "AGENT01"}, {"password", "palmares"}});
  ASSERT_TRUE(login);
  ASSERT_EQ(login->status, 200);
  httplib::Headers auth{{"Authorization", "Token " + Json::parse(login->body)["token"].get<std::string>()}};
  // The client is used directly here, so its paths start with a slash while the fault keys do not.
  EXPECT_EQ(client.Get("/api/jobs/", auth)->status, 500);
  EXPECT_EQ(client.Get("/api/units/", auth)->status, 404);
  EXPECT_EQ(client.Get("/api/teams/", auth)->status, 200);
  // Status 0 removes the fault, and the route answers normally again without a restart.
  server->SetFault("api/jobs/", 0);
  EXPECT_EQ(client.Get("/api/jobs/", auth)->status, 200);
  // The fault replaces the answer even for a correct name and password.
  server->SetFault("api/authenticate/", 503);
  EXPECT_EQ(client.Post("/api/authenticate/", httplib::Params{{"username", "AGENT01"}, {"password", "palmares"}})->status,
            503);
}

// A 200 whose body does not read, from the command line and set at run time.
TEST(FaultTest, ABodyFaultAnswers200WithABodyThatDoesNotRead) {
  // A word in place of the status number asks for a damaged body. The path may again be a full
  // path or a key such as jobs.
  const char* argv[] = {"palmares-server", "--fault", "api/gauges/=garbage", "--fault=jobs=truncated",
                        "--fault", "api/me/=shape"};
  Options options;
  std::string error;
  bool help = false;
  ASSERT_TRUE(ParseCommandLine(std::size(argv), const_cast<char**>(argv), options, error, help)) << error;
  // Body faults are kept apart from status faults, so this map stays empty.
  EXPECT_TRUE(options.faults.empty());
  auto server = StartFixtureServer(options);
  ASSERT_TRUE(server);
  httplib::Client client("127.0.0.1", server->Port());
  auto login = client.Post("/api/authenticate/", httplib::Params{{"username", "AGENT01"}, {"password", "palmares"}});
  ASSERT_TRUE(login);
  httplib::Headers auth{{"Authorization", "Token " + Json::parse(login->body)["token"].get<std::string>()}};
  // A failed connection gives a null result; the lambda records the failure and returns status 0
  // with an empty body instead of dereferencing it.
  auto read = [&](const char* path) {
    auto res = client.Get(path, auth);
    EXPECT_TRUE(res) << path;
    return res ? std::make_pair(res->status, res->body) : std::make_pair(0, std::string());
  };
  // The answer of a path without a fault, compared again at the end to show that the faults on
  // other paths never touched it.
  const auto whole = read("/api/teams/");
  for (const char* path : {"/api/gauges/", "/api/jobs/"}) {
    auto [status, body] = read(path);
    EXPECT_EQ(status, 200) << path;
    EXPECT_FALSE(body.empty()) << path;
    EXPECT_FALSE(Json::accept(body)) << path << ": " << body;
  }
  auto [meStatus, me] = read("/api/me/");
  EXPECT_EQ(meStatus, 200);
  ASSERT_TRUE(Json::accept(me));
  EXPECT_TRUE(Json::parse(me).is_string());  // valid JSON, but no record

  // The truncated answer is the real one cut: its start is the start of the real jobs.
  server->SetBodyFault("jobs", BadBody::None);
  const auto jobs = read("/api/jobs/");
  ASSERT_TRUE(Json::accept(jobs.second));
  // The fault cleared above under the key jobs is now set under the full path; both name the same
  // route.
  server->SetBodyFault("api/jobs/", BadBody::Truncated);
  EXPECT_EQ(read("/api/jobs/").second, jobs.second.substr(0, jobs.second.size() / 2));
  // A status fault comes first; clearing it leaves the body fault.
  server->SetFault("jobs", 503);
  EXPECT_EQ(read("/api/jobs/").first, 503);
  server->SetFault("jobs", 0);
  EXPECT_EQ(read("/api/jobs/").first, 200);
  EXPECT_FALSE(Json::accept(read("/api/jobs/").second));
  EXPECT_EQ(read("/api/teams/"), whole);

  Options bad;
  // An unknown word and an empty path before the '=' are both rejected while parsing, so a
  // mistyped fault stops the start instead of being ignored.
  const char* wrong[] = {"palmares-server", "--fault", "api/gauges/=rubbish"};
  EXPECT_FALSE(ParseCommandLine(std::size(wrong), const_cast<char**>(wrong), bad, error, help));
  const char* noPath[] = {"palmares-server", "--fault", "=garbage"};
  EXPECT_FALSE(ParseCommandLine(std::size(noPath), const_cast<char**>(noPath), bad, error, help));
}

}  // namespace palmares::server::testing
