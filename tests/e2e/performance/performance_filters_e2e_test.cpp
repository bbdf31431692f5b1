// The performance page's filters changed through its dropdowns, as a person would: what
// each change puts on the wire (read through a recording proxy) and the lines it shows.
#include <gtest/gtest.h>

#include <cstdio>

#include "client/core/date_time.h"
#include "client/data/data_handler.h"
#include "client/performance/gauge_text_format.h"
#include "client/performance/performance_pages.h"
#include "client/performance/ui_line_gauge.h"
#include "client/performance/ui_panel_home.h"
#include "client/performance/ui_panel_performance.h"
#include "client/ui/loading_spin_handler.h"
#include "engine/locale/culture.h"
#include "engine/testing/driver.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/toggle.h"
#include "tests/e2e/performance/perf_harness.h"
#include "tests/e2e/performance/recording_proxy.h"

namespace {

using perfe2e::PerfHarness;
using perfe2e::RecordedRequest;
using perfe2e::RecordingProxy;

// Zero padding makes text order equal date order (5 March 2024 gives "2024-03-05"), which the
// database check relies on when it compares days as text.
std::string Ymd(int y, int m, int d) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
  return b;
}

std::string Ymd(const DateTime& t) { return Ymd(t.Year(), t.Month(), t.Day()); }

int Spinner() {
  // A missing spinner gives -1, not 0, so a wait for zero cannot pass before the scene has one.
  auto* s = LoadingSpinHandler::Instance();
  return s ? s->InstanceWaitingAmount() : -1;
}

// The level filter of a ranking request: "filter_by_2"/"filter_value_2" beside a job filter.
std::pair<std::string, std::string> LevelFilter(const RecordedRequest& r) {
  // The second slot is read first, because a job filter takes the first one and moves the level
  // along: full_job in "filter_by" with "unit" and 7 in the second slot gives {"unit", "7"}.
  if (r.Has("filter_by_2")) return {r.Value("filter_by_2"), r.Value("filter_value_2")};
  // A job filter alone means no level, a national request. Without this line the job would be
  // returned as if it were a level.
  if (r.Value("filter_by") == "full_job") return {"", ""};
  return {r.Value("filter_by"), r.Value("filter_value")};
}

// Places a recording proxy between the client and the shared server. A test clears the proxy,
// changes one filter through the widgets, settles, then compares the recorded query with the
// page's state.
class PerformanceFiltersE2E : public ::testing::Test {
 protected:
  void Start(const std::string& user) {
    // The proxy comes first, since the harness needs its port to build the client's base address.
    // The requests of login and first load are therefore recorded too.
    proxy = std::make_unique<RecordingProxy>(perfe2e::SharedServer().Port());
    h = std::make_unique<PerfHarness>(PerfHarness::BaseUrlOnPort(proxy->Port()));
    ASSERT_TRUE(h->Login(user)) << user;
    h->BuildPages(true);
    engine::testing::DriverOptions options;
    options.realTime = true;
    driver = std::make_unique<engine::testing::Driver>(h->Loop(), options);
    Settle();
  }
  void TearDown() override {
    // Reverse of Start: the driver refers to the harness's loop, and the client must stop before
    // the proxy it talks to goes away.
    driver.reset();
    h.reset();
    proxy.reset();
  }
  void Settle() {
    ui_PanelPerformance* p = h->Performance();
    // Right after the pages are built no request may be pending yet, so WaitSettled alone could
    // pass too early; waiting for a line first rules that out. After a later change, lines of the
    // previous answer may still stand, and then WaitSettled does the real waiting.
    ASSERT_TRUE(h->RunUntil([p] { return !p->InstantiatedLines.empty(); }, 15));
    ASSERT_TRUE(h->WaitSettled());
  }
  // Opens the dropdown and taps the option showing `option`.
  void Choose(const std::string& dropdown, const std::string& option) {
    engine::SceneObject* o = driver->Find(dropdown);
    ASSERT_NE(o, nullptr) << dropdown;
    auto* d = o->GetComponent<engine::ui::Dropdown>();
    ASSERT_NE(d, nullptr) << dropdown;
    // Stays -1 when no option has the text, which the assertion below reports. If two options
    // share a text, the last one is taken.
    int index = -1;
    for (size_t i = 0; i < d->options.size(); ++i)
      if (d->options[i].text == option) index = static_cast<int>(i);
    ASSERT_GE(index, 0) << option << " is not an option of " << dropdown;
    ASSERT_TRUE(driver->Tap(dropdown)) << driver->LastError();
    // Items of the open list are named by index and text, such as "Item 1: Conseiller" for the
    // second option, so the index must be known before tapping.
    const std::string shortItem = "Item " + std::to_string(index) + ": " + option;
    ASSERT_TRUE(driver->WaitUntil([&] { return driver->Find(shortItem) != nullptr; }, 2)) << shortItem;
    ASSERT_TRUE(driver->Tap(shortItem)) << driver->LastError();
    // The list must be gone before returning, or the caller's next tap could land on it instead of
    // the page.
    ASSERT_TRUE(driver->WaitUntil([&] { return driver->Find("Dropdown List") == nullptr; }, 2));
    EXPECT_EQ(d->Value(), index) << dropdown;
  }
  // Requests to the ranking endpoint (not its filters) since the last Clear.
  std::vector<RecordedRequest> Rankings() const { return proxy->RequestsTo("/ranking/"); }
  std::vector<RecordedRequest> FilterRequests() const { return proxy->RequestsTo("/ranking/filters/"); }

