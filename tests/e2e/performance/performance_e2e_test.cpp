// The home and performance pages built by BuildHomePage / BuildPerformancePage, driven
// like a person would against the seeded reference server (fixture organisation).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "client/core/date_time.h"
#include "client/data/data_handler.h"
#include "client/performance/gauge_text_format.h"
#include "client/performance/perf_widgets.h"
#include "client/performance/ui_line_gauge.h"
#include "client/performance/ui_line_player.h"
#include "client/performance/ui_panel_home.h"
#include "client/performance/ui_panel_performance.h"
#include "client/performance/ui_search_popup.h"
#include "client/ui/loading_spin_handler.h"
#include "engine/locale/culture.h"
#include "engine/testing/driver.h"
#include "tests/e2e/performance/perf_harness.h"

namespace {

using perfe2e::PerfHarness;

// The month the pages show first: yesterday's, as [start, end) texts.
std::pair<std::string, std::string> YesterdaysMonth() {
  const DateTime y = DateTime::Now().AddDays(-1);
  char a[32], b[32];  // wide enough for any int year (the compiler checks)
  std::snprintf(a, sizeof a, "%04d-%02d-01", y.Year(), y.Month());
  const int ny = y.Month() == 12 ? y.Year() + 1 : y.Year();
  const int nm = y.Month() == 12 ? 1 : y.Month() + 1;
  std::snprintf(b, sizeof b, "%04d-%02d-01", ny, nm);
  return {a, b};
}

int Spinner() {
  auto* s = LoadingSpinHandler::Instance();
  return s ? s->InstanceWaitingAmount() : -1;
}

class PerformanceE2E : public ::testing::Test {
 protected:
  void Start(const std::string& user, bool performance) {
    h = std::make_unique<PerfHarness>();
    ASSERT_TRUE(h->Login(user)) << user;
    h->BuildPages(performance);
    engine::testing::DriverOptions options;
    options.realTime = true;
    driver = std::make_unique<engine::testing::Driver>(h->Loop(), options);
  }
  void TearDown() override {
    driver.reset();
    h.reset();
  }
  // The performance page settled: filters answered, a ranking shown, no request running.
  void SettlePerformance() {
    ui_PanelPerformance* p = h->Performance();
    ASSERT_TRUE(h->RunUntil([p] { return !p->InstantiatedLines.empty(); }, 15));
    ASSERT_TRUE(h->WaitSettled());
  }
  size_t Lines() const { return h->Performance()->InstantiatedLines.size(); }

  std::unique_ptr<PerfHarness> h;
  std::unique_ptr<engine::testing::Driver> driver;
};

TEST_F(PerformanceE2E, HomeShowsTheAgentsIdentityMonthPlacementAndRanks) {
  Start("AGENT01", false);
  ui_PanelHome* home = h->Home();
  ASSERT_TRUE(h->RunUntil([home] {
    return !home->unionGaugesId.empty() && Spinner() == 0 && home->PlacementGauge->Owner()->ActiveSelf();
  }, 15));
  h->RunFor(1.2);
  auto me = DataHandler::Instance()->LoadMe();
  EXPECT_EQ(driver->TextOf("LabelNameFull"), me->LoadFullName());
  const DateTime y = DateTime::Now().AddDays(-1);
  const auto& cul = engine::locale::Culture::FrFr();
  EXPECT_EQ(driver->TextOf("LabelDateMonthYear"), cul.Capitalize(cul.MonthName(y.Month()) + " " + std::to_string(y.Year())));
  EXPECT_EQ(driver->TextOf("LabelDateDay"), std::to_string(y.Day()));
  EXPECT_TRUE(driver->IsVisible("PlacementGauge"));
  EXPECT_FALSE(driver->IsVisible("teamGaugesRankingContainer"));  // an agent has no entity ranks
  EXPECT_FALSE(driver->IsVisible("LineNoGauge"));
  // Each personal rank line reads "rank/number ranked".
  for (const char* name : {"PersonalRanking0", "PersonalRanking1", "PersonalRanking2"}) {
    ASSERT_TRUE(driver->IsVisible(name)) << name;
    const std::string text = driver->TextOf(std::string(name) + "/TextValue").value_or("");
    int rank = 0, count = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "%d/%d", &rank, &count), 2) << text;
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, count);
  }
  EXPECT_EQ(home->setupRuns, 1);
  // The placement's gauge explains itself in the app's popup.
  auto gauge = DataHandler::Instance()->LoadGaugeById(home->SelectedGauge());
  ASSERT_TRUE(gauge);
  ASSERT_TRUE(driver->Tap("ButtonPlacementInfos")) << driver->LastError();
  ASSERT_TRUE(driver->WaitUntil([&] { return driver->IsVisible("PopupCard"); }, 2));
  EXPECT_EQ(driver->TextOf("PopupCard/TextTitle"), gauge->ShortDescription);
  ASSERT_TRUE(driver->Tap("ButtonOK")) << driver->LastError();
}

