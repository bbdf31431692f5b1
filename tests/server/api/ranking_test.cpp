// Rankings over the tiny fixture: every expected figure is worked out by hand from the rows
// listed in ranking_fixture.cpp.
#include <set>

#include "tests/server/api/ranking_fixture.h"

namespace palmares::server::testing {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Keeps the lines in page order, so comparing the result with a Lines literal checks the order,
// the ranks and the number of lines in one go. A subject_id or rank that is null or not a number
// makes get throw.
std::vector<std::pair<int64_t, int>> SubjectsAndRanks(const Json& page) {
  std::vector<std::pair<int64_t, int>> out;
  for (const Json& line : page["results"]) out.emplace_back(line["subject_id"].get<int64_t>(), line["rank"].get<int>());
  return out;
}

using Lines = std::vector<std::pair<int64_t, int>>;

}  // namespace

// Ranks skip after a tie: one line at 40 takes rank 1, three at 30 share rank 2, and the next line
// is rank 5, not 3. Among the tied, both Annes come before Bruno by name, and id 1 comes before id
// 9.
TEST_F(RankingTest, EqualValuesShareARankAndAreShownByNameThenId) {
  Answer a = March(Login("BOSS"), {{"gauges", "1"}, {"aggr_by", "player"}, {"rank_by", "value"}});
  ASSERT_EQ(a.status, 200) << a.body;
  // David 40; Anne (1), Anne (9) and Bruno 30; Chloé 25. Emma's 1 April row lies outside.
  EXPECT_EQ(SubjectsAndRanks(a.body), (Lines{{kDavid, 1}, {kAnne, 2}, {kAnne2, 2}, {kBruno, 2}, {kChloe, 5}}));
  // Emma has no line because the end date is exclusive: her row falls on 1 April, which is
  // date_end itself.
  EXPECT_EQ(a.body["count"], 5);
  const Json& anne = a.body["results"][1];
  EXPECT_EQ(anne["value"], 30.0);
  EXPECT_EQ(anne["nb_rows"], 3);
  EXPECT_EQ(anne["max_rank"], 5);
  EXPECT_EQ(anne["subject_name"], "Anne Arnaud");
  EXPECT_EQ(anne["subject_icon"], "a1.png");
  // The other codes are pinned in PeriodsMixingMonthsAndDaysSumTheSameRows: 0 for a day, 1 for a
  // Monday week, 4 for a year, null for a range that fits none of these.
  EXPECT_EQ(anne["periodicity"], 2);  // a whole month
  EXPECT_EQ(anne["type"], 0);
  // The subject's level and those above it.
  EXPECT_EQ(anne["player_id"], kAnne);
  // Anne's own id and her team, unit and centre are all filled in. For a higher subject the levels
  // below it are null, as EntitiesAggregateTheirPlayers checks on a team's player_id.
  EXPECT_EQ(anne["team_id"], 1);
  EXPECT_EQ(anne["unit_id"], 1);
  EXPECT_EQ(anne["center_id"], 1);
}

// The previous period runs from date_prev up to date_start, here the whole of February. Its ranks
// come from February's own figures, so Chloé is 2nd there while she is 5th in March.
TEST_F(RankingTest, PreviousPeriodGivesRankAndWholeFigures) {
  Answer a = March(Login("BOSS"), {{"gauges", "1"}, {"aggr_by", "player"}});
  ASSERT_EQ(a.status, 200);
  // February: Anne 50 (1st), Chloé 40.4 (2nd), Emma 5 (3rd); David and Bruno had no row.
  std::map<int64_t, Json> bySubject;
  // Indexed by subject so that the checks below do not depend on the page order.
  for (const Json& line : a.body["results"]) bySubject[line["subject_id"].get<int64_t>()] = line;
  EXPECT_EQ(bySubject[kAnne]["prev_rank"], 1);
  EXPECT_EQ(bySubject[kAnne]["prev_value"], 50);
  EXPECT_EQ(bySubject[kAnne]["prev_total"], 0);
  EXPECT_EQ(bySubject[kChloe]["prev_rank"], 2);
  EXPECT_EQ(bySubject[kChloe]["prev_value"], 40);  // whole, as the client reads an integer
  EXPECT_TRUE(bySubject[kDavid]["prev_value"].is_null());
  EXPECT_TRUE(bySubject[kDavid]["prev_total"].is_null());
  // Without a previous row the rank is 0 while the figures are null. This check also shows that
  // David has a line at all: the map would hand back a null entry for a missing subject, and its
  // prev_value would read as null too.
  EXPECT_EQ(bySubject[kDavid]["prev_rank"], 0);
}