  // Each gauge line with a figure shows the user's sums over [start, end) in the database.
  int CheckLinesAgainstDatabase(const std::string& start, const std::string& end) {
    h->RunFor(1.2);  // the bars' tweens end on the real figure
    auto me = DataHandler::Instance()->LoadMe();
    // The expected figure is summed straight from the database, so it does not depend on the
    // ranking endpoint under test.
    auto& db = perfe2e::SharedServer().Db();
    int checked = 0;
    for (auto& ref : h->Performance()->InstantiatedLines) {
      auto* line = ref ? ref->GetComponent<ui_LineGauge>() : nullptr;
      // Lines without a gauge, such as a ranking's player lines, have nothing to compare here.
      if (!line || !line->GetGauge()) continue;
      // The end day is excluded: bounds 2024-03-01 and 2024-04-01 take in 31 March but not 1
      // April.
      auto st = db.Prepare(
          "SELECT SUM(value), SUM(total) FROM gauge_values WHERE gauge_id = ?1 AND player_id = ?2 AND day >= ?3 AND "
          "day < ?4");
      st.Bind(1, line->GetGauge()->Id).Bind(2, me->Id).Bind(3, start).Bind(4, end);
      if (!st.Step()) continue;
      const double value = st.Real(0), total = st.Real(1);
      const double mult = line->GetGauge()->RatioMultiplier;
      float shown = static_cast<float>(value);
      // A ratio is the quotient of the sums, not the mean of daily ratios: days of 1/2 and 3/10
      // give 4/12, so 33.3 and not 40 with a multiplier of 1. A zero total gives 0 instead of a
      // division by zero.
      if (line->IsRatio())
        shown = (total == 0 ? 0.f : static_cast<float>(value / total) * 100.f) * static_cast<float>(mult);
      if (shown == 0) continue;  // an empty bar leaves the text as it was
      EXPECT_EQ(line->TextGaugeValue->GetText(),
                GaugeTextFormat::ValueText(shown, line->IsRatio(), mult, engine::locale::Culture::FrFr()))
          << line->GetGauge()->Name << " " << start;
      ++checked;
    }
    // The count lets the caller require that something was compared; with every line skipped, the
    // expectations above would pass without testing anything.
    return checked;
  }

  // Members are destroyed in reverse order of declaration, so this order also gives driver,
  // harness, proxy when TearDown has not reset them.
  std::unique_ptr<RecordingProxy> proxy;
  std::unique_ptr<PerfHarness> h;
  std::unique_ptr<engine::testing::Driver> driver;
};

