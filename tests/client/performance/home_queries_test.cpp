/*
 * Checks the request fields that HomeRankingQueries builds for the home page's gauges and ranking
 * lines. A fixed period and a user whose role varies go into each builder, and the returned field
 * list is flattened to one string, so field order counts as much as content. Single requests are
 * compared directly, while the ranking lines run through a table of role and line pairs.
 */
#include <gtest/gtest.h>

#include "client/performance/home_ranking_queries.h"

namespace {

std::string Join(const engine::net::FieldList& f) {
  std::string out;
  for (const auto& [k, v] : f) out += (out.empty() ? "" : "&") + k + "=" + v;
  return out;
}

// With 1 March as the current day and 0 as second argument, the period is still February: the
// fields start on 2024-02-01, end on 2024-03-01 and compare with 2024-01-01.
const PeriodBounds kFeb = PerformancePeriods::HomeMonth(DateTime(2024, 3, 1, 9), 0);
const std::string kDates = "date_prev=2024-01-01&date_start=2024-02-01&date_end=2024-03-01";

// The ids all differ, so a builder that took the wrong one would show in the expected string. Job
// 12 and tag N1 are what give the filter value 12_N1.
HomeUser User(int role) {
  HomeUser u;
  u.id = 11;
  u.role = role;
  u.job = 12;
  u.tag = "N1";
  u.teamId = 5;
  u.unitId = 3;
  u.centerId = 2;
  return u;
}

TEST(HomeRankingQueries, GaugesOfTheMonth) {
  EXPECT_EQ(Join(HomeRankingQueries::PlayerGauges(kFeb, User(3))),
            kDates + "&filter_value=11&filter_by=player&period_aggr=month");
  EXPECT_EQ(Join(HomeRankingQueries::EntityGauges(kFeb, User(3))),
            kDates + "&filter_value=3&filter_by=unit&period_aggr=month");
  EXPECT_EQ(Join(HomeRankingQueries::Placement(kFeb, User(1), 7)),
            kDates + "&gauge=7&filter_value=11&filter_by=player&aggr_by=player&period_aggr=month");
}

// A primaryRank of 0 is expected to give rank_by=value; the cases with 1 and 2 both give
// rank_by=ratio.
struct LineCase {
  int role;
  int line;
  int64_t primaryRank;
  std::string personal;            // after the dates
  std::optional<std::string> team;  // none: the line is skipped
};

class HomeLinesTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(HomeLinesTest, PersonalAndEntityLines) {
  const auto& c = GetParam();
  EXPECT_EQ(Join(HomeRankingQueries::PersonalRanking(kFeb, User(c.role), 7, c.primaryRank, c.line)),
            kDates + c.personal);
  auto team = HomeRankingQueries::TeamRanking(kFeb, User(c.role), 7, c.primaryRank, c.line);
  // Stops the test on a mismatch, so c.team is only dereferenced below when it holds a string.
  ASSERT_EQ(team.has_value(), c.team.has_value());
  if (team) {
    EXPECT_EQ(Join(*team), kDates + *c.team);
  }
}

const std::string kPersonal = "&gauges=7&self_value=11&aggr_by=player&period_aggr=month";

INSTANTIATE_TEST_SUITE_P(
    Roles, HomeLinesTest,
    ::testing::Values(
        // An agent is compared with players of the same job: the level moves to "_2".
        LineCase{1, 0, 1,
                 kPersonal + "&rank_by=ratio&filter_by=full_job&filter_value=12_N1&filter_by_2=team&filter_value_2=5",
                 "&gauges=7&self_value=11&aggr_by=player&period_aggr=month&rank_by=ratio&filter_by=unit"
                 "&filter_value=3"},
        LineCase{1, 2, 0, kPersonal + "&rank_by=value&filter_by=full_job&filter_value=12_N1",
                 "&gauges=7&self_value=11&aggr_by=player&period_aggr=month&rank_by=value"},
        LineCase{2, 1, 0, kPersonal + "&rank_by=value&filter_by=center&filter_value=2",
                 "&gauges=7&self_value=5&aggr_by=team&period_aggr=month&rank_by=value&filter_by=center"
                 "&filter_value=2"},
        LineCase{3, 0, 2, kPersonal + "&rank_by=ratio&filter_by=team&filter_value=5", std::nullopt},
        LineCase{3, 1, 0, kPersonal + "&rank_by=value&filter_by=center&filter_value=2",
                 "&gauges=7&self_value=3&aggr_by=unit&period_aggr=month&rank_by=value&filter_by=center"
                 "&filter_value=2"},
        LineCase{4, 1, 0, kPersonal + "&rank_by=value&filter_by=center&filter_value=2", std::nullopt},
        LineCase{4, 2, 0, kPersonal + "&rank_by=value",
                 "&gauges=7&self_value=2&aggr_by=center&period_aggr=month&rank_by=value"}));

TEST(HomeRankingQueries, RoleWordsAndOwnEntity) {
  EXPECT_EQ(HomeRankingQueries::GetRole(User(5)), "");
  EXPECT_EQ(HomeRankingQueries::GetSelfValue(User(5)), -1);  // the boss has no own entity
  EXPECT_EQ(HomeRankingQueries::GetSelfValue(User(4)), 2);
  // Role 2 reads its own entity from teamId, so an unset team gives the same -1 as having no
  // entity.
  auto u = User(2);
  u.teamId.reset();
  EXPECT_EQ(HomeRankingQueries::GetSelfValue(u), -1);
}

}  // namespace