// Each case adds up the same daily rows over a different range, whether or not it starts and ends
// on month boundaries. The start is included and the end excluded: 31 March to 1 April holds
// David's 40 and nothing else. From 15 February Chloé gets 40.4 + 25 = 65.4, but Anne keeps 30, as
// her February 50 lies earlier. Over the year Anne gets 50 + 30 = 80, and Emma's 105 takes in her
// 1 April row.
TEST_F(RankingTest, PeriodsMixingMonthsAndDaysSumTheSameRows) {
  const std::string token = Login("BOSS");
  struct Case {
    const char* prev;
    const char* start;
    const char* end;
    std::map<int64_t, double> values;
    // nullopt stands for a JSON null, expected when the range is no whole day, week, month or
    // year.
    std::optional<int> periodicity;
  } cases[] = {
      {"2024-02-26", "2024-03-04", "2024-03-11", {{kBruno, 10}, {kChloe, 25}}, 1},  // a Monday week
      {"2024-03-01", "2024-03-02", "2024-03-06", {{kAnne, 20}, {kBruno, 10}}, std::nullopt},
      {"2024-02-01", "2024-02-15", "2024-04-01",
       {{kAnne, 30}, {kBruno, 30}, {kChloe, 65.4}, {kDavid, 40}, {kAnne2, 30}, {kEmma, 5}}, std::nullopt},
      {"2023-01-01", "2024-01-01", "2025-01-01",
       {{kAnne, 80}, {kBruno, 30}, {kChloe, 65.4}, {kDavid, 40}, {kAnne2, 30}, {kEmma, 105}}, 4},
      {"2024-03-31", "2024-03-31", "2024-04-01", {{kDavid, 40}}, 0},
  };
  for (const Case& c : cases) {
    Answer a = Get(Query("api/ranking/", {{"date_prev", c.prev}, {"date_start", c.start}, {"date_end", c.end},
                                          {"gauges", "1"}, {"aggr_by", "player"}}),
                   token);
    ASSERT_EQ(a.status, 200) << c.start;
    std::map<int64_t, double> values;
    for (const Json& line : a.body["results"]) {
      values[line["subject_id"].get<int64_t>()] = line["value"].get<double>();
      EXPECT_EQ(line["periodicity"], c.periodicity ? Json(*c.periodicity) : Json(nullptr)) << c.start;
    }
    // The size must be compared before the loop below, because values[id] inserts a 0 for a
    // missing player and would change it. With equal sizes and each expected player matched, no
    // unexpected subject can slip in.
    EXPECT_EQ(values.size(), c.values.size()) << c.start;
    // Compared with a tolerance, since sums such as 40.4 + 25 are not exact in binary floating
    // point.
    for (const auto& [id, v] : c.values) EXPECT_NEAR(values[id], v, 1e-9) << c.start << " player " << id;
  }
}

// A period without rows is a valid request: status 200 and an empty first page, not 404. Emma's 1
// April row falls in the previous period here, and a previous row alone makes no line. The me line
// is null even though self_value names an existing player.
TEST_F(RankingTest, AnEmptyPeriodIsAnEmptyPage) {
  Answer a = Get(Query("api/ranking/", {{"date_prev", "2024-04-01"}, {"date_start", "2024-05-01"},
                                        {"date_end", "2024-06-01"}, {"gauges", "1"}, {"self_value", "1"},
                                        {"aggr_by", "player"}}),
                 Login("BOSS"));
  ASSERT_EQ(a.status, 200);
  EXPECT_EQ(a.body["count"], 0);
  EXPECT_TRUE(a.body["results"].empty());
  EXPECT_TRUE(a.body["me"].is_null());
  EXPECT_TRUE(a.body["next"].is_null());
}

// Bruno's 0.9 beats Anne's 0.85 although her numerator is larger. A zero total has no ratio, so
// 0/0 and 5/0 count as equal at rank 3, whatever their numerators.
TEST_F(RankingTest, RatioRankingPutsZeroTotalsLast) {
  Answer a = March(Login("BOSS"), {{"gauges", "2"}, {"aggr_by", "player"}, {"rank_by", "ratio"}});
  ASSERT_EQ(a.status, 200);
  // Bruno 9/10, Anne 17/20, then Chloé 0/0 and David 5/0 tied (by name).
  EXPECT_EQ(SubjectsAndRanks(a.body), (Lines{{kBruno, 1}, {kAnne, 2}, {kChloe, 3}, {kDavid, 3}}));
  EXPECT_EQ(a.body["results"][1]["value"], 17.0);
  EXPECT_EQ(a.body["results"][1]["total"], 20.0);
  EXPECT_EQ(a.body["results"][1]["type"], 1);
  EXPECT_EQ(a.body["results"][1]["min_total"], 5);
  EXPECT_EQ(a.body["results"][1]["min_total_rel"], 10.0);  // 5 a day over Anne's 2 rows
  // Ranked by value, the same gauge orders by the numerators.
  Answer byValue = March(Login("BOSS"), {{"gauges", "2"}, {"aggr_by", "player"}, {"rank_by", "value"}});
  // The numerators are 17, 9, 5 and 0, so Anne passes Bruno, and David and Chloé are no longer
  // tied.
  EXPECT_EQ(SubjectsAndRanks(byValue.body), (Lines{{kAnne, 1}, {kBruno, 2}, {kDavid, 3}, {kChloe, 4}}));
}