TEST_F(PerformanceFiltersE2E, PeriodAndDateDropdownsSendThePeriodsBounds) {
  Start("AGENT01");
  // The pages look at yesterday, so on the first day of a month or year the expected period is the
  // one that has just ended.
  const DateTime y = DateTime::Now().AddDays(-1);
  // Each row holds the start of the period before, the start of the period and its excluded end.
  // With yesterday on 15 January 2024, "Mois" expects 2023-12-01, 2024-01-01 and 2024-02-01, so
  // both ends of the year need the month to wrap.
  struct Case {
    const char* periodicity;
    std::string prev, start, end;
  } cases[] = {
      {"Année", Ymd(y.Year() - 1, 1, 1), Ymd(y.Year(), 1, 1), Ymd(y.Year() + 1, 1, 1)},
      {"Jour", Ymd(y.AddDays(-1)), Ymd(y), Ymd(y.AddDays(1))},
      {"Mois", Ymd(y.Month() == 1 ? y.Year() - 1 : y.Year(), y.Month() == 1 ? 12 : y.Month() - 1, 1),
       Ymd(y.Year(), y.Month(), 1), Ymd(y.Month() == 12 ? y.Year() + 1 : y.Year(), y.Month() == 12 ? 1 : y.Month() + 1, 1)},
  };
  // The page opens on the month, so starting with the year makes every choice a change. Ending on
  // "Mois" matters too: the date dropdown test after the loop expects a list of months.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.periodicity);
    // Cleared before the choice, so that whatever is recorded next was caused by it.
    proxy->Clear();
    Choose("PeriodicityRankingDropdown", c.periodicity);
    Settle();
    auto filters = FilterRequests();
    ASSERT_FALSE(filters.empty());
    // The last request is compared, as it is the one the settled page ends on.
    EXPECT_EQ(filters.back().Value("date_start"), c.start);
    EXPECT_EQ(filters.back().Value("date_end"), c.end);
    auto rankings = Rankings();
    ASSERT_FALSE(rankings.empty());
    const RecordedRequest& r = rankings.back();
    EXPECT_EQ(r.Value("date_prev"), c.prev);
    EXPECT_EQ(r.Value("date_start"), c.start);
    EXPECT_EQ(r.Value("date_end"), c.end);
    // The aggregation stays "month" for the year and the day as well; only the bounds follow the
    // chosen period.
    EXPECT_EQ(r.Value("period_aggr"), "month");
    EXPECT_EQ(LevelFilter(r), std::make_pair(std::string("player"), std::to_string(DataHandler::Instance()->LoadMe()->Id)));
    EXPECT_FALSE(r.Has("gauges"));  // the all-gauges view
    // The database check demands at least one non-zero figure, which is not asked of a single day.
    if (std::string(c.periodicity) != "Jour") {
      EXPECT_GT(CheckLinesAgainstDatabase(c.start, c.end), 0);
    }
  }
  // The date dropdown steps back: its second option is the month before.
  auto* dates = driver->Find("DateDropdown")->GetComponent<engine::ui::Dropdown>();
  ASSERT_GE(dates->options.size(), 2u);
  proxy->Clear();
  Choose("DateDropdown", dates->options[1].text);
  Settle();
  // January steps back to December of the year before. The previous month's excluded end is the
  // first day of yesterday's month.
  const int pm = y.Month() == 1 ? 12 : y.Month() - 1, py = y.Month() == 1 ? y.Year() - 1 : y.Year();
  auto rankings = Rankings();
  ASSERT_FALSE(rankings.empty());
  EXPECT_EQ(rankings.back().Value("date_start"), Ymd(py, pm, 1));
  EXPECT_EQ(rankings.back().Value("date_end"), Ymd(y.Year(), y.Month(), 1));
  EXPECT_EQ(Rankings().size(), 1u) << "one ranking request for one change";
}

