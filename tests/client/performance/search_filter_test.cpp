/*
 * Checks how a search is narrowed to the user's own entity, which list is offered before anything
 * is typed, and what the search requests send and hand back. The first tests call SearchFilter
 * directly and compare keys and values. The later ones run PerformanceRequests against a loopback
 * server, where the callback arrives asynchronously, so they wait for it before reading the values
 * it stored.
 */
#include <gtest/gtest.h>

#include "client/performance/search_filter.h"

namespace {

struct FilterCase {
  int role;
  e_ScopeEntity entity;
  // The filter key is a path from the level just above the searched entity up to the user's own:
  // role 4 searching players gives team__unit__center, searching units only center. Empty means no
  // filter, as when role 4 searches centers.
  std::string level;
  std::optional<int64_t> id;
};

class FilterLevelTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterLevelTest, SearchStaysInsideTheUsersEntity) {
  const auto& c = GetParam();
  // The last three arguments are the user's team, unit and center ids. The role picks one of them:
  // 2 takes 5, 3 takes 3 and 4 takes 2.
  auto f = SearchFilter::GetFilterLevel(c.role, c.entity, 5, 3, 2);
  EXPECT_EQ(f.filterLevel, c.level);
  // With an empty level there is no key to carry an id, so the id isn't checked.
  if (!c.level.empty()) {
    EXPECT_EQ(f.filterId, c.id);
  }
}

INSTANTIATE_TEST_SUITE_P(Roles, FilterLevelTest,
                         ::testing::Values(FilterCase{4, e_ScopeEntity::player, "team__unit__center", 2},
                                           FilterCase{4, e_ScopeEntity::team, "unit__center", 2},
                                           FilterCase{4, e_ScopeEntity::unit, "center", 2},
                                           FilterCase{4, e_ScopeEntity::center, "", {}},
                                           FilterCase{3, e_ScopeEntity::player, "team__unit", 3},
                                           FilterCase{3, e_ScopeEntity::team, "unit", 3},
                                           FilterCase{2, e_ScopeEntity::player, "team", 5},
                                           FilterCase{1, e_ScopeEntity::player, "", {}},
                                           FilterCase{5, e_ScopeEntity::player, "", {}}));

TEST(SearchFilter, ManagerWithoutOwnEntityGetsAnUnmatchableFilterNotAnOpenOne) {
  // Role 3 filters by the unit id, which is absent here. The path is kept and the id becomes -1,
  // because dropping the filter would widen the search beyond the user's unit.
  auto f = SearchFilter::GetFilterLevel(3, e_ScopeEntity::player, 5, std::nullopt, 2);
  EXPECT_EQ(f.filterLevel, "team__unit");
  EXPECT_EQ(f.filterId, -1);
}

TEST(SearchFilter, DefaultListsByRole) {
  bool locked = false;
  EXPECT_EQ(SearchFilter::DefaultList(e_ScopeEntity::team, 2, false, &locked), e_DefaultList::MyTeam);
  EXPECT_TRUE(locked);
  EXPECT_EQ(SearchFilter::DefaultList(e_ScopeEntity::team, 3, false, &locked), e_DefaultList::TeamsOfMyUnit);
  // The same variable was true after the previous call, so this proves that the flag is also
  // written when the list is not locked. The pointer itself is optional, as the next calls show.
  EXPECT_FALSE(locked);
  EXPECT_EQ(SearchFilter::DefaultList(e_ScopeEntity::team, 4, false), e_DefaultList::TeamsOfMyCenter);
  EXPECT_EQ(SearchFilter::DefaultList(e_ScopeEntity::team, 5, false), e_DefaultList::AllTeams);
  EXPECT_EQ(SearchFilter::DefaultList(e_ScopeEntity::team, 1, false), e_DefaultList::None);
  EXPECT_EQ(SearchFilter::DefaultList(e_ScopeEntity::unit, 3, false, &locked), e_DefaultList::MyUnit);
  EXPECT_TRUE(locked);
  EXPECT_EQ(SearchFilter::DefaultList(e_ScopeEntity::unit, 2, false), e_DefaultList::None);
  EXPECT_EQ(SearchFilter::DefaultList(e_ScopeEntity::center, 4, false, &locked), e_DefaultList::MyCenter);
  EXPECT_TRUE(locked);
  EXPECT_EQ(SearchFilter::DefaultList(e_ScopeEntity::center, 5, false), e_DefaultList::AllCenters);
  EXPECT_EQ(SearchFilter::DefaultList(e_ScopeEntity::player, 3, false), e_DefaultList::TeamPlayers);
  EXPECT_EQ(SearchFilter::DefaultList(e_ScopeEntity::player, 3, true), e_DefaultList::None);
}

TEST(SearchFilter, ThreeCharactersCountedAsLetters) {
  EXPECT_FALSE(SearchFilter::CanSearch("ab"));
  EXPECT_TRUE(SearchFilter::CanSearch("abc"));
  // Counting bytes would let this text through, since four is above the minimum of three.
  EXPECT_FALSE(SearchFilter::CanSearch("é\xC3\xA9"));  // two letters, four bytes
}