// The red threshold is scaled in two ways: _rel by the days of the period and the number of
// players, _rel_rng by the rows recorded. The ranking divides by the smaller one, rounded up. For
// Anne, red is 2 a day: 2 * 31 = 62 against 2 * 2 rows = 4, so her figure is 8 / 4 = 2. Bruno has
// 12 / 8 = 1.5 and Chloé 1 / 2 = 0.5.
TEST_F(RankingTest, FiveObjectivesAreScaledToThePeriod) {
  const std::string token = Login("BOSS");
  Answer a = March(token, {{"gauges", "3"}, {"aggr_by", "player"}, {"rank_by", "objective"}});
  ASSERT_EQ(a.status, 200);
  // Objective figure = value / ceil(min(red rel, red rel_rng)): Anne 8/4, Bruno 12/8, Chloé 1/2.
  EXPECT_EQ(SubjectsAndRanks(a.body), (Lines{{kAnne, 1}, {kBruno, 2}, {kChloe, 3}}));
  const Json& anne = a.body["results"][0];
  // Daily red, green, blue, purple, gold 2, 3, 4, 5, 6: over March's 31 days for one player, and
  // over the 2 rows recorded.
  const char* colours[] = {"red", "green", "blue", "purple", "gold"};
  const double daily[] = {2, 3, 4, 5, 6};
  // For a single player the plain key and _rel hold the same figure: red is 62 in both and 4 in
  // _rel_rng, gold is 186 and 12. The products are small whole numbers, so exact comparison holds.
  for (int i = 0; i < 5; ++i) {
    const std::string key = std::string("objective_") + colours[i];
    EXPECT_EQ(anne[key], daily[i] * 31) << key;
    EXPECT_EQ(anne[key + "_rel"], daily[i] * 31) << key;
    EXPECT_EQ(anne[key + "_rel_rng"], daily[i] * 2) << key;
  }
  // By plain value the order changes: Bruno's 12 comes before Anne's 8, because his four rows no
  // longer count against him.
  Answer byValue = March(token, {{"gauges", "3"}, {"aggr_by", "player"}, {"rank_by", "value"}});
  EXPECT_EQ(SubjectsAndRanks(byValue.body), (Lines{{kBruno, 1}, {kAnne, 2}, {kChloe, 3}}));
  // A team: Anne and Bruno, 20 over 6 rows, 2 players.
  Answer teams = March(token, {{"gauges", "3"}, {"aggr_by", "team"}, {"rank_by", "objective"}});
  // Two lines, because team 3 has no March row on this gauge. The size is asserted first, as the
  // next line indexes into the results.
  ASSERT_EQ(teams.body["results"].size(), 2u);
  const Json& team = teams.body["results"][0];
  EXPECT_EQ(team["subject_id"], 1);
  // Days times players: 2 * 31 * 2 = 124. The row-based threshold is 2 * 6 = 12, the smaller one,
  // so the team's figure is 20 / 12, ahead of team 2's 1 / 2.
  EXPECT_EQ(team["objective_red_rel"], 2.0 * 31 * 2);
  EXPECT_EQ(team["objective_red_rel_rng"], 12.0);
  EXPECT_EQ(team["nb_players"], 2);
  // Ratio thresholds are percentages, never scaled.
  Answer ratio = March(token, {{"gauges", "2"}, {"aggr_by", "player"}});
  for (const char* key : {"objective_red", "objective_red_rel", "objective_red_rel_rng"}) {
    EXPECT_EQ(ratio.body["results"][0][key], 80.0) << key;
  }
  EXPECT_EQ(ratio.body["results"][0]["objective_gold_rel"], 98.0);
  // A gauge without objectives still sends all ten slider thresholds, red never 0.
  Answer none = March(token, {{"gauges", "4"}, {"aggr_by", "player"}});
  const Json& line = none.body["results"][0];
  for (const char* c : colours) {
    for (const char* suffix : {"_rel", "_rel_rng"}) {
      const std::string key = std::string("objective_") + c + suffix;
      // contains comes first because reading a missing key through a const Json is undefined, and
      // the assert keeps the next line from doing so.
      ASSERT_TRUE(line.contains(key) && line[key].is_number()) << key;
      EXPECT_EQ(line[key], std::string(c) == "red" ? 1.0 : 0.0) << key;
    }
  }
}

