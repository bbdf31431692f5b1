// Look-ups over GameData with their fallbacks and placeholders, and the records' own rules.
#include "tests/client/data/data_test_support.h"

#include "client/performance/page.h"
#include "client/performance/ranking_cell.h"
#include "engine/locale/culture.h"

using namespace datatest;

namespace {

// Fills GameData by hand with a small tree. Team 100 is in unit 10 and team 102 in unit 12, both
// under centre 1. Team 101 is in unit 11, whose centre 99 is not loaded, and team 103 points to
// unit 77, which is not loaded either. The broken links are there on purpose, to reach the
// fallbacks.
struct Lookups : SessionFixture {
  GameData* data = nullptr;
  void SetUp() override {
    SessionFixture::SetUp();
    // Registers the services that Handler() needs, so it comes before it. The lists are set
    // directly below, so no server has to answer at this address.
    UseServer("http://127.0.0.1:1/");
    data = &Handler().GameData();
    auto unit = [](int64_t id, std::optional<int64_t> center) {
      Unit u;
      u.Id = id;
      u.Center = center;
      return u;
    };
    auto team = [](int64_t id, std::optional<int64_t> unit) {
      Team t;
      t.Id = id;
      t.Unit = unit;
      t.Name = "T" + std::to_string(id);
      return t;
    };
    Center c1;
    c1.Id = 1;
    Center c0;
    // Id 0 is a real record here, as with the gauge below, so a look-up that took 0 for a missing
    // id would be caught.
    c0.Id = 0;
    data->CenterList = std::make_shared<std::vector<Center>>(std::vector<Center>{c1, c0});
    data->UnitList = std::make_shared<std::vector<Unit>>(std::vector<Unit>{unit(10, 1), unit(11, 99), unit(12, 1)});
    data->TeamList = std::make_shared<std::vector<Team>>(
        std::vector<Team>{team(100, 10), team(101, 11), team(102, 12), team(103, 77)});
    Gauge g0;
    g0.Id = 0;
    data->GaugeList = std::make_shared<std::vector<Gauge>>(std::vector<Gauge>{g0});
    Job j;
    j.Id = 3;
    j.Name = "Vente";
    data->JobList = std::make_shared<std::vector<Job>>(std::vector<Job>{j});
    // Starts without team, unit, centre or job set by the fixture; each test sets the ids it is
    // about.
    data->Me = std::make_shared<PlayerDetails>();
  }
  PlayerDetails& Me() { return *data->Me; }
};

}  // namespace

TEST_F(Lookups, TheTeamFallsBackToMeinTeamThenToAPlaceholder) {
  // No team 500 is loaded, so the look-up moves on to mein_team.
  Me().Team = 500;
  Me().mein_team = 101;
  EXPECT_EQ(Handler().LoadTeamMe()->Id, 101);
  EXPECT_EQ(Handler().LoadTeamMe().get(), &(*data->TeamList)[1]);  // the loaded object itself

  Me().mein_team.reset();
  auto t = Handler().LoadTeamMe();
  // The placeholder carries -1 both as its own id and as its unit, so following it further finds
  // no loaded unit.
  EXPECT_EQ(t->Id, -1);
  EXPECT_EQ(t->Unit, -1);
  EXPECT_EQ(t->Name, "");
  // The unit then comes from mein_unit, the centre through mein_center.
  Me().mein_unit = 12;
  EXPECT_EQ(Handler().LoadUnitMe()->Id, 12);
  Me().mein_unit.reset();
  // Without team or mein_unit the unit is a placeholder, yet the centre is still found through
  // mein_center, with 0 as a valid id.
  Me().mein_center = 0;
  EXPECT_EQ(Handler().LoadUnitMe()->Id, -1);
  EXPECT_EQ(Handler().LoadCenterMe()->Id, 0);
  Me().mein_center.reset();
  EXPECT_EQ(Handler().LoadCenterMe()->Id, -1);
}

TEST_F(Lookups, AUnitWhoseCentreIsNotLoadedGivesNoCentre) {
  Me().Team = 101;  // unit 11, centre 99
  EXPECT_EQ(Handler().LoadUnitMe()->Id, 11);
  // Null and not a placeholder: the unit was found, but its centre id 99 matches nothing. The
  // placeholder of the previous test appears when there is no unit to start from. Callers
  // therefore have to handle both results.
  EXPECT_EQ(Handler().LoadCenterMe(), nullptr);
  Me().Team = 100;
  EXPECT_EQ(Handler().LoadCenterMe()->Id, 1);
}