TEST_F(PerformanceFiltersE2E, ScopeDropdownKeepsTheUsersLevelsAndSendsTheLevel) {
  Start("EQUIPE01");
  ui_PanelPerformance* p = h->Performance();
  auto* entity = driver->Find("EntityDropdown")->GetComponent<engine::ui::Dropdown>();
  std::vector<std::string> shown;
  for (auto& o : entity->options) shown.push_back(o.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"Équipe", "Conseiller"}));  // a team leader's two levels
  EXPECT_EQ(entity->Value(), 0);
  auto me = DataHandler::Instance()->LoadMe();
  auto team = DataHandler::Instance()->LoadTeamMe();
  ASSERT_TRUE(me && team);
  // Nothing has cleared the proxy since Start, so the last ranking here is the one the page sent
  // on opening: a team leader starts on the team.
  auto first = Rankings();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(LevelFilter(first.back()), std::make_pair(std::string("team"), std::to_string(team->Id)));

  proxy->Clear();
  Choose("EntityDropdown", "Conseiller");
  Settle();
  EXPECT_EQ(p->ScopeEntity(), e_ScopeEntity::player);
  auto rankings = Rankings();
  ASSERT_EQ(rankings.size(), 1u);
  // "Conseiller" sends the leader's own player id: the level changes, and the id is always the
  // user's own at that level.
  EXPECT_EQ(LevelFilter(rankings.back()), std::make_pair(std::string("player"), std::to_string(me->Id)));
  EXPECT_FALSE(p->InstantiatedLines.empty());

  // Going back to the team shows that the id follows the level in both directions and is not left
  // over from the choice before.
  proxy->Clear();
  Choose("EntityDropdown", "Équipe");
  Settle();
  EXPECT_EQ(p->ScopeEntity(), e_ScopeEntity::team);
  rankings = Rankings();
  ASSERT_EQ(rankings.size(), 1u);
  EXPECT_EQ(LevelFilter(rankings.back()), std::make_pair(std::string("team"), std::to_string(team->Id)));
}

TEST_F(PerformanceFiltersE2E, GaugeAndJobDropdownsSendTheGaugeAndTheJob) {
  Start("DIRECTION");
  ui_PanelPerformance* p = h->Performance();
  // Tapping a gauge line switches to that gauge's ranking, where the gauge dropdown has a gauge to
  // replace.
  ASSERT_TRUE(driver->Tap(p->InstantiatedLines.front()->Name())) << driver->LastError();
  ASSERT_TRUE(h->RunUntil([p] { return p->DisplayMode() == e_DisplayMode::Gauge; }));
  Settle();
  auto* gauges = driver->Find("GaugesDropdown")->GetComponent<engine::ui::Dropdown>();
  ASSERT_GE(gauges->options.size(), 2u) << "the fixture's job has several gauges";
  // Takes an option other than the current one, so that the choice is a change and a request must
  // leave.
  const int other = gauges->Value() == 0 ? 1 : 0;
  const std::string otherName = gauges->options[other].text;
  proxy->Clear();
  Choose("GaugesDropdown", otherName);
  Settle();
  ASSERT_NE(p->filters.SelectedGauge(), nullptr);
  const int64_t gaugeId = p->filters.SelectedGauge()->Id;
  auto rankings = Rankings();
  ASSERT_EQ(rankings.size(), 1u);
  EXPECT_EQ(rankings.back().Value("gauges"), std::to_string(gaugeId));
  // In a ranking each line is a player, and the request also says what to rank by; the all-gauges
  // view sends no "gauges" at all.
  EXPECT_EQ(rankings.back().Value("aggr_by"), "player");
  EXPECT_TRUE(rankings.back().Has("rank_by"));
  ASSERT_TRUE(p->gauge);
  EXPECT_EQ(p->gauge->Id, gaugeId);
  EXPECT_EQ(driver->TextOf("MainTitle"), p->gauge->Name);
  EXPECT_FALSE(p->InstantiatedLines.empty());

  auto* jobs = driver->Find("JobsDropdown")->GetComponent<engine::ui::Dropdown>();
  // The gauge half has already run by now, so with a single job only the rest is skipped, though
  // the test is then reported as skipped.
  if (jobs->options.size() < 2) GTEST_SKIP() << "one job in the period";
  const int otherJob = jobs->Value() == 0 ? 1 : 0;
  proxy->Clear();
  Choose("JobsDropdown", jobs->options[otherJob].text);
  Settle();
  // Read after settling, since a new job brings its own gauge list and the selected gauge may
  // differ from the one chosen above.
  const JobGauges* job = p->filters.SelectedJob();
  const SoloJobGauge* g = p->filters.SelectedGauge();
  ASSERT_TRUE(job && g);
  rankings = Rankings();
  ASSERT_FALSE(rankings.empty());
  // Nationally the job filter stands alone in the first slot. Its value joins job id and gauge
  // tag: job 3 with tag "abc" is "3_abc".
  EXPECT_EQ(rankings.back().Value("filter_by"), "full_job");
  EXPECT_EQ(rankings.back().Value("filter_value"), std::to_string(job->JobId) + "_" + g->Tag);
  EXPECT_EQ(rankings.back().Value("gauges"), std::to_string(g->Id));
}

}  // namespace