// Twenty players, ids 20 to 39, have rows on gauge 9, and their values rise with the id, so id 39
// leads and id 20 comes last. With 15 lines a page that makes pages of 15 and 5.
TEST_F(RankingTest, PagesCarryTheQueryAndLimitCapsLines) {
  const std::string token = Login("BOSS");
  Answer first = March(token, {{"gauges", "9"}, {"self_value", std::to_string(kFirstPager)}, {"aggr_by", "player"}});
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.body["count"], 20);
  ASSERT_EQ(first.body["results"].size(), 15u);
  EXPECT_EQ(first.body["results"][0]["subject_id"], kFirstPager + 19);
  EXPECT_TRUE(first.body["previous"].is_null());
  // The me line is off the page with its real rank.
  EXPECT_EQ(first.body["me"]["subject_id"], kFirstPager);
  EXPECT_EQ(first.body["me"]["rank"], 20);
  const std::string next = first.body["next"];
  // The link has to repeat the whole query, since the client follows it as it stands; a lost
  // parameter would make page 2 belong to another ranking.
  for (const char* part : {"date_prev=2024-02-01", "gauges=9", "self_value=20", "aggr_by=player",
                           "period_aggr=month", "page=2"}) {
    EXPECT_NE(next.find(part), std::string::npos) << next << " lacks " << part;
  }
  // rfind with position 0 tests for a prefix: the link must be absolute, which GetUrl relies on
  // when it cuts off the host.
  EXPECT_EQ(next.rfind("http://", 0), 0u);
  Answer second = GetUrl(next, token);
  ASSERT_EQ(second.status, 200);
  ASSERT_EQ(second.body["results"].size(), 5u);
  // Ranks run on across pages: the fifth line of page 2 is 15 + 5 = 20.
  EXPECT_EQ(second.body["results"][4]["rank"], 20);
  EXPECT_TRUE(second.body["next"].is_null());
  EXPECT_NE(second.body["previous"].get<std::string>().find("page=1"), std::string::npos);

  // The limit applies before paging, so count drops to 7 as well, and 7 lines fit on one page,
  // which leaves no next link.
  Answer limited = March(token, {{"gauges", "9"}, {"aggr_by", "player"}, {"limit", "7"}});
  EXPECT_EQ(limited.body["count"], 7);
  EXPECT_EQ(limited.body["results"].size(), 7u);
  EXPECT_EQ(limited.body["results"][0]["max_rank"], 20);  // limit caps lines, not max_rank
  EXPECT_TRUE(limited.body["next"].is_null());

  // An agent gets at most 15 lines at unit, centre and national level, all lines at team level.
  const std::string agent = Login("AGENT_A");
  struct Case {
    const char* by;
    const char* value;
    int count;
  } cases[] = {{"unit", "1", 15}, {"center", "1", 15}, {nullptr, nullptr, 15}, {"team", "2", 20}};
  for (const Case& c : cases) {
    Pairs extra = {{"gauges", "9"}, {"aggr_by", "player"}};
    // With no filter level in the case, no filter is sent, which gives the national ranking.
    if (c.by) extra.insert(extra.end(), {{"filter_by", c.by}, {"filter_value", c.value}});
    Answer a = March(agent, extra);
    // The check is on count, not on the lines received: the team's 20 lines still come in pages of
    // 15.
    EXPECT_EQ(a.body["count"], c.count) << (c.by ? c.by : "national");
  }
  // The same unit ranking gives the BOSS login 20 lines, so the 15 above comes from who is asking
  // and not from the data.
  Answer boss = March(token, {{"gauges", "9"}, {"aggr_by", "player"}, {"filter_by", "unit"}, {"filter_value", "1"}});
  EXPECT_EQ(boss.body["count"], 20);
}