TEST_F(Lookups, ByIdLookupsAndTheirPlaceholders) {
  // Gauges answer null where jobs, teams, units and centres answer a placeholder with id -1.
  EXPECT_EQ(Handler().LoadGaugeById(std::nullopt), nullptr);  // even with a gauge of id 0
  EXPECT_EQ(Handler().LoadGaugeById(0)->Id, 0);
  EXPECT_EQ(Handler().LoadJobById(3)->Name, "Vente");
  EXPECT_EQ(Handler().LoadJobById(4)->Id, -1);
  // The second id is tried when the first gives nothing. For unit 5 and then 6 neither is loaded,
  // which leaves the placeholder.
  EXPECT_EQ(Handler().LoadTeamById(std::nullopt, 102)->Id, 102);
  EXPECT_EQ(Handler().LoadUnitById(5, 6)->Id, -1);
  EXPECT_FALSE(Handler().LoadUnitById(5, 6)->Center);
  EXPECT_EQ(Handler().LoadCenterById(std::nullopt, std::nullopt)->Id, -1);
  Me().Job = 9;
  EXPECT_EQ(Handler().LoadJobMe()->Id, -1);
  // The records' own look-ups follow the same rules: unit 77 of team 103 gives a placeholder,
  // centre 1 of unit 10 the loaded record.
  EXPECT_EQ((*data->TeamList)[3].LoadUnit()->Id, -1);
  EXPECT_EQ((*data->UnitList)[0].LoadCenter()->Id, 1);
}

TEST_F(Lookups, ListsByParent) {
  auto ids = [](const auto& list) {
    std::vector<int64_t> out;
    for (const auto& r : list) out.push_back(r.Id);
    return out;
  };
  EXPECT_EQ(ids(Handler().LoadTeamsByUnit(10)), (std::vector<int64_t>{100}));
  // Results keep the order of the loaded list; unit 11 drops out because its centre is 99.
  EXPECT_EQ(ids(Handler().LoadUnitsByCenter(1)), (std::vector<int64_t>{10, 12}));
  // Team 103's unit is not loaded: it meets the placeholder and is left out.
  EXPECT_EQ(ids(Handler().LoadTeamsByCenter(1)), (std::vector<int64_t>{100, 102}));
  // No centre asked for means no teams, rather than the teams whose centre is unknown.
  EXPECT_TRUE(Handler().LoadTeamsByCenter(std::nullopt).empty());
}

TEST_F(Lookups, MissingListsAfterAFailedLoadGivePlaceholders) {
  // Here the list pointer itself is null, not merely empty, and so is the player.
  data->TeamList.reset();
  data->Me.reset();
  EXPECT_EQ(Handler().LoadTeamMe()->Id, -1);
  EXPECT_EQ(Handler().LoadPseudoMe(), "");
  EXPECT_TRUE(Handler().LoadTeamsByUnit(10).empty());
}

TEST_F(Lookups, Birthday) {
  struct Case {
    std::optional<std::string> text;
    DateTime expected;
  };
  // The two bad results differ: no text gives 1 January 1900, while text that cannot be read gives
  // 1 January of year 1. With slashes the day comes first, so 12/04 is 12 April. 30 February is
  // refused and does not roll over into March.
  for (const Case& c : {Case{std::nullopt, DateTime(1900, 1, 1)}, Case{"1990-04-12", DateTime(1990, 4, 12)},
                        Case{"12/04/1990", DateTime(1990, 4, 12)}, Case{"demain", DateTime(1, 1, 1)},
                        Case{"1990-02-30", DateTime(1, 1, 1)}}) {
    Me().Birthday = c.text;
    EXPECT_EQ(Handler().LoadBirthdayMe(), c.expected) << c.text.value_or("none");
  }
}

TEST_F(Lookups, TeamPlayersOfAPlaceholderTeamAnswerAtOnceWithoutSpinner) {
  bool called = false;
  // No frame is run, so the callback has to come before the call returns, which also makes
  // capturing the local by reference sound.
  Handler().LoadTeamPlayersList(-1, true, [&](std::shared_ptr<std::vector<PlayerShort>> list) {
    called = true;
    EXPECT_FALSE(list);
  });
  EXPECT_TRUE(called);
  // Nothing may be left waiting once the answer has been given.
  EXPECT_EQ(PopupPort::Current().InstanceWaitingAmount(), 0);
}