namespace {

// Collects the labels found among Toggle0 to Toggle4 and skips the others, so a position in the
// result is not a toggle number: in the scope row "National" comes fourth but is Toggle4, because
// the player's Toggle0 is not offered.
std::vector<std::string> ShownChips(engine::testing::Driver& d, const std::string& row) {
  std::vector<std::string> out;
  for (int i = 0; i < 5; ++i)
    if (auto text = d.TextOf(row + "/Toggle" + std::to_string(i) + "/Label")) out.push_back(*text);
  return out;
}

// A missing object, or one without a Toggle, also reads as not usable, so a false result does not
// prove that the chip exists.
bool ChipUsable(engine::testing::Driver& d, const std::string& path) {
  engine::SceneObject* o = d.Find(path);
  auto* t = o ? o->GetComponent<engine::ui::Toggle>() : nullptr;
  return t && t->IsInteractable();
}

// Tells whether the chip is selected, which is independent of whether it can be tapped. A missing
// chip reads as off.
bool ChipOn(engine::testing::Driver& d, const std::string& path) {
  engine::SceneObject* o = d.Find(path);
  auto* t = o ? o->GetComponent<engine::ui::Toggle>() : nullptr;
  return t && t->IsOn();
}

}  // namespace

// A unit manager unfolds the ranking's level chips: the scope chips offer every level but the
// player, the line chips the levels below the user's role, usable when finer than the scope;
// a scope change keeps the kind of lines.
TEST_F(PerformanceFiltersE2E, LevelChipsChooseTheScopeAndTheKindOfLines) {
  Start("UNITE01");
  ui_PanelPerformance* p = h->Performance();
  ASSERT_TRUE(driver->Tap(p->InstantiatedLines.front()->Name())) << driver->LastError();
  ASSERT_TRUE(h->RunUntil([p] { return p->DisplayMode() == e_DisplayMode::Gauge; }));
  Settle();
  // The chips are folded away at first; the half second after the tap lets them unfold before they
  // are read.
  ASSERT_TRUE(driver->Tap("RankingDropdownChevron")) << driver->LastError();
  h->RunFor(0.5);
  EXPECT_EQ(ShownChips(*driver, "ScopeEntityToggles"), (std::vector<std::string>{"Équipe", "Unité", "Centre", "National"}));
  EXPECT_EQ(ShownChips(*driver, "ExtendedLineToggles"),
            (std::vector<std::string>{"Conseillers", "Équipes", "Unités"}));
  EXPECT_TRUE(ChipOn(*driver, "ScopeEntityToggles/Toggle4"));  // a ranking opens national
  EXPECT_TRUE(ChipOn(*driver, "ExtendedLineToggles/Toggle0"));
  for (const char* chip : {"ExtendedLineToggles/Toggle0", "ExtendedLineToggles/Toggle1", "ExtendedLineToggles/Toggle2"})
    EXPECT_TRUE(ChipUsable(*driver, chip)) << chip;

  auto unit = DataHandler::Instance()->LoadUnitMe();
  ASSERT_TRUE(unit);
  proxy->Clear();
  // Toggle numbers are levels: 1 team, 2 unit, 3 centre, 4 national in the scope row; 0 players, 1
  // teams, 2 units in the line row.
  ASSERT_TRUE(driver->Tap("ScopeEntityToggles/Toggle2")) << driver->LastError();
  Settle();
  auto rankings = Rankings();
  ASSERT_EQ(rankings.size(), 1u);
  EXPECT_EQ(LevelFilter(rankings.back()), std::make_pair(std::string("unit"), std::to_string(unit->Id)));
  // Narrowing the scope must leave the kind of lines alone, so the request still groups by player.
  EXPECT_EQ(rankings.back().Value("aggr_by"), "player");
  EXPECT_TRUE(ChipOn(*driver, "ScopeEntityToggles/Toggle2"));
  EXPECT_FALSE(ChipOn(*driver, "ScopeEntityToggles/Toggle4"));
  // A line level is usable while its number is below the scope's: in scope 2 (unit) teams, 1,
  // remain and units, 2, do not. Scope 3 (centre) brings units back further down.
  EXPECT_TRUE(ChipUsable(*driver, "ExtendedLineToggles/Toggle1"));
  EXPECT_FALSE(ChipUsable(*driver, "ExtendedLineToggles/Toggle2")) << "units inside one unit";

  proxy->Clear();
  ASSERT_TRUE(driver->Tap("ExtendedLineToggles/Toggle1")) << driver->LastError();
  Settle();
  rankings = Rankings();
  ASSERT_EQ(rankings.size(), 1u);
  EXPECT_EQ(rankings.back().Value("aggr_by"), "team");
  EXPECT_EQ(LevelFilter(rankings.back()), std::make_pair(std::string("unit"), std::to_string(unit->Id)));
  ASSERT_TRUE(p->lastPage);
  ASSERT_FALSE(p->lastPage->Results.empty());
  for (const Result& r : p->lastPage->Results) {
    // A result without a unit becomes -1 and fails the comparison, where reading the empty value
    // directly would not give a clear failure.
    EXPECT_EQ(r.UnitId.value_or(-1), unit->Id);
    EXPECT_TRUE(r.TeamId.has_value());
  }
  EXPECT_TRUE(ChipOn(*driver, "ExtendedLineToggles/Toggle1"));
  EXPECT_FALSE(ChipOn(*driver, "ExtendedLineToggles/Toggle0"));

  // A wider scope keeps the team lines.
  proxy->Clear();
  ASSERT_TRUE(driver->Tap("ScopeEntityToggles/Toggle3")) << driver->LastError();
  Settle();
  rankings = Rankings();
  ASSERT_EQ(rankings.size(), 1u);
  EXPECT_EQ(rankings.back().Value("aggr_by"), "team");
  EXPECT_EQ(LevelFilter(rankings.back()).first, "center");
  EXPECT_TRUE(ChipUsable(*driver, "ExtendedLineToggles/Toggle2"));

  // Folding again gives the container its first height back, and the card follows.
  auto* container = p->RankingDropdownContainer.Get();
  // Copied before the tap, because the container's size changes in place while it folds.
  const float unfolded = container->Size().y;
  ASSERT_TRUE(driver->Tap("RankingDropdownChevron")) << driver->LastError();
  h->RunFor(0.6);
  // The heights are compared exactly, which holds only once the folding has ended, hence the 0.6 s
  // of frames before.
  EXPECT_EQ(container->Size().y, p->defaultToggleMaskHeight);
  EXPECT_LT(container->Size().y, unfolded);
}