// Filters apply before ranking: Anne and Bruno are rank 2 nationally but rank 1 inside team 1, and
// Chloé is 3rd in unit 1 behind the two tied. A full_job value joins a job id and a tag, and both
// must match: 1_T2 mixes two jobs and yields an empty page with status 200, as does team -1. A job
// filter and a level filter sent together must both hold.
TEST_F(RankingTest, JobAndLevelFiltersNarrowTheSet) {
  const std::string token = Login("BOSS");
  struct Case {
    Pairs filters;
    Lines expected;
  } cases[] = {
      {{{"filter_by", "full_job"}, {"filter_value", "2_T2"}}, {{kDavid, 1}, {kAnne2, 2}}},
      {{{"filter_by", "full_job"}, {"filter_value", "1_N1"}, {"filter_by_2", "team"}, {"filter_value_2", "1"}},
       {{kAnne, 1}, {kBruno, 1}}},
      {{{"filter_by", "unit"}, {"filter_value", "1"}}, {{kAnne, 1}, {kBruno, 1}, {kChloe, 3}}},
      {{{"filter_by", "center"}, {"filter_value", "2"}}, {{kDavid, 1}, {kAnne2, 2}}},
      {{{"filter_by", "full_job"}, {"filter_value", "1_T2"}}, {}},
      {{{"filter_by", "team"}, {"filter_value", "-1"}}, {}},
  };
  for (const Case& c : cases) {
    Pairs extra = {{"gauges", "1"}, {"aggr_by", "player"}};
    extra.insert(extra.end(), c.filters.begin(), c.filters.end());
    Answer a = March(token, extra);
    ASSERT_EQ(a.status, 200) << c.filters[0].second;
    EXPECT_EQ(SubjectsAndRanks(a.body), c.expected) << c.filters[0].second;
  }
}

TEST_F(RankingTest, EntitiesAggregateTheirPlayers) {
  const std::string token = Login("BOSS");
  // self_value is an id of the aggregated level, so 2 means team 2 here, not player 2. The me line
  // below confirms it.
  Answer teams = March(token, {{"gauges", "1"}, {"self_value", "2"}, {"aggr_by", "team"}});
  // Team 3: David 40 + Anne (9) 30; team 1: 30 + 30; team 2: Chloé 25.
  EXPECT_EQ(SubjectsAndRanks(teams.body), (Lines{{3, 1}, {1, 2}, {2, 3}}));
  const Json& team3 = teams.body["results"][0];
  EXPECT_EQ(team3["value"], 70.0);
  EXPECT_EQ(team3["subject_name"], "Équipe Cèdre & Co");
  EXPECT_TRUE(team3["player_id"].is_null());
  EXPECT_EQ(team3["team_id"], 3);
  EXPECT_EQ(team3["unit_id"], 2);
  EXPECT_EQ(team3["center_id"], 2);
  EXPECT_EQ(teams.body["me"]["subject_id"], 2);
  EXPECT_EQ(teams.body["me"]["rank"], 3);
  Answer nation = March(token, {{"gauges", "1"}, {"aggr_by", "national"}});
  ASSERT_EQ(nation.body["results"].size(), 1u);
  // The sum of the three teams: 70 + 60 + 25 = 155.
  EXPECT_EQ(nation.body["results"][0]["value"], 155.0);
  EXPECT_EQ(nation.body["results"][0]["subject_name"], "National");
}