TEST_F(Lookups, RelationsTurnBackIntoLoadedRecords) {
  // Job 3 and gauge 0 are loaded by the fixture, job 42 and gauge 8 are not. The first gauge uses
  // the key spelled "full_gaue", the second the regular spelling, to pin which one is read.
  auto page = Root::Modules::DataLoader::ReadRecord<Page>(
      R"({"count": 1, "next": null, "results": [], "jobs_gauges": [{"job_id": 3, "tag": "v",
          "gauges": [{"full_gaue": "Ventes", "gauge_id": 0}, {"full_gauge": "x", "gauge_id": 8}]},
          {"job_id": 42, "gauges": []}]})");
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->JobGauges.has_value());
  ASSERT_EQ(page->JobGauges->size(), 2u);
  EXPECT_EQ((*page->JobGauges)[0].GetJob(Handler())->Name, "Vente");
  // As with the look-ups by id, an unknown job becomes a placeholder while an unknown gauge,
  // further down, becomes null.
  EXPECT_EQ((*page->JobGauges)[1].GetJob(Handler())->Id, -1);
  EXPECT_EQ((*page->JobGauges)[0].Gauges[0].Name, "Ventes");
  EXPECT_EQ((*page->JobGauges)[0].Gauges[1].Name, "");  // only "full_gaue" names it
  EXPECT_EQ((*page->JobGauges)[0].Gauges[0].ToGauge(Handler())->Id, 0);
  EXPECT_EQ((*page->JobGauges)[0].Gauges[1].ToGauge(Handler()), nullptr);
  // A null "next" marks the last page; the ranking test below shows that an empty string does too.
  EXPECT_TRUE(page->IsLastPage());
}

// ---- records ----

TEST(Records, TokenBalancesClampAtZeroAndAlwaysRaiseTheEvent) {
  PlayerDetails p;
  p.RedTokens = 4;
  std::vector<int> raised;
  p.OnTokenUpdated.Connect([&](int id) { raised.push_back(id); });
  // 4 - 10 would be -6 and is held at 0. Id 2 selects RedTokens and id 5, below, Coins.
  p.ModifyTokenAmount(2, -10);
  EXPECT_EQ(p.RedTokens, 0);
  p.ModifyTokenAmount(5, 3);
  EXPECT_EQ(p.Coins, 3);
  p.ModifyTokenAmount(9, 5);
  // One event per call, in call order, even for id 9 and even when the balance was cut off at
  // zero.
  EXPECT_EQ(raised, (std::vector<int>{2, 5, 9}));
}

TEST(Records, UpdateDetailsKeepsBoostersAndBudget) {
  PlayerDetails held;
  held.NbBoosters = 2;
  held.ChallengeBudget = 7;
  PlayerDetails fresh;
  fresh.Pseudo = "Nouveau";
  fresh.GoldTokens = 3;
  // A different value on purpose: if the update copied it, the 2 held before would be lost.
  fresh.NbBoosters = 9;
  fresh.mein_team = 4;
  held.UpdateDetails(fresh);
  EXPECT_EQ(held.Pseudo, "Nouveau");
  EXPECT_EQ(held.GoldTokens, 3);
  EXPECT_EQ(held.mein_team, 4);
  EXPECT_EQ(held.NbBoosters, 2);
  EXPECT_EQ(held.ChallengeBudget, 7);
}

TEST(Records, RankingRecords) {
  auto page = Root::Modules::DataLoader::ReadRecord<Page>(
      R"({"count": 0, "next": "", "results": [], "me": {"gauge_id": 4, "team_id": 7, "total_4": 2.5,
          "min_total": 3.0, "prev_value": null}})");
  ASSERT_TRUE(page);
  // A count of 0 makes the ranking empty even though the player's own result is present.
  EXPECT_TRUE(page->IsEmptyRanking());
  EXPECT_TRUE(page->IsLastPage());
  ASSERT_TRUE(page->Me);
  const Result& me = *page->Me;
  // The JSON has no periodicity, which reads as -1 rather than 0.
  EXPECT_EQ(me.Periodicity(), -1);
  EXPECT_EQ(me.Total4, 2.5);
  EXPECT_EQ(me.MinTotal, 3);
  EXPECT_EQ(me.GetId(e_ScopeEntity::team), 7);
  // Scopes without an entity of their own answer -1; a scope whose id is simply missing from the
  // JSON, as for player, answers nullopt. Code comparing ids has to tell the two apart.
  EXPECT_EQ(me.GetId(e_ScopeEntity::national), -1);
  EXPECT_EQ(me.GetId(e_ScopeEntity::none), -1);
  EXPECT_EQ(me.GetId(e_ScopeEntity::player), std::nullopt);  // absent id: no id, no exception

  // Total4 has its own key, so the record reads (a shared key would reject it).
  auto cell = Root::Modules::DataLoader::ReadRecord<RankingCell>(R"({"s_total_4": 8, "s_value_4": 2})");
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->Total4, 8);
  EXPECT_EQ(cell->Value4, 2);
  EXPECT_STREQ(ToString(e_ScopeEntity::center), "center");
}