TEST(SearchFilter, SearchKeysInOrder) {
  // The filter level serves as the key name and the id as its value. The fields hold raw text;
  // only BuildQuery encodes it, turning the ampersand into %26 so that it can't split the search
  // value.
  auto f = SearchFilter::SearchFields("Dupont & Fils", 2, true, "team__unit", 3);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0], (std::pair<std::string, std::string>("role", "2")));
  EXPECT_EQ(f[1], (std::pair<std::string, std::string>("enabled", "1")));
  EXPECT_EQ(f[2], (std::pair<std::string, std::string>("team__unit", "3")));
  EXPECT_EQ(f[3], (std::pair<std::string, std::string>("search", "Dupont & Fils")));
  EXPECT_EQ(engine::net::BuildQuery("u/", f), "u/?role=2&enabled=1&team__unit=3&search=Dupont%20%26%20Fils");
  // Role -1, a false enabled flag and an empty level each leave their key out, so there is no
  // enabled=0.
  auto boss = SearchFilter::SearchFields("abc", -1, false, "", std::nullopt);
  ASSERT_EQ(boss.size(), 1u);
  EXPECT_EQ(boss[0].first, "search");
}

}  // namespace

#include "client/performance/performance_requests.h"
#include "engine/core/log.h"
#include "tests/client/data/data_test_support.h"

namespace {

// The search requests over loopback: players by name, and a level's collection that fails.
class SearchWireTest : public datatest::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    server = std::make_unique<datatest::TestServer>([](httplib::Server& s) {
      // Each connection serves one request and is then closed, so none stays open and idle between
      // requests.
      s.set_keep_alive_max_count(1);
      s.Get("/api/players/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"count":1,"next":null,"results":[{"id":4,"user":{"first_name":"Léa","last_name":"Fils"}}]})",
                        "application/json");
      });
      s.Get("/api/teams/", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    });
    UseServer(server->Base());
    Handler().GameData().Token.token = "k";
  }
  void TearDown() override {
    server.reset();
    SessionFixture::TearDown();
  }
  std::unique_ptr<datatest::TestServer> server;
};

TEST_F(SearchWireTest, SearchPlayersSendsTheTextAsOneValueWithTheSessionHeader) {
  std::shared_ptr<PlayerShortGroup> group;
  // The callback writes to these locals by reference. Counting the calls, rather than setting a
  // flag, lets the last check catch a second call.
  int status = 0, calls = 0;
  PerformanceRequests::SearchPlayers(Handler(), "Fils & co", [&](std::shared_ptr<PlayerShortGroup> g, HttpResponse* r) {
    ++calls;
    group = std::move(g);
    status = r ? r->statusCode : -1;
  });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  ASSERT_EQ(server->Requests().size(), 1u);
  const datatest::Seen seen = server->Requests()[0];
  EXPECT_EQ(seen.target, "/api/players/?search=Fils%20%26%20co");  // one value, no filter keys
  EXPECT_EQ(seen.authorization, "Token k");
  EXPECT_EQ(status, 200);
  ASSERT_TRUE(group);
  ASSERT_EQ(group->PlayersShort.size(), 1u);
  EXPECT_EQ(group->PlayersShort[0].Id, 4);
  EXPECT_EQ(calls, 1);
}

TEST_F(SearchWireTest, AFailedSearchLogsTheErrorAndHandsNoEntries) {
  engine::LogCapture log;
  // Starts out holding an empty list, so finding no value afterwards proves that the callback
  // handed over none, not merely that nothing was assigned.
  std::optional<std::vector<SearchEntry>> entries{std::vector<SearchEntry>{}};
  int status = 0, calls = 0;
  PerformanceRequests::Search(Handler(), "equ", e_ScopeEntity::team, -1, false, "", std::nullopt,
                              [&](std::optional<std::vector<SearchEntry>> e, HttpResponse* r) {
                                ++calls;
                                entries = std::move(e);
                                status = r ? r->statusCode : -1;
                              });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  EXPECT_EQ(status, 500);
  EXPECT_FALSE(entries.has_value());
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Error, "[DEBUG] Error : "), 1);
  // A level without collection sends nothing and answers at once.
  calls = 0;
  // There is no wait after this call: the callback has to run before Search returns. It gets a
  // null response because no request was made, and the server's count stays at 1 from the failed
  // search.
  PerformanceRequests::Search(Handler(), "abc", e_ScopeEntity::national, -1, false, "", std::nullopt,
                              [&](std::optional<std::vector<SearchEntry>> e, HttpResponse* r) {
                                ++calls;
                                EXPECT_FALSE(e.has_value());
                                EXPECT_EQ(r, nullptr);
                              });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(server->Requests().size(), 1u);
}

}  // namespace