// Without the gauges parameter the answer turns round: one entity, and a line for each gauge it
// has rows on in the period, in gauge id order. The entity comes from the level filter, or is the
// nation when there is none.
TEST_F(RankingTest, WithoutGaugesOneLinePerGaugeOfTheEntity) {
  const std::string token = Login("BOSS");
  // "gauge" (the home panel's placement key) does not narrow the answer.
  Answer anne = March(token, {{"gauge", "9"}, {"filter_value", "1"}, {"filter_by", "player"}, {"aggr_by", "player"}});
  ASSERT_EQ(anne.status, 200);
  std::vector<int64_t> gauges;
  for (const Json& line : anne.body["results"]) gauges.push_back(line["gauge_id"]);
  EXPECT_EQ(gauges, (std::vector<int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(anne.body["count"], 4);
  EXPECT_TRUE(anne.body["next"].is_null());
  const Json& calls = anne.body["results"][0];
  EXPECT_EQ(calls["value"], 30.0);
  EXPECT_EQ(calls["prev_value"], 50);
  EXPECT_EQ(calls["subject_id"], kAnne);
  EXPECT_EQ(calls["type"], 0);
  EXPECT_EQ(anne.body["results"][1]["type"], 1);  // the ratio gauge's primary rank
  Answer nation = March(token, {});
  gauges.clear();
  for (const Json& line : nation.body["results"]) gauges.push_back(line["gauge_id"]);
  // Gauge 9 appears here but not for Anne, since its rows belong to the paging players.
  EXPECT_EQ(gauges, (std::vector<int64_t>{1, 2, 3, 4, 9}));
  EXPECT_EQ(nation.body["results"][0]["value"], 155.0);
  // A job filter moves the level filter to "_2".
  Answer job = March(token, {{"filter_by", "full_job"}, {"filter_value", "2_T2"}, {"filter_by_2", "team"},
                             {"filter_value_2", "3"}});
  gauges.clear();
  for (const Json& line : job.body["results"]) gauges.push_back(line["gauge_id"]);
  EXPECT_EQ(gauges, (std::vector<int64_t>{1, 2}));
  // The subject is team 3, named by the second filter pair; the job filter narrows the rows but
  // does not become the subject.
  EXPECT_EQ(job.body["results"][0]["subject_id"], 3);
}

// Rows are changed straight in the database while the server runs, and the next ranking must show
// it. The server is shared by the whole suite, so each change is undone right after its request
// and before the checks; other tests count on the original figures.
TEST_F(RankingTest, ADailyRowChangeReachesTheMonthlySums) {
  Database& db = Srv().Db();
  db.ExecScript("UPDATE gauge_values SET value = 12 WHERE gauge_id = 1 AND player_id = 3 AND day = '2024-03-10'");
  Answer a = March(Login("BOSS"), {{"gauges", "1"}, {"aggr_by", "player"}});
  db.ExecScript("UPDATE gauge_values SET value = 25 WHERE gauge_id = 1 AND player_id = 3 AND day = '2024-03-10'");
  // Chloé stays last at index 4, now with 12 instead of 25.
  EXPECT_EQ(a.body["results"][4]["value"], 12.0);
  db.ExecScript("DELETE FROM gauge_values WHERE gauge_id = 4");
  Answer gone = March(Login("BOSS"), {{"gauges", "4"}, {"aggr_by", "player"}});
  db.ExecScript("INSERT INTO gauge_values(gauge_id, day, player_id, value) VALUES (4, '2024-03-01', 1, 3)");
  // Once the rows are deleted the line must vanish; a leftover sum of 0 would still count as one
  // line.
  EXPECT_EQ(gone.body["count"], 0);
}

// Jobs and gauges are offered when they have rows in the period and scope. Nationally that gives
// job 1 with five gauges and a second job; inside team 3 it leaves job 2 with two gauges.
TEST_F(RankingTest, FiltersListJobsWithRowsInScope) {
  const std::string token = Login("BOSS");
  auto filters = [&](const Pairs& extra) {
    Pairs pairs = {{"date_prev", "2024-02-01"}, {"date_start", "2024-03-01"}, {"date_end", "2024-04-01"}};
    pairs.insert(pairs.end(), extra.begin(), extra.end());
    pairs.emplace_back("period_aggr", "month");
    return Get(Query("api/ranking/filters/", pairs), token);
  };
  Answer all = filters({{"aggr_by", "national"}, {"filter_by", "national"}});
  ASSERT_EQ(all.status, 200) << all.body;
  ASSERT_EQ(all.body["jobs_gauges"].size(), 2u);
  const Json& first = all.body["jobs_gauges"][0];
  EXPECT_EQ(first["job_id"], 1);
  EXPECT_EQ(first["tag"], "N1");
  std::vector<int64_t> ids;
  for (const Json& g : first["gauges"]) {
    ids.push_back(g["gauge_id"]);
    EXPECT_EQ(g["tag"], "N1");
    // The key really is spelled full_gaue in the answer, and the gauge's name is read from it.
    // Correcting the spelling on one side alone would break the match.
    EXPECT_TRUE(g.contains("full_gaue"));
  }
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3, 4, 9}));
  EXPECT_EQ(first["gauges"][0]["full_gaue"], "Appels");
  Answer team3 = filters({{"filter_value", "3"}, {"aggr_by", "team"}, {"filter_by", "team"}});
  ASSERT_EQ(team3.body["jobs_gauges"].size(), 1u);
  EXPECT_EQ(team3.body["jobs_gauges"][0]["job_id"], 2);
  EXPECT_EQ(team3.body["jobs_gauges"][0]["gauges"].size(), 2u);
  // A row of a gauge missing from the reference data is not offered.
  Srv().Db().ExecScript("INSERT INTO gauge_values(gauge_id, day, player_id, value) VALUES (77, '2024-03-02', 4, 1)");
  // The extra row belongs to David, in team 3 and in March, so it is in scope. The gauge count
  // must still be 2.
  Answer unknown = filters({{"filter_value", "3"}, {"aggr_by", "team"}, {"filter_by", "team"}});
  Srv().Db().ExecScript("DELETE FROM gauge_values WHERE gauge_id = 77");
  EXPECT_EQ(unknown.body["jobs_gauges"][0]["gauges"].size(), 2u);
}