TEST(Records, CriteriaText) {
  Gauge g;
  g.TotalMultiplier2 = 2;
  GaugeCriterion ratio;
  ratio.Explain = true;
  ratio.Display = e_DisplayChoice::Ratio;
  ratio.CriterionType = e_Criterion::Ratio;
  // Mode 2 writes achieved and target, here 45 / 50 = 90 against 0.8 = 80. Mode 0, tried next,
  // writes the achieved part alone.
  ratio.ExplainMode = 2;
  ratio.CriterionValue = 0.8f;
  ratio.Label = "taux";
  g.Criteria = {ratio};
  const std::array<double, 4> values{45, 0, 0, 0}, totals{50, 0, 0, 0}, mins{0, 0, 0, 0};
  EXPECT_EQ(g.GetCriteriaString(e_PrimarySecondaryRank::Ratio, values, totals, mins, 0, 1), "Taux: 90/80%");
  g.Criteria[0].ExplainMode = 0;
  EXPECT_EQ(g.GetCriteriaString(e_PrimarySecondaryRank::Ratio, values, totals, mins, 0, 1), "Taux: 90%");
  // The row is meant for the ratio display, so asking for the value leaves no text at all.
  EXPECT_EQ(g.GetCriteriaString(e_PrimarySecondaryRank::Value, values, totals, mins, 0, 1), "");

  GaugeCriterion value, total;
  value.Explain = total.Explain = true;
  value.Display = total.Display = e_DisplayChoice::Any;
  // Column 1 reads index 1 of the arrays and takes TotalMultiplier2: the value 12 stays as it is
  // and the total becomes 7 / 2 = 3.5. Unlike the ratio row, these labels keep their small first
  // letter.
  value.Column = total.Column = 1;
  value.CriterionType = e_Criterion::Value;
  total.CriterionType = e_Criterion::Total;
  value.Label = "appels";
  total.Label = "durée";
  g.Criteria = {value, total};
  const std::array<double, 4> v2{0, 12, 0, 0}, t2{0, 7, 0, 0};
  EXPECT_EQ(g.GetCriteriaString(e_PrimarySecondaryRank::Value, v2, t2, mins, 0, 1), "appels: 12 - durée: 3" +
                                                                                      engine::locale::Culture::Current().DecimalSeparator() + "5");
}