// The home page's buttons open the performance page as each role expects: "Détails" on the
// user's own level, "Classement" on the national ranking of the gauge, lines of players.
struct HomeButtonCase {
  const char* user;
  const char* button;
  // The view the button must lead to; it also selects which "aggr_by" rule the test applies.
  e_DisplayMode mode;
  const char* level;  // the level filter sent ("" for none: national)
};

// Reuses the proxy fixture and adds the parameter. Tests written with TEST_F on the base class are
// not repeated for each case.
class HomeButtonsE2E : public PerformanceFiltersE2E, public ::testing::WithParamInterface<HomeButtonCase> {};

TEST_P(HomeButtonsE2E, OpenTheUsersLevelOrTheNationalRanking) {
  const HomeButtonCase& c = GetParam();
  {
    Start(c.user);
    ui_PanelPerformance* p = h->Performance();
    // The user is back on the home page; its buttons bring the performance page forward.
    engine::SceneObject* home = h->HomePage();
    engine::SceneObject* perf = h->PerformancePage();
    // Start builds with the performance page in front, so the pages are swapped by hand before the
    // home buttons can be tapped.
    perf->SetActive(false);
    home->SetActive(true);
    // The callback does the page switch that the home buttons ask for; without it the performance
    // page would stay hidden after the tap.
    ConnectPages(h->Home(), p, [home, perf] {
      home->SetActive(false);
      perf->SetActive(true);
    });
    // The home page's own loading must end first, so that its buttons act on a known gauge and
    // month and its requests fall before the Clear below.
    ASSERT_TRUE(h->RunUntil([] { return Spinner() == 0; }, 15));
    h->RunFor(0.5);
    ASSERT_TRUE(driver->IsVisible(c.button)) << c.button;
    if (std::string(c.button) == "ButtonTeamRanking") {  // the entity ranks are further down
      ASSERT_TRUE(driver->Swipe("HomeScroll", engine::testing::SwipeDirection::Up, 0.5f, 6));
      h->RunFor(1.0);
    }
    proxy->Clear();
    ASSERT_TRUE(driver->Tap(c.button)) << driver->LastError();
    // The all-gauges cases are in the expected mode from the start, so this wait passes at once
    // for them; settling and the extra 0.6 s then give the tap's request time to finish.
    ASSERT_TRUE(h->RunUntil([p, &c] { return p->DisplayMode() == c.mode; }, 10));
    Settle();
    h->RunFor(0.6);
    auto rankings = Rankings();
    ASSERT_FALSE(rankings.empty());
    const RecordedRequest& last = rankings.back();
    auto me = DataHandler::Instance()->LoadMe();
    // Only the levels used by the cases below have an id here. A new case with "team" or "center"
    // needs its own line, or the comparison is made against an empty id.
    std::string id;
    if (std::string(c.level) == "player") id = std::to_string(me->Id);
    if (std::string(c.level) == "unit") id = std::to_string(DataHandler::Instance()->LoadUnitMe()->Id);
    // Tests the first character: an empty level means national, where no level filter may be sent.
    if (*c.level) {
      EXPECT_EQ(LevelFilter(last), std::make_pair(std::string(c.level), id));
    } else {
      EXPECT_EQ(LevelFilter(last).first, "") << LevelFilter(last).first << "=" << LevelFilter(last).second;
    }
    if (c.mode == e_DisplayMode::GroupGauge) {
      // The all-gauges view names the focused user's level; nationally it names none.
      if (*c.level) {
        EXPECT_EQ(last.Value("aggr_by"), c.level);
      } else {
        EXPECT_FALSE(last.Has("aggr_by"));
      }
    } else {
      EXPECT_EQ(last.Value("aggr_by"), "player");
    }
    if (c.mode == e_DisplayMode::Gauge) {
      EXPECT_NE(last.Value("gauges"), "-1");
      EXPECT_EQ(p->ScopeEntity(), e_ScopeEntity::national);
    }
    // Settle has made sure there is at least one line, so front() is valid; the line must be a
    // real one and not the notice for an empty result.
    EXPECT_NE(p->InstantiatedLines.front()->Name(), "LineNoGauge");
    // The period lists show the month the page looks at.
    EXPECT_EQ(driver->Find("PeriodicityRankingDropdown")->GetComponent<engine::ui::Dropdown>()->Value(), 1);
    // The date list's index counts periods back (0 is yesterday's month, 1 the month before), so
    // it can be compared directly with the home page's _monthBefore.
    EXPECT_EQ(driver->Find("DateDropdown")->GetComponent<engine::ui::Dropdown>()->Value(), h->Home()->_monthBefore);
  }
}