TEST_F(RankingTest, GameplayRankingCells) {
  const std::string token = Login("BOSS");
  Answer a = Get(Query("api/ranking/gameplay/", {{"mode", "gauge"}, {"mode_filter", "1"}, {"aggr_by", "player"},
                                                 {"date_start", "2024-03-01"}, {"date_end", "2024-04-01"}}),
                 token);
  ASSERT_EQ(a.status, 200) << a.body;
  // This endpoint answers with a bare array, without count, links or a me line, and needs no
  // date_prev.
  ASSERT_TRUE(a.body.is_array());
  std::vector<std::pair<int64_t, int>> cells;
  for (const Json& c : a.body) cells.emplace_back(c["subject_id"], c["rank"]);
  // In gauge mode the ranks match those of the ordinary ranking on gauge 1, ties included.
  EXPECT_EQ(cells, (Lines{{kDavid, 1}, {kAnne, 2}, {kAnne2, 2}, {kBruno, 2}, {kChloe, 5}}));
  for (const char* key : {"s_value", "s_total", "s_value_4", "s_total_4", "s_min_total", "subject_score",
                          "nb_gauges", "team_owner_id", "unit_owner_id", "max_rank", "gauge_id"}) {
    EXPECT_TRUE(a.body[0].contains(key)) << key;
  }
  // Cell 1 is Anne, so the owners are those of team 1 and unit 1.
  EXPECT_EQ(a.body[1]["team_owner_id"], kEmma);
  EXPECT_EQ(a.body[1]["unit_owner_id"], kFarid);
  Answer objective = Get(Query("api/ranking/gameplay/", {{"mode", "objective"}, {"mode_filter", "1,3"},
                                                         {"aggr_by", "player"}, {"date_start", "2024-03-01"},
                                                         {"date_end", "2024-04-01"}}),
                         token);
  ASSERT_EQ(objective.status, 200);
  // Anne: calls 30/ceil(10*3) = 100 %, sales 8/4 = 200 % -> mean 150 %.
  for (const Json& c : objective.body) {
    if (c["subject_id"] == kAnne) {
      EXPECT_EQ(c["nb_gauges"], 2);
      EXPECT_NEAR(c["subject_score"].get<double>(), 150.0, 1e-9);
    }
  }
}

// Placeholder values must not be refused: -1 as a gauge or team matches nothing and gives an empty
// page, while -1 as self_value leaves the five lines untouched. An unknown positive gauge such as
// 999 is an error instead, as the next test shows.
TEST_F(RankingTest, WhatTheClientSendsStaysValid) {
  const std::string token = Login("BOSS");
  struct Case {
    Pairs extra;
    int count;
  } cases[] = {
      {{{"gauges", "-1"}, {"aggr_by", "player"}}, 0},
      {{{"gauges", "1"}, {"aggr_by", ""}}, 5},  // empty: players
      {{{"gauges", "1"}, {"aggr_by", "player"}, {"filter_by", "team"}, {"filter_value", "-1"}}, 0},
      {{{"gauges", "1"}, {"self_value", "-1"}, {"aggr_by", "player"}}, 5},
  };
  for (const Case& c : cases) {
    Answer a = March(token, c.extra);
    EXPECT_EQ(a.status, 200) << c.extra[0].second << " " << a.body;
    EXPECT_EQ(a.body["count"], c.count) << c.extra[0].second;
  }
}