// The MinTotal and MinObjective rows and the rows that are skipped, one criterion (or a few)
// per case; "." stands for the culture's decimal separator.
TEST(Records, CriteriaTextMinimaAndSkippedRows) {
  // Mode 1 writes the target alone, 2 achieved and target, 0 the achieved part alone. A target of
  // 0 makes a MinObjective row use the objective passed to the call instead.
  auto crit = [](e_Criterion type, int mode, float target, e_DisplayChoice display = e_DisplayChoice::Any,
                 const char* label = "objectif") {
    GaugeCriterion c;
    c.Explain = true;
    c.Display = display;
    c.CriterionType = type;
    c.ExplainMode = mode;
    c.CriterionValue = target;
    c.Label = label;
    return c;
  };
  const auto minimum = [&](int mode) { return crit(e_Criterion::MinTotal, mode, 0, e_DisplayChoice::Any, "minimum"); };
  struct Case {
    const char* name;
    std::vector<GaugeCriterion> criteria;
    e_PrimarySecondaryRank rank;
    double T = 1, R = 1;  // multipliers of column 1
    double objective = 0;
    int nbRows = 1;
    std::string expected;
  };
  // Would read "Minimum: 5" if it were shown, so an empty result proves that the Explain flag is
  // honoured.
  GaugeCriterion hidden = minimum(1);
  hidden.Explain = false;
  // The numbers after the rank are T, R, the objective and the row count. A ratio display shares
  // the objective among the rows, 30 / 4 = 7.5, while a value display keeps 12 whole.
  const Case cases[] = {
      {"float target of a ratio", {crit(e_Criterion::MinObjective, 1, 0.8f)}, e_PrimarySecondaryRank::Ratio,
       1, 1, 0, 1, "Objectif: 80%"},
      {"achieved and float target", {crit(e_Criterion::MinObjective, 2, 0.8f)}, e_PrimarySecondaryRank::Ratio,
       1, 1, 0, 1, "Objectif: 90/80%"},
      {"float target without percent", {crit(e_Criterion::MinObjective, 2, 0.35f)}, e_PrimarySecondaryRank::Value,
       1, 1, 0, 1, "Objectif: 90/0.35"},
      {"target from the objective per row",
       {crit(e_Criterion::MinObjective, 1, 0, e_DisplayChoice::Ratio)}, e_PrimarySecondaryRank::Ratio, 1, 1, 30, 4,
       "Objectif: 7.5%"},
      {"target from the objective", {crit(e_Criterion::MinObjective, 1, 0, e_DisplayChoice::Value)},
       e_PrimarySecondaryRank::Value, 1, 1, 12, 4, "Objectif: 12"},
      {"achieved through the multipliers", {crit(e_Criterion::MinObjective, 0, 0.5f)},
       e_PrimarySecondaryRank::Value, 2, 4, 0, 1, "Objectif: 0.45"},
      {"minimum achieved and target", {minimum(2)}, e_PrimarySecondaryRank::Value, 2, 1, 0, 1, "Minimum: 25/3"},
      {"minimum target", {minimum(1)}, e_PrimarySecondaryRank::Value, 1, 1, 0, 1, "Minimum: 5"},
      {"minimum achieved", {minimum(0)}, e_PrimarySecondaryRank::Value, 4, 1, 0, 1, "Minimum: 12.5"},
      {"another mode writes the label", {minimum(3)}, e_PrimarySecondaryRank::Value, 1, 1, 0, 1, "Minimum: "},
      {"objective rows are skipped", {crit(e_Criterion::Objective, 2, 0.8f)}, e_PrimarySecondaryRank::Value, 1, 1,
       0, 1, ""},
      {"minimum value rows are skipped", {crit(e_Criterion::MinValue, 2, 0.8f)}, e_PrimarySecondaryRank::Value, 1,
       1, 0, 1, ""},
      {"unexplained rows are skipped", {hidden}, e_PrimarySecondaryRank::Value, 1, 1, 0, 1, ""},
      {"rows of another measure are skipped", {crit(e_Criterion::MinObjective, 1, 0.8f, e_DisplayChoice::Ratio)},
       e_PrimarySecondaryRank::Value, 1, 1, 0, 1, ""},
      {"a skipped row adds no separator",
       {minimum(1), crit(e_Criterion::Objective, 1, 0.8f), hidden, crit(e_Criterion::MinObjective, 1, 0.8f)},
       e_PrimarySecondaryRank::Ratio, 1, 1, 0, 1, "Minimum: 5 - Objectif: 80%"},
  };
  const std::string sep = engine::locale::Culture::Current().DecimalSeparator();
  // Only index 1 of values, totals and mins matters. The achieved ratio is 45 / 50 = 0.9, and with
  // T = 2 and R = 4 it becomes 0.9 * 2 / 4 = 0.45. Minimum rows divide by T: the total 50 gives 25
  // and the minimum 5 gives 2.5, written as 3. The achieved total keeps its decimal, as in 50 / 4
  // = 12.5.
  const std::array<double, 4> values{0, 45, 0, 0}, totals{0, 50, 0, 0}, mins{0, 5, 0, 0};
  for (const Case& c : cases) {
    Gauge g;
    g.TotalMultiplier2 = c.T;
    g.RatioMultiplier2 = c.R;
    g.Criteria = c.criteria;
    // Set after copying, so the table need not repeat the column; index 0 holds zeros, and a row
    // reading the wrong column would show.
    for (auto& criterion : g.Criteria) criterion.Column = 1;
    std::string expected = c.expected;
    // Replacing the first point is enough, as no expected text holds more than one.
    if (auto dot = expected.find('.'); dot != std::string::npos) expected.replace(dot, 1, sep);
    EXPECT_EQ(g.GetCriteriaString(c.rank, values, totals, mins, c.objective, c.nbRows), expected) << c.name;
  }
}