TEST_F(PerformanceE2E, HomeEntityRanksFollowTheRoleAndTheSpinnerComesDown) {
  struct Case {
    const char* user;
    bool line0, line1, line2;
  } cases[] = {{"EQUIPE01", true, true, true}, {"UNITE01", false, true, true}, {"CENTRE01", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    Start(c.user, false);
    ui_PanelHome* home = h->Home();
    ASSERT_TRUE(h->RunUntil([home] { return !home->unionGaugesId.empty() && Spinner() == 0; }, 15));
    h->RunFor(0.3);
    ASSERT_EQ(Spinner(), 0);
    EXPECT_TRUE(driver->IsVisible("teamGaugesRankingContainer"));
    EXPECT_EQ(driver->IsVisible("TeamRanking0"), c.line0);
    EXPECT_EQ(driver->IsVisible("TeamRanking1"), c.line1);
    EXPECT_EQ(driver->IsVisible("TeamRanking2"), c.line2);
    TearDown();
  }
}

TEST_F(PerformanceE2E, TheBossNeverGoesBackAMonth) {
  Start("DIRECTION", false);
  ui_PanelHome* home = h->Home();
  ASSERT_TRUE(h->RunUntil([home] { return home->setupRuns >= 1 && Spinner() == 0 && home->LineNoGauge; }, 15));
  h->RunFor(0.5);
  EXPECT_EQ(home->setupRuns, 1);
  EXPECT_EQ(Spinner(), 0);
  EXPECT_FALSE(driver->IsVisible("teamGaugesRankingContainer"));
  // The direction belongs to no team, unit or centre: no empty caption, and the cards close
  // up on what they show (the national rank only).
  for (const char* label : {"LabelPreTeam", "LabelTeam", "LabelPreUnity", "LabelPreCenter"})
    EXPECT_FALSE(driver->Find(label)->GetComponent<engine::ui::Text>()->Enabled()) << label;
  EXPECT_TRUE(driver->Find("LabelActivity")->GetComponent<engine::ui::Text>()->Enabled());
  EXPECT_FALSE(driver->IsVisible("PersonalRanking0"));
  EXPECT_FALSE(driver->IsVisible("PersonalRanking1"));
  ASSERT_TRUE(driver->IsVisible("PersonalRanking2"));
  auto bottom = [&](const char* path) {
    auto* t = driver->Find(path)->GetComponent<engine::ui::Transform>();
    return t->WorldRect().y;  // the lower edge
  };
  EXPECT_LT(bottom("PersonalRanking2") - bottom("personalGaugesRankingContainer"), 60);
  // Under the last caption row only the profile button, then the card's edge.
  auto* edit = driver->Find("ButtonEditProfile")->GetComponent<engine::ui::Transform>();
  EXPECT_LT(bottom("LabelActivity") - (edit->WorldRect().y + edit->WorldRect().height), 60);
  EXPECT_LT(bottom("ButtonEditProfile") - bottom("IdentityCard"), 60);
}

TEST_F(PerformanceE2E, AllGaugeFiguresEqualTheDatabase) {
  Start("AGENT01", true);
  SettlePerformance();
  h->RunFor(1.2);  // the bars' tweens end on the real figure
  auto me = DataHandler::Instance()->LoadMe();
  const auto [start, end] = YesterdaysMonth();
  auto& db = perfe2e::SharedServer().Db();
  int checked = 0;
  for (auto& ref : h->Performance()->InstantiatedLines) {
    ASSERT_TRUE(ref);
    auto* line = ref->GetComponent<ui_LineGauge>();
    ASSERT_NE(line, nullptr) << ref->Name();
    ASSERT_TRUE(line->GetGauge());
    auto st = db.Prepare(
        "SELECT SUM(value), SUM(total) FROM gauge_values WHERE gauge_id = ?1 AND player_id = ?2 AND day >= ?3 AND "
        "day < ?4");
    st.Bind(1, line->GetGauge()->Id).Bind(2, me->Id).Bind(3, start).Bind(4, end);
    ASSERT_TRUE(st.Step());
    const double value = st.Real(0), total = st.Real(1);
    const double mult = line->GetGauge()->RatioMultiplier;
    float shown = static_cast<float>(value);
    if (line->IsRatio()) shown = (total == 0 ? 0.f : static_cast<float>(value / total) * 100.f) * static_cast<float>(mult);
    if (shown == 0) continue;  // an empty bar leaves the text as it was
    EXPECT_EQ(line->TextGaugeValue->GetText(),
              GaugeTextFormat::ValueText(shown, line->IsRatio(), mult, engine::locale::Culture::FrFr()))
        << line->GetGauge()->Name;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST_F(PerformanceE2E, AGaugesRankingStartsWithTheGoldMeLine) {
  Start("AGENT01", true);
  SettlePerformance();
  ui_PanelPerformance* p = h->Performance();
  const std::string first = p->InstantiatedLines.front()->Name();
  ASSERT_TRUE(driver->Tap(first)) << driver->LastError();
  ASSERT_TRUE(h->RunUntil([p] { return p->DisplayMode() == e_DisplayMode::Gauge; }));
  SettlePerformance();
  ASSERT_EQ(p->InstantiatedLines.front()->Name(), "Gauge Me");
  auto* meLine = p->InstantiatedLines.front()->GetComponent<ui_LinePlayer>();
  ASSERT_NE(meLine, nullptr);
  EXPECT_EQ(meLine->PanelImage->color, meLine->GoldPanelSprite);
  EXPECT_GT(Lines(), 1u);
  EXPECT_LE(Lines(), 16u);  // one page of 15 and the me line
  EXPECT_EQ(p->InstantiatedLines[1]->Name(), "Gauge 1");
  EXPECT_TRUE(driver->IsVisible("ButtonClose"));
  EXPECT_NE(driver->TextOf("MainTitle").value_or(""), "Performance");
}

TEST_F(PerformanceE2E, ScrollingToTheEndLoadsTheNextPage) {
  Start("DIRECTION", true);
  SettlePerformance();
  ui_PanelPerformance* p = h->Performance();
  ASSERT_TRUE(driver->Tap(p->InstantiatedLines.front()->Name())) << driver->LastError();
  ASSERT_TRUE(h->RunUntil([p] { return p->DisplayMode() == e_DisplayMode::Gauge; }));
  SettlePerformance();
  const size_t firstPage = Lines();
  ASSERT_GE(firstPage, 15u);
  ASSERT_TRUE(p->lastPage && !p->lastPage->Next.empty());
  for (int i = 0; i < 12 && Lines() == firstPage; ++i) {
    driver->Swipe("LineList/Scroll", engine::testing::SwipeDirection::Up, 0.9f, 6);
    h->RunFor(0.4);
  }
  ASSERT_TRUE(h->RunUntil([&] { return Lines() > firstPage; }, 5));
  // The next page is appended after the first: ranks go on, never back (ties share a rank).
  int previous = 0;
  for (size_t i = 0; i < p->InstantiatedLines.size(); ++i) {
    auto& line = p->InstantiatedLines[i];
    if (i == 0 && line->Name() == "Gauge Me") continue;
    ASSERT_NE(line->Name(), "Gauge Me");  // the me line comes once, on top of the first page
    const int rank = std::stoi(line->Name().substr(6));
    EXPECT_GE(rank, previous);
    previous = rank;
  }
  EXPECT_GT(previous, 15);
}

TEST_F(PerformanceE2E, AThreeLetterSearchFocusesAnEntity) {
  Start("DIRECTION", true);
  SettlePerformance();
  ASSERT_TRUE(driver->Tap("SearchButton")) << driver->LastError();
  ASSERT_TRUE(driver->WaitUntil([&] { return driver->IsVisible("SearchPopup"); }, 5));
  ASSERT_TRUE(driver->Tap("TabTeam")) << driver->LastError();
  ASSERT_TRUE(driver->Type("searchField", "Az")) << driver->LastError();
  h->RunFor(0.1);
  auto* button = driver->Find("searchButton")->GetComponentInChildren<engine::ui::Button>();
  EXPECT_FALSE(button->IsInteractable());  // two letters are not enough
  ASSERT_TRUE(driver->Type("searchField", "u"));
  h->RunFor(0.1);
  EXPECT_TRUE(button->IsInteractable());
  ASSERT_TRUE(driver->Tap("searchButton/Caption") || driver->Tap("searchButton"));
  // The team tab's default list already holds "Equipe Azur": wait for the search's own answer
  // (the one match), or the tap lands on a row that the answer replaces between press and release.
  auto* list = h->Performance()->searchPopup->resultList.Get();
  ASSERT_TRUE(driver->WaitUntil([&] { return list->RowCount() == 1 && driver->Find("Result : Equipe Azur"); }, 5))
      << "rows " << list->RowCount();
  ASSERT_EQ(h->Performance()->searchPopup->onResultSelected.ListenerCount(), 1);
  ASSERT_TRUE(driver->Tap("Result : Equipe Azur")) << driver->LastError();
  h->RunFor(0.1);
  ASSERT_TRUE(driver->WaitUntil([&] { return driver->TextOf("textFocus") == "Cible : Equipe Azur"; }, 5))
      << driver->TextOf("textFocus").value_or("");
  EXPECT_FALSE(driver->IsVisible("SearchPopup"));
  EXPECT_TRUE(driver->IsVisible("buttonQuitFocus"));
  EXPECT_EQ(h->Performance()->ScopeEntity(), e_ScopeEntity::team);
  SettlePerformance();
  EXPECT_EQ(driver->TextOf("PerformanceInformations/fullNameBox/fullName"), "Azur");
}

TEST_F(PerformanceE2E, ThreeQuickChangesSendOneRequest) {
  Start("DIRECTION", true);
  SettlePerformance();
  ui_PanelPerformance* p = h->Performance();
  const int before = p->rankingRequestsSent;
  // Three choices of the level dropdown within one frame, through its change event.
  p->EntityDropdown->SetValue(3);
  p->EntityDropdown->SetValue(2);
  p->EntityDropdown->SetValue(1);
  SettlePerformance();  // nothing is wanted any more: no later request can leave
  EXPECT_EQ(p->rankingRequestsSent, before + 1);
  EXPECT_EQ(p->ScopeEntity(), e_ScopeEntity::center);
}

TEST_F(PerformanceE2E, AGaugesInfoButtonOpensItsPopup) {
  Start("AGENT01", true);
  SettlePerformance();
  ui_PanelPerformance* p = h->Performance();
  auto* line = p->InstantiatedLines.front()->GetComponent<ui_LineGauge>();
  ASSERT_TRUE(line && line->GetGauge());
  ASSERT_FALSE(line->GetGauge()->ShortDescription.empty() || line->GetGauge()->Description.empty());
  const std::string name = p->InstantiatedLines.front()->Name();
  ASSERT_FALSE(driver->IsVisible("PopupCard"));
  ASSERT_TRUE(driver->Tap(name + "/ButtonInfo")) << driver->LastError();
  ASSERT_TRUE(driver->WaitUntil([&] { return driver->IsVisible("PopupCard"); }, 2));
  EXPECT_EQ(driver->TextOf("PopupCard/TextTitle"), line->GetGauge()->ShortDescription);
  EXPECT_EQ(driver->TextOf("PopupCard/TexteInfos"), line->GetGauge()->Description);
  EXPECT_TRUE(driver->IsVisible("ButtonOK"));
  EXPECT_FALSE(driver->IsVisible("ButtonCancel"));
  EXPECT_EQ(p->DisplayMode(), e_DisplayMode::GroupGauge);  // the tap opened the popup, not the ranking
  ASSERT_TRUE(driver->Tap("ButtonOK")) << driver->LastError();
  ASSERT_TRUE(driver->WaitUntil([&] { return !driver->IsVisible("PopupCard"); }, 2));
}

TEST_F(PerformanceE2E, TheInformationBlockAndCaptionsStayInsideTheirBoxes) {
  Start("AGENT01", true);
  SettlePerformance();
  auto team = DataHandler::Instance()->LoadTeamMe();
  ASSERT_TRUE(team);
  const std::string shown = driver->TextOf("teamNameBox/teamName").value_or("");
  EXPECT_EQ(shown.rfind("Équipe : ", 0), 0u) << shown;
  EXPECT_NE(shown.find(team->Name.substr(team->Name.rfind(' ') + 1)), std::string::npos) << shown;
  // Each one-line text is narrower than its box, or at its smallest size (then clipped).
  for (const char* path : {"JobsDropdown/CaptionClip/Label", "GaugesDropdown/CaptionClip/Label",
                           "DateDropdown/CaptionClip/Label", "EntityDropdown/CaptionClip/Label",
                           "pseudoBox/pseudo", "teamNameBox/teamName", "fullNameBox/fullName"}) {
    SCOPED_TRACE(path);
    engine::SceneObject* o = driver->Find(path);
    ASSERT_NE(o, nullptr);
    auto* text = o->GetComponent<engine::ui::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->GetText().empty());
    auto* fit = o->Parent()->GetComponent<perfui::FitLabel>();
    ASSERT_NE(fit, nullptr);
    const float width = text->GetTransform()->Size().x;
    EXPECT_TRUE(text->PreferredWidth() <= width + 1 || text->fontSize <= fit->minSize) << text->GetText();
  }
}

}  // namespace

namespace {

// The information block's picture opens the profile card of the player in view.
TEST_F(PerformanceE2E, TheInformationPictureOpensTheProfileOfThePlayerInView) {
  Start("AGENT01", true);
  SettlePerformance();
  ui_PanelPerformance* p = h->Performance();
  ASSERT_TRUE(p->popupProfile);
  ASSERT_FALSE(driver->IsVisible("PopupProfile"));
  ASSERT_TRUE(driver->Tap("PerformanceInformations/Thumbnail")) << driver->LastError();
  EXPECT_TRUE(driver->IsVisible("PopupProfile"));
  EXPECT_EQ(p->popupProfile->shownId, DataHandler::Instance()->LoadMe()->Id);
  // It reads the player from the server, and closes.
  const std::string name = DataHandler::Instance()->LoadMe()->LoadFullName();
  ASSERT_TRUE(driver->WaitUntil([&] { return driver->TextOf("PopupProfile/Card/fullName") == name; }, 5));
  ASSERT_TRUE(driver->Tap("PopupProfile/Card/ButtonCloseOverlay")) << driver->LastError();
  EXPECT_FALSE(driver->IsVisible("PopupProfile"));
}

}  // namespace

namespace {

// The focus and the view agree whichever button leaves a focus or a ranking: a team leader
// targets an agent from a gauge's ranking, then closes the ranking or quits the focus.
class FocusE2E : public PerformanceE2E {
 protected:
  // EQUIPE01 in the ranking of the first gauge, with an agent of the list in focus; returns
  // the agent's name as the focus line shows it.
  std::string TargetAnAgentFromARanking() {
    Start("EQUIPE01", true);
    SettlePerformance();
    ui_PanelPerformance* p = h->Performance();
    EXPECT_TRUE(driver->Tap(p->InstantiatedLines.front()->Name())) << driver->LastError();
    EXPECT_TRUE(h->RunUntil([p] { return p->DisplayMode() == e_DisplayMode::Gauge; }));
    SettlePerformance();
    const int64_t me = DataHandler::Instance()->LoadMe()->Id;
    std::string line;  // an agent's line, alone at its rank (a tap by name finds the first)
    if (p->lastPage)
      for (const Result& r : p->lastPage->Results) {
        const auto sameRank = std::count_if(p->lastPage->Results.begin(), p->lastPage->Results.end(),
                                            [&](const Result& o) { return o.Rank == r.Rank; });
        if (r.PlayerId && *r.PlayerId != me && sameRank == 1) {
          line = "Gauge " + std::to_string(r.Rank);
          break;
        }
      }
    EXPECT_FALSE(line.empty()) << "no agent in the ranking";
    if (line.empty()) return "";
    EXPECT_TRUE(driver->Tap(line + "/ButtonFocus")) << driver->LastError();
    EXPECT_TRUE(driver->WaitUntil([&] { return driver->TextOf("textFocus").value_or("").rfind("Cible : ", 0) == 0; }, 5));
    SettlePerformance();
    const std::string text = driver->TextOf("textFocus").value_or("");
    return text.size() > 8 ? text.substr(8) : "";
  }
  std::string InfoName() { return driver->TextOf("PerformanceInformations/fullNameBox/fullName").value_or(""); }
  std::string TeamName() {
    const std::string name = DataHandler::Instance()->LoadTeamMe()->Name;
    return name.rfind("Equipe", 0) == 0 ? name.substr(name.find_first_not_of(' ', 6)) : name;
  }
  void ExpectTheUsersTeam() {
    ui_PanelPerformance* p = h->Performance();
    EXPECT_EQ(p->DisplayMode(), e_DisplayMode::GroupGauge);
    EXPECT_EQ(p->ScopeEntity(), e_ScopeEntity::team);
    EXPECT_EQ(p->query.filterValue, DataHandler::Instance()->LoadTeamMe()->Id);
    EXPECT_FALSE(driver->IsVisible("buttonQuitFocus"));
    EXPECT_EQ(driver->TextOf("textFocus").value_or(""), "");
    EXPECT_TRUE(driver->IsVisible("EntityDropdown"));
    EXPECT_EQ(InfoName(), TeamName());
  }
};

TEST_F(FocusE2E, ClosingARankingKeepsTheAgentInFocusAndInView) {
  const std::string agent = TargetAnAgentFromARanking();
  ASSERT_FALSE(agent.empty());
  ui_PanelPerformance* p = h->Performance();
  ASSERT_TRUE(driver->Tap("ButtonClose")) << driver->LastError();
  ASSERT_TRUE(h->RunUntil([p] { return p->DisplayMode() == e_DisplayMode::GroupGauge; }));
  SettlePerformance();
  EXPECT_EQ(driver->TextOf("textFocus"), "Cible : " + agent);
  EXPECT_TRUE(driver->IsVisible("buttonQuitFocus"));
  EXPECT_FALSE(driver->IsVisible("EntityDropdown"));
  // The agent's own gauges are asked for and shown, not the team's.
  EXPECT_EQ(p->ScopeEntity(), e_ScopeEntity::player);
  EXPECT_EQ(InfoName(), agent);
  ASSERT_FALSE(p->InstantiatedLines.empty());
  EXPECT_NE(p->InstantiatedLines.front()->GetComponent<ui_LineGauge>(), nullptr);

  // Then the quit button of the all-gauges view: back to the user's team.
  ASSERT_TRUE(driver->Tap("buttonQuitFocus")) << driver->LastError();
  SettlePerformance();
  ExpectTheUsersTeam();
}

TEST_F(FocusE2E, QuittingTheFocusOfARankingReturnsToTheUsersTeam) {
  const std::string agent = TargetAnAgentFromARanking();
  ASSERT_FALSE(agent.empty());
  ASSERT_TRUE(driver->Tap("buttonQuitFocus")) << driver->LastError();
  ui_PanelPerformance* p = h->Performance();
  ASSERT_TRUE(h->RunUntil([p] { return p->DisplayMode() == e_DisplayMode::GroupGauge; }));
  SettlePerformance();
  ExpectTheUsersTeam();
  EXPECT_FALSE(driver->IsVisible("ButtonClose"));
}

TEST_F(FocusE2E, ClosingARankingWithoutFocusShowsTheUsersTeam) {
  Start("EQUIPE01", true);
  SettlePerformance();
  ui_PanelPerformance* p = h->Performance();
  ASSERT_TRUE(driver->Tap(p->InstantiatedLines.front()->Name())) << driver->LastError();
  ASSERT_TRUE(h->RunUntil([p] { return p->DisplayMode() == e_DisplayMode::Gauge; }));
  SettlePerformance();
  EXPECT_EQ(p->ScopeEntity(), e_ScopeEntity::national);
  ASSERT_TRUE(driver->Tap("ButtonClose")) << driver->LastError();
  SettlePerformance();
  ExpectTheUsersTeam();
}

}  // namespace