TEST_F(RankingTest, BadParametersAre400WithAMessage) {
  const std::string token = Login("BOSS");
  const std::string dates = "date_prev=2024-02-01&date_start=2024-03-01&date_end=2024-04-01";
  // Entries starting with & are added to a query whose dates are valid, so the fault lies in the
  // added part. The others are whole paths. Among the dates, 30 February, an end equal to the
  // start, a date_prev after the start and a span of twenty years are all refused.
  const char* cases[] = {
      "api/ranking/?date_start=2024-03-01&date_end=2024-04-01",  // no date_prev
      "api/ranking/?date_prev=2024-02-01&date_start=2024-13-01&date_end=2024-04-01",
      "api/ranking/?date_prev=2024-02-01&date_start=2024-02-30&date_end=2024-04-01",
      "api/ranking/?date_prev=2024-02-01&date_start=2024-04-01&date_end=2024-03-01",
      "api/ranking/?date_prev=2024-02-01&date_start=2024-03-01&date_end=2024-03-01",
      "api/ranking/?date_prev=2024-03-05&date_start=2024-03-01&date_end=2024-04-01",
      "api/ranking/?date_prev=x&date_start=2024-03-01&date_end=2024-04-01",
      "api/ranking/?date_prev=2014-02-01&date_start=2014-03-01&date_end=2034-04-01",
      "&gauges=abc", "&gauges=1.5", "&gauges=999", "&gauge=x", "&self_value=one",
      "&gauges=1&aggr_by=planet", "&gauges=1&rank_by=speed", "&filter_by=galaxy&filter_value=1",
      "&filter_by=team&filter_value=abc", "&filter_value=1", "&filter_by=team",
      "&filter_by=full_job&filter_value=x_N1", "&filter_by=full_job&filter_value=12",
      "&filter_by_2=unit&filter_value_2=1.5", "&gauges=1&limit=0", "&gauges=1&limit=ten",
      "&gauges=1&page=0", "&gauges=1&page=9", "&period_aggr=week", "&foo=1",
      "api/ranking/filters/?date_start=2024-03-01&date_end=2024-04-01&unknown=1",
      "api/ranking/filters/?date_start=2024-03-01",
      "api/ranking/filters/?date_start=2024-03-01&date_end=2024-04-01&filter_value=1",
      "api/ranking/gameplay/?date_start=2024-03-01&date_end=2024-04-01",
      "api/ranking/gameplay/?mode=gauge&date_start=2024-03-01&date_end=2024-04-01",
      "api/ranking/gameplay/?mode=best&date_start=2024-03-01&date_end=2024-04-01",
      "api/ranking/gameplay/?mode=objective&mode_filter=1,x&date_start=2024-03-01&date_end=2024-04-01",
  };
  for (const char* c : cases) {
    const std::string path = c[0] == '&' ? "api/ranking/?" + dates + c : std::string(c);
    Answer a = Get(path, token);
    // Page 9 is well formed but lies past the last page, hence 404; page 0 is not a page number at
    // all, hence 400.
    EXPECT_EQ(a.status, path.find("page=9") != std::string::npos ? 404 : 400) << path;
    // is_object is tested first, because looking up a key in an array or a string would throw.
    EXPECT_TRUE(a.body.is_object() && a.body["detail"].is_string() && !a.body["detail"].get<std::string>().empty())
        << path;
  }
  // An empty token sends no Authorization header, so even a correct query gets 401.
  EXPECT_EQ(Get("api/ranking/?" + dates + "&gauges=1", "").status, 401);
  EXPECT_EQ(Get("api/ranking/filters/?" + dates, "").status, 401);
}

// A search without an entity is silently narrowed to the manager's own: LEAD1 finds one Anne, BOSS
// both. Naming another manager's entity gives 403, whereas -1 gives an empty 200. Matching ignores
// case and accents, so equipe finds Équipe, and % and _ are plain characters, not wildcards. A
// parameter that belongs to another list, such as team__unit on teams, gives 400.
TEST_F(RankingTest, SearchStaysInsideTheManagersEntity) {
  struct Case {
    const char* user;
    std::string path;
    int status;
    std::set<int64_t> ids;
  } cases[] = {
      {"LEAD1", "api/players/?search=ann", 200, {kAnne}},
      {"BOSS", "api/players/?search=ANN", 200, {kAnne, kAnne2}},
      {"LEAD1", "api/players/?team=3&search=ann", 403, {}},
      {"LEAD1", "api/players/?team=-1&search=ann", 200, {}},
      {"UNIT1", "api/players/?team__unit=1&search=ann", 200, {kAnne}},
      {"UNIT1", "api/players/?team__unit=2&search=ann", 403, {}},
      {"CENTRE1", "api/players/?role=1&enabled=1&team__unit__center=1&search=cl%C3%A9m", 200, {kChloe}},
      {"CENTRE1", "api/teams/?unit__center=2&search=equ", 403, {}},
      {"CENTRE1", "api/teams/?search=equipe", 200, {1, 2}},
      {"BOSS", "api/teams/?search=%C3%89QUIPE%20C%C3%A8DRE", 200, {3}},
      {"BOSS", "api/teams/?search=%26%20co", 200, {3}},
      {"BOSS", "api/teams/?search=%25", 200, {}},
      {"BOSS", "api/teams/?search=_", 200, {}},
      {"BOSS", "api/units/?center=1&search=nord", 200, {1}},
      {"UNIT1", "api/units/?search=unit", 200, {1}},
      {"BOSS", "api/teams/?team__unit=1&search=x", 400, {}},
  };
  for (const Case& c : cases) {
    Answer a = Get(c.path, Login(c.user));
    ASSERT_EQ(a.status, c.status) << c.user << " " << c.path << " " << a.body;
    if (c.status != 200) continue;
    // Accepts either a bare array or a page with results, so the cases do not depend on which form
    // an endpoint uses.
    const Json& list = a.body.is_array() ? a.body : a.body["results"];
    std::set<int64_t> ids;
    for (const Json& item : list) ids.insert(item["id"].get<int64_t>());
    // Compared as sets, so the order of the answer does not matter here.
    EXPECT_EQ(ids, c.ids) << c.user << " " << c.path;
  }
}

}  // namespace palmares::server::testing
