/*
 * Pins the query strings that RankingQuery builds and the level positions that ScopeLevels
 * computes. The ranking cases start from one base state, change the fields that matter and compare
 * the joined fields as one exact string, so a missing, extra or moved key fails. A second suite
 * merges fields into the address of a next page. The position tests go through the level lists in
 * both directions and just past their ends, and a last table covers the level the all-gauges view
 * opens on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "client/performance/ranking_query.h"

namespace {

// Writes the pairs in list order without percent-encoding. The separator depends on whether
// anything was written yet: {a,1},{b,2} gives a=1&b=2, and an empty list gives an empty string.
std::string Join(const engine::net::FieldList& f) {
  std::string out;
  for (const auto& [k, v] : f) out += (out.empty() ? "" : "&") + k + "=" + v;
  return out;
}

// The four ids all differ, so self_value=11 or self_value=5 in an expected string shows which one
// was picked. displayMode stays at its default, which the all-gauges cases rely on.
RankingQueryState Base() {
  RankingQueryState s;
  s.datePrev = "2024-01-01";
  s.dateStart = "2024-02-01";
  s.dateEnd = "2024-03-01";
  s.playerId = 11;
  s.playerRole = 1;
  s.teamId = 5;
  s.unitId = 3;
  s.centerId = 2;
  s.userRole = 1;
  return s;
}

// The filter value isn't derived from the level: the caller passes the id that belongs to it, such
// as 3 for unit or 5 for team, to agree with Base.
RankingQueryState RankingView(e_ScopeEntity level, int64_t filterValue) {
  auto s = Base();
  s.displayMode = e_DisplayMode::Gauge;
  s.scopeEntity = level;
  s.filterValue = filterValue;
  s.aggregateBy = "player";
  s.hasGauge = true;
  s.selectedGaugeId = 7;
  s.selectedGaugeTag = "N1";
  return s;
}

const char* kDates = "date_prev=2024-01-01&date_start=2024-02-01&date_end=2024-03-01";

struct QueryCase {
  const char* name;
  RankingQueryState state;
  std::string expected;  // after the dates
};

std::vector<QueryCase> Cases() {
  std::vector<QueryCase> cases;
  // Role 1 gets limit=15 at unit level but not at team level in the next case, so the two together
  // fix where the limit starts for that role.
  cases.push_back({"AgentAtUnitLevelIsLimited", RankingView(e_ScopeEntity::unit, 3),
                   "&gauges=7&self_value=11&aggr_by=player&rank_by=value&filter_by=unit&filter_value=3&limit=15"
                   "&period_aggr=month"});
  cases.push_back({"AgentAtTeamLevelIsNotLimited", RankingView(e_ScopeEntity::team, 5),
                   "&gauges=7&self_value=11&aggr_by=player&rank_by=value&filter_by=team&filter_value=5"
                   "&period_aggr=month"});
  {
    auto s = RankingView(e_ScopeEntity::center, 2);
    s.userRole = 2;
    s.rank = e_PrimarySecondaryRank::Ratio;
    cases.push_back({"ManagerAtCentreLevelIsNotLimited", s,
                     "&gauges=7&self_value=11&aggr_by=player&rank_by=ratio&filter_by=center&filter_value=2"
                     "&period_aggr=month"});
  }
  {
    // The job filter joins job id and gauge tag, so 12 and N1 give 12_N1. National adds no level
    // filter beside it, hence no keys with the suffix _2.
    auto s = RankingView(e_ScopeEntity::national, 0);
    s.selectedJobId = 12;
    s.rank = e_PrimarySecondaryRank::Objective;
    cases.push_back({"NationalWithJobFilterKeepsOnlyTheJobFilter", s,
                     "&gauges=7&self_value=11&aggr_by=player&rank_by=objective&filter_value=12_N1&filter_by=full_job"
                     "&limit=15&period_aggr=month"});
  }
  {
    // The job takes the plain filter keys, so the team filter has to move to filter_by_2 and
    // filter_value_2. Aggregating by team also switches self_value from the player id 11 to the
    // team id 5.
    auto s = RankingView(e_ScopeEntity::team, 5);
    s.selectedJobId = 12;
    s.aggregateBy = "team";
    cases.push_back({"JobFilterMovesTheLevelToSuffix2", s,
                     "&gauges=7&self_value=5&aggr_by=team&rank_by=value&filter_value=12_N1&filter_by=full_job"
                     "&filter_by_2=team&filter_value_2=5&period_aggr=month"});
  }
  {
    // selectedGaugeId still holds 7, yet hasGauge being false is enough to send gauges=-1.
    // National aggregation has no id to report, so self_value is left out.
    auto s = RankingView(e_ScopeEntity::team, 5);
    s.hasGauge = false;
    s.aggregateBy = "national";
    cases.push_back({"NoGaugeAndNationalAggregation", s,
                     "&gauges=-1&aggr_by=national&rank_by=value&filter_by=team&filter_value=5&period_aggr=month"});
  }
  {
    auto s = RankingView(e_ScopeEntity::team, 5);
    s.selectedGaugeId.reset();  // selection outside the gauge list
    s.aggregateBy = "unit";
    s.unitId.reset();
    cases.push_back({"SelfValueOnlyForAnExistingEntity", s,
                     "&gauges=-1&aggr_by=unit&rank_by=value&filter_by=team&filter_value=5&period_aggr=month"});
  }
  {
    auto s = Base();
    s.scopeEntity = e_ScopeEntity::national;
    cases.push_back({"AllGaugesNationalHasNoLevelKeys", s, "&period_aggr=month"});
  }
  {
    // The gauge id isn't sent in this display mode, but its tag still ends up in the job filter as
    // 12_N2.
    auto s = Base();
    s.scopeEntity = e_ScopeEntity::team;
    s.filterValue = 5;
    s.playerId.reset();
    s.selectedJobId = 12;
    s.selectedGaugeId = 7;
    s.selectedGaugeTag = "N2";
    cases.push_back({"AllGaugesOfATeamWithJob", s,
                     "&filter_value=12_N2&filter_by=full_job&aggr_by=team&filter_by_2=team&filter_value_2=5"
                     "&period_aggr=month"});
  }
  {
    auto s = Base();
    s.scopeEntity = e_ScopeEntity::player;
    s.filterValue = 11;
    cases.push_back({"AllGaugesOfAPlayer", s, "&aggr_by=player&filter_by=player&filter_value=11&period_aggr=month"});
  }
  return cases;
}

class RankingFieldsTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(RankingFieldsTest, KeysAndOrder) {
  EXPECT_EQ(Join(RankingQuery::RankingFields(GetParam().state)), kDates + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Panel, RankingFieldsTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// While a player is set, the word comes from playerRole, or from the role passed as second
// argument. Without a player the ids still present decide, with national when none is left. Role 5
// has no word and gives an empty string.
TEST(RankingQuery, RoleWordsFollowTheFocus) {
  auto s = Base();
  EXPECT_EQ(RankingQuery::GetRole(s), "player");
  s.playerRole = 3;
  EXPECT_EQ(RankingQuery::GetRole(s), "unit");
  s.playerRole = 5;
  EXPECT_EQ(RankingQuery::GetRole(s), "");
  EXPECT_EQ(RankingQuery::GetRole(s, 4), "center");
  s.playerId.reset();
  EXPECT_EQ(RankingQuery::GetRole(s), "team");
  s.teamId.reset();
  EXPECT_EQ(RankingQuery::GetRole(s), "unit");
  s.unitId.reset();
  s.centerId.reset();
  EXPECT_EQ(RankingQuery::GetRole(s), "national");
  EXPECT_EQ(RankingQuery::GetSelfValue(s), -1);
  s.teamId = 5;
  // A named level looks at the id of that level alone: center gives -1 because its id was reset,
  // with no fallback to the team.
  EXPECT_EQ(RankingQuery::GetSelfValue(s, std::string("team")), 5);
  EXPECT_EQ(RankingQuery::GetSelfValue(s, std::string("center")), -1);
}

TEST(RankingQuery, FiltersRequestWaitsForDatesAndNamesTheFocus) {
  auto s = Base();
  s.dateEnd.clear();
  EXPECT_FALSE(RankingQuery::RankingFiltersFields(s));
  s = Base();
  EXPECT_EQ(Join(*RankingQuery::RankingFiltersFields(s)),
            std::string(kDates) + "&filter_value=11&aggr_by=player&filter_by=player&period_aggr=month");
  s.playerId.reset();
  s.teamId.reset();
  s.unitId.reset();
  s.centerId.reset();
  EXPECT_EQ(Join(*RankingQuery::RankingFiltersFields(s)),
            std::string(kDates) + "&aggr_by=national&filter_by=national&period_aggr=month");
}

struct NextCase {
  const char* next;
  const char* expected;
};

class MergeNextTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(MergeNextTest, KeysAlreadyInNextStayAndTheRestAreAppended) {
  const engine::net::FieldList fields{{"date_start", "2024-02-01"}, {"gauges", "7"}, {"filter_by", "team"},
                                      {"period_aggr", "month"}};
  const std::string merged = RankingQuery::MergeIntoNext(GetParam().next, fields);
  EXPECT_EQ(merged, GetParam().expected);
  EXPECT_EQ(std::count(merged.begin(), merged.end(), '?'), 1);
  // QueryKeys returns decoded names, so filter%5Fby in the second case counts as filter_by. A
  // merge that compared raw text would append the key again and make the count 2.
  const auto keys = RankingQuery::QueryKeys(merged);
  for (const auto& [k, v] : fields) EXPECT_EQ(std::count(keys.begin(), keys.end(), k), 1) << k;
}

// A key already in the address wins even when its value differs, as date_start=x shows. In the
// first case only filter_by and period_aggr are missing, so they follow page=2 in list order.
INSTANTIATE_TEST_SUITE_P(
    Pages, MergeNextTest,
    ::testing::Values(
        NextCase{"http://h:1/api/ranking/?date_start=2024-02-01&gauges=7&page=2",
                 "http://h:1/api/ranking/?date_start=2024-02-01&gauges=7&page=2&filter_by=team&period_aggr=month"},
        NextCase{"http://h:1/api/ranking/?page=3&filter%5Fby=team&period_aggr=month&gauges=7&date_start=x",
                 "http://h:1/api/ranking/?page=3&filter%5Fby=team&period_aggr=month&gauges=7&date_start=x"},
        NextCase{"http://h:1/api/ranking/",
                 "http://h:1/api/ranking/?date_start=2024-02-01&gauges=7&filter_by=team&period_aggr=month"}));

}  // namespace

#include "client/performance/scope_levels.h"

namespace {

// The level lists as each role sees them: a list keeps the role's R last levels of
// national .. player, so position and level are two views of one table.
TEST(ScopeLevels, ListPositionsFollowTheRole) {
  using L = e_ScopeEntity;
  // Position 0 is the role's own level and the last position is player. For role 3 that gives unit
  // at 0, team at 1 and player at 2, so the list length equals the role; -1 behaves like role 1.
  struct Case {
    int role;
    std::vector<L> list;  // the trimmed list, by position
    L own;
  } cases[] = {
      {1, {L::player}, L::player},
      {2, {L::team, L::player}, L::team},
      {3, {L::unit, L::team, L::player}, L::unit},
      {4, {L::center, L::unit, L::team, L::player}, L::center},
      {5, {L::national, L::center, L::unit, L::team, L::player}, L::national},
      {-1, {L::player}, L::player},  // no role: the narrowest list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    EXPECT_EQ(ScopeLevels::OwnLevel(c.role), c.own);
    EXPECT_EQ(ScopeLevels::ListLength(c.role), static_cast<int>(c.list.size()));
    for (int v = 0; v < static_cast<int>(c.list.size()); ++v) {
      EXPECT_EQ(ScopeLevels::LevelAtListPosition(v, c.role), c.list[v]);
      EXPECT_EQ(ScopeLevels::ListPosition(c.list[v], c.role), v);
    }
    EXPECT_EQ(ScopeLevels::LevelAtListPosition(static_cast<int>(c.list.size()), c.role), std::nullopt);
    EXPECT_EQ(ScopeLevels::LevelAtListPosition(-1, c.role), std::nullopt);
  }
  EXPECT_EQ(ScopeLevels::ListPosition(L::unit, 2), -1);  // above a team leader's levels
  // The ranking view's scope list: team, unit, center, national.
  for (int v = 0; v < 4; ++v) EXPECT_EQ(ScopeLevels::ScopePosition(*ScopeLevels::LevelAtScopePosition(v)), v);
  // The round trip above would also pass with the list reversed, so position 0 is tied to team
  // explicitly.
  EXPECT_EQ(ScopeLevels::LevelAtScopePosition(0), L::team);
  EXPECT_EQ(ScopeLevels::LevelAtScopePosition(4), std::nullopt);
  EXPECT_EQ(ScopeLevels::ScopePosition(L::player), -1);
}

// The level the all-gauges view opens on, by what is in focus.
TEST(ScopeLevels, TheAllGaugesViewShowsTheEntityInFocusAfterARanking) {
  using L = e_ScopeEntity;
  // Without switched, or without other, the result is the user's own level whatever is focused.
  // With both, a player in focus is placed by focusedRole, and otherwise focused itself is used:
  // the team row has role 3, which would mean unit, but expects team. A level above the user's is
  // brought down to it, so center for role 2 becomes team.
  struct Case {
    const char* what;
    bool switched, other;
    L focused;
    int focusedRole;
    bool player;
    int userRole;
    L expected;
  } cases[] = {
      {"a team leader's own view", false, false, L::team, 2, true, 2, L::team},
      {"back from a ranking, no focus", true, false, L::national, 2, true, 2, L::team},
      {"back from a ranking, an agent in focus", true, true, L::team, 1, true, 2, L::player},
      {"back from a ranking, a team leader in focus", true, true, L::team, 2, true, 3, L::team},
      {"back from a ranking, a team in focus", true, true, L::team, 3, false, 3, L::team},
      {"back from a ranking, a centre above the user", true, true, L::center, 2, false, 2, L::team},
      {"a reload keeps the user's level", false, true, L::team, 1, true, 2, L::team},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScopeLevels::AllGaugesLevel(c.switched, c.other, c.focused, c.focusedRole, c.player, c.userRole),
              c.expected);
  }
}

}  // namespace