// Each row is a separate test with its own login. The rows cover both modes, and the three
// all-gauges ones cover a player, a unit and no level.
INSTANTIATE_TEST_SUITE_P(
    Roles, HomeButtonsE2E,
    ::testing::Values(HomeButtonCase{"AGENT01", "ButtonMainPerformance", e_DisplayMode::GroupGauge, "player"},
                      HomeButtonCase{"UNITE01", "ButtonMainPerformance", e_DisplayMode::GroupGauge, "unit"},
                      HomeButtonCase{"DIRECTION", "ButtonMainPerformance", e_DisplayMode::GroupGauge, ""},
                      HomeButtonCase{"AGENT01", "ButtonPersonalRanking", e_DisplayMode::Gauge, ""},
                      HomeButtonCase{"CENTRE01", "ButtonPersonalRanking", e_DisplayMode::Gauge, ""},
                      HomeButtonCase{"EQUIPE01", "ButtonTeamRanking", e_DisplayMode::Gauge, ""}),
    [](const ::testing::TestParamInfo<HomeButtonCase>& info) {
      // Gives names such as "AGENT01_ButtonMainPerformance". GoogleTest needs them unique and made
      // of letters, digits and underscores, so a user and button pair may appear only once.
      return std::string(info.param.user) + "_" + info.param.button;
    });

namespace {

// The gauge list button of the ranking view offers every gauge of the period; one that the
// chosen job does not hold ("Recouvrement" is two jobs' only) is ranked, and the gauge
// dropdown names it instead of the gauge shown before.
TEST_F(PerformanceFiltersE2E, AGaugeOutsideTheJobsListIsTheOneTheGaugeDropdownNames) {
  Start("DIRECTION");
  ui_PanelPerformance* p = h->Performance();
  EXPECT_FALSE(driver->IsVisible("ButtonGaugeList"));  // the all-gauges view has no gauge to choose
  ASSERT_TRUE(driver->Tap(p->InstantiatedLines.front()->Name())) << driver->LastError();
  ASSERT_TRUE(h->RunUntil([p] { return p->DisplayMode() == e_DisplayMode::Gauge; }));
  Settle();
  // Reads the page's filter model at each call, so after a job change it answers for the new job's
  // gauges.
  auto holds = [p](const std::string& name) {
    for (auto& o : p->filters.GaugesDropdown.options)
      if (o == name) return true;
    return false;
  };
  auto* jobs = driver->Find("JobsDropdown")->GetComponent<engine::ui::Dropdown>();
  // The condition is tested again after each choice: if option 0 still holds the gauge, option 1
  // is chosen, and the loop stops at the first job without it. When the opening job already lacks
  // it, nothing is chosen.
  for (size_t i = 0; holds("Recouvrement") && i < jobs->options.size(); ++i) {
    Choose("JobsDropdown", jobs->options[i].text);
    Settle();
  }
  ASSERT_FALSE(holds("Recouvrement")) << "every job holds the gauge";
  auto* gauges = driver->Find("GaugesDropdown")->GetComponent<engine::ui::Dropdown>();
  const std::string before = gauges->captionText->GetText();
  ASSERT_FALSE(before.empty());

  ASSERT_TRUE(driver->Tap("ButtonGaugeList")) << driver->LastError();
  ASSERT_TRUE(driver->WaitUntil([&] { return driver->IsVisible("PanelSelectionID"); }, 2));
  EXPECT_EQ(driver->TextOf("PanelSelectionID/Card/TextTitle"), "Selectionnez une jauge : ");
  ASSERT_TRUE(driver->Find("LineSelection : Recouvrement"));
  // Cleared once the list is open, so the single request expected below can only come from the tap
  // on the line.
  proxy->Clear();
  ASSERT_TRUE(driver->Tap("LineSelection : Recouvrement")) << driver->LastError();
  // Checked before settling: the panel must close on the tap itself, not when the ranking arrives.
  EXPECT_FALSE(driver->IsVisible("PanelSelectionID"));
  Settle();
  ASSERT_TRUE(p->gauge);
  EXPECT_EQ(p->gauge->Name, "Recouvrement");
  // The gauge is not among the dropdown's options, so no index could stand for it; the caption's
  // text is compared instead.
  EXPECT_EQ(gauges->captionText->GetText(), "Recouvrement");
  EXPECT_EQ(driver->TextOf("MainTitle"), "Recouvrement");
  const auto rankings = Rankings();
  ASSERT_EQ(rankings.size(), 1u);
  EXPECT_EQ(rankings.back().Value("gauges"), std::to_string(p->gauge->Id));
}

}  // namespace
