// The home panel and the search popup over loopback: the spinner always comes down, the
// month search stops at its limit, and reopening the search never stacks its listener.
#include <algorithm>
#include <mutex>

#include "client/performance/perf_line_templates.h"
#include "client/performance/performance_pages.h"
#include "client/performance/ranking_query.h"
#include "client/performance/ui_panel_home.h"
#include "client/performance/ui_panel_performance.h"
#include "client/performance/ui_line_player.h"
#include "client/performance/ui_panel_selection_id.h"
#include "client/performance/ui_search_popup.h"
#include "client/ui/loading_spin_handler.h"
#include "engine/ui/canvas.h"
#include "engine/testing/driver.h"
#include "engine/ui/event_system.h"
#include "tests/client/data/data_test_support.h"

namespace {

class HomePanelTest : public datatest::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    server = std::make_unique<datatest::TestServer>([this](httplib::Server& s) {
      s.set_keep_alive_max_count(1);
      s.Get("/api/ranking/", [this](const httplib::Request& req, httplib::Response& res) {
        {
          std::lock_guard<std::mutex> lock(hookMutex);
          if (rankingHook && rankingHook(req, res)) return;
        }
        if (emptyMonths) return res.set_content(R"({"count":0,"next":null,"results":[]})", "application/json");
        if (req.has_param("gauges"))
          return res.set_content(R"({"count":5,"next":null,"results":[],"me":{"gauge_id":7,"rank":2,"max_rank":5}})",
                                 "application/json");
        res.set_content(R"({"count":1,"next":null,"results":[{"gauge_id":7,"value":12,"total":20,
          "objective_gold_rel_rng":40,"objective_gold_rel":40,"objective_purple_rel_rng":30,"objective_purple_rel":30,
          "objective_red_rel_rng":20,"objective_red_rel":20,"objective_blue_rel_rng":10,"objective_blue_rel":10,
          "objective_green_rel_rng":5,"objective_green_rel":5}]})",
                        "application/json");
      });
      s.Get("/api/teams/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"([{"id":5,"name":"Equipe Azur"}])", "application/json");
      });
      s.Get("/api/players/", [this](const httplib::Request&, httplib::Response& res) {
        if (!playersOk) {
          res.status = 500;
          return res.set_content(R"({"detail":"down"})", "application/json");
        }
        // A player without a name, then one with.
        res.set_content(R"({"count":2,"next":null,"results":[{"id":30,"user":{"first_name":"","last_name":""}},
          {"id":31,"user":{"first_name":"Alice","last_name":"Martin"}}]})",
                        "application/json");
      });
      s.Get("/api/ranking/filters/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"count":0,"next":null,"results":[],"jobs_gauges":[]})", "application/json");
      });
    });
    UseServer(server->Base());
    auto& data = Handler().GameData();
    data.Token.token = "secret-key";
    data.Me->Id = 11;
    data.Me->Team = 5;
    data.Me->Job = 12;
    Gauge g;
    g.Id = 7;
    g.Name = "Appels";
    g.RatioMultiplier = 1;
    data.GaugeList->push_back(g);
    Team team;
    team.Id = 5;
    team.Name = "Equipe Azur";
    team.Unit = 3;
    data.TeamList->push_back(team);
    Unit unit;
    unit.Id = 3;
    unit.Name = "Unité Nord";
    unit.Center = 2;
    data.UnitList->push_back(unit);
    Center center;
    center.Id = 2;
    center.Name = "Centre Lyon";
    data.CenterList->push_back(center);
  }
  void TearDown() override {
    server.reset();
    SessionFixture::TearDown();
  }
  void Build(int role, int teamLines) {
    Handler().GameData().Me->Role = role;
    loop->LoadScene([&](engine::Loop& l) {
      auto* canvas = engine::ui::CreateCanvas("Canvas");
      l.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
      spinner = l.CreateObject("Spinner")->AddComponent<LoadingSpinHandler>();
      auto* page = engine::ui::CreateUiObject("HomePage", canvas->Owner());
      page->StretchToParent(0, 200, 0, 180);
      BuildHomePage(page->Owner());
      home = page->Owner()->GetComponentInChildren<ui_PanelHome>(true);
      home->TeamRankingGauges.resize(teamLines);
      auto* perfPage = engine::ui::CreateUiObject("PerformancePage", canvas->Owner(), false);
      perfPage->StretchToParent(0, 200, 0, 180);
      BuildPerformancePage(perfPage->Owner());
      performance = perfPage->Owner()->GetComponentInChildren<ui_PanelPerformance>(true);
    });
  }
  int Rankings() const {
    int n = 0;
    for (auto& s : server->Requests())
      if (s.target.rfind("/api/ranking/?", 0) == 0) ++n;
    return n;
  }

  std::unique_ptr<datatest::TestServer> server;
  ui_PanelHome* home = nullptr;
  ui_PanelPerformance* performance = nullptr;
  LoadingSpinHandler* spinner = nullptr;
  // Answers of the gauge-list requests (no ranked gauge, no aggregation): the home set-up's.
  std::vector<datatest::Seen> GaugeListRequests() const {
    std::vector<datatest::Seen> out;
    for (auto& s : server->Requests()) {
      if (s.target.rfind("/api/ranking/?", 0) != 0) continue;
      const auto keys = RankingQuery::QueryKeys(s.target);
      const bool listing = std::none_of(keys.begin(), keys.end(), [](const std::string& k) {
        return k == "gauges" || k == "gauge" || k == "aggr_by";
      });
      if (listing) out.push_back(s);
    }
    return out;
  }
  int RequestsTo(const std::string& prefix) const {
    int n = 0;
    for (auto& s : server->Requests())
      if (s.target.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  void SetRankingHook(std::function<bool(const httplib::Request&, httplib::Response&)> hook) {
    std::lock_guard<std::mutex> lock(hookMutex);
    rankingHook = std::move(hook);
  }
  void AddGauge(int64_t id, const std::string& name, int64_t primaryRank = 0) {
    Gauge g;
    g.Id = id;
    g.Name = name;
    g.RatioMultiplier = 1;
    g.PrimaryRank = primaryRank;
    Handler().GameData().GaugeList->push_back(g);
  }
  void SettleHome() {
    ASSERT_TRUE(RunUntil([this] { return home->setupRuns > 0 && spinner->InstanceWaitingAmount() == 0; }));
    RunFor(0.2);
    ASSERT_TRUE(RunUntil([this] { return spinner->InstanceWaitingAmount() == 0; }));
  }
  // Shows the performance page and lets its first ranking come back.
  void OpenPerformance() {
    SettleHome();
    performance->Owner()->Parent()->SetActive(true);
    ASSERT_TRUE(RunUntil([this] { return performance->IsStarted() && performance->rankingRequestsSent > 0; }));
    ASSERT_TRUE(RunUntil([this] { return !performance->RequestPending() && spinner->InstanceWaitingAmount() == 0; }));
  }
  ui_SearchPopup* OpenSearch() {
    performance->SearchButton->Press();
    return performance->searchPopup.Get();
  }

  std::atomic<bool> emptyMonths{false};
  std::atomic<bool> playersOk{false};
  std::mutex hookMutex;
  std::function<bool(const httplib::Request&, httplib::Response&)> rankingHook;
};

// One result of the gauge-list answers, with every threshold.
std::string GaugeResult(int64_t id) {
  return R"({"gauge_id":)" + std::to_string(id) + R"(,"value":12,"total":20,
    "objective_gold_rel_rng":40,"objective_gold_rel":40,"objective_purple_rel_rng":30,"objective_purple_rel":30,
    "objective_red_rel_rng":20,"objective_red_rel":20,"objective_blue_rel_rng":10,"objective_blue_rel":10,
    "objective_green_rel_rng":5,"objective_green_rel":5})";
}

TEST_F(HomePanelTest, TheSpinnerComesDownWhenTheRoleSkipsEveryEntityLine) {
  // A centre manager's lines 0 and 1 are skipped; a list of only those two has nothing to send.
  Build(4, 2);
  ASSERT_TRUE(RunUntil([this] { return !home->unionGaugesId.empty(); }));
  ASSERT_TRUE(RunUntil([this] { return spinner->InstanceWaitingAmount() == 0 && home->personalGauges.size() == 1; }));
  RunFor(0.2);
  EXPECT_EQ(spinner->InstanceWaitingAmount(), 0);
  EXPECT_FALSE(home->teamGaugesRankingContainer->ActiveSelf());
  EXPECT_TRUE(home->personalGaugesRankingContainer->ActiveSelf());
  EXPECT_FALSE(home->LineNoGauge->ActiveSelf());
}

TEST_F(HomePanelTest, WithNoGaugeInAnyMonthTheSearchStopsAtTheLimitAndShowsTheEmptyLine) {
  emptyMonths = true;
  Build(2, 3);
  ASSERT_TRUE(RunUntil([this] { return home->setupRuns == 7 && spinner->InstanceWaitingAmount() == 0; }));
  RunFor(0.3);
  EXPECT_EQ(home->setupRuns, 7);  // 0 to 6 months back
  EXPECT_EQ(home->_monthBefore, 0);
  EXPECT_TRUE(home->LineNoGauge->ActiveSelf());
  EXPECT_EQ(Rankings(), 14);  // a team leader asks for their own and their team's gauges each month
}

TEST_F(HomePanelTest, OpeningTheSearchAgainDoesNotStackTheSelection) {
  Build(3, 3);
  performance->Owner()->Parent()->SetActive(true);
  ASSERT_TRUE(RunUntil([this] { return performance->IsStarted() && !performance->RequestPending(); }));
  ASSERT_TRUE(performance->SearchButton);
  ui_SearchPopup* popup = performance->searchPopup.Get();
  performance->SearchButton->Press();
  popup->Owner()->SetActive(false);
  performance->UpdatePerformanceTitleInfos();
  performance->SearchButton->Press();
  EXPECT_EQ(popup->onResultSelected.ListenerCount(), 1);
  popup->listToggles[1]->SetIsOn(true);  // the teams tab
  EXPECT_EQ(popup->currentEntity, e_ScopeEntity::team);
  popup->Close({5, "Equipe Azur"});
  EXPECT_EQ(performance->ScopeEntity(), e_ScopeEntity::team);
  EXPECT_EQ(performance->query.filterValue, 5);
  EXPECT_FALSE(popup->Owner()->ActiveSelf());
}

}  // namespace

namespace {

struct SetupCase {
  int role;
  size_t gaugeRequests;
};

class HomeSetupRequestsTest : public HomePanelTest, public ::testing::WithParamInterface<SetupCase> {};

// An agent and the boss ask only for their own gauges; a team leader asks for their team's too.
TEST_P(HomeSetupRequestsTest, OneSetupSendsOneGaugeRequestPerListedEntity) {
  Build(GetParam().role, 3);
  SettleHome();
  EXPECT_EQ(home->setupRuns, 1);
  const auto sent = GaugeListRequests();
  ASSERT_EQ(sent.size(), GetParam().gaugeRequests);
  // The two requests leave together: either may arrive first.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                          [](const datatest::Seen& s) {
                            return s.target.find("filter_value=11&filter_by=player") != std::string::npos;
                          }),
            1);
}

INSTANTIATE_TEST_SUITE_P(Roles, HomeSetupRequestsTest,
                         ::testing::Values(SetupCase{1, 1}, SetupCase{5, 1}, SetupCase{2, 2}),
                         [](const ::testing::TestParamInfo<SetupCase>& i) { return "Role" + std::to_string(i.param.role); });

TEST_F(HomePanelTest, AGaugeOfTheUserAndOfTheirTeamIsListedOnce) {
  AddGauge(8, "Ventes");
  SetRankingHook([](const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("filter_by") != "team" || req.has_param("aggr_by") || req.has_param("gauges")) return false;
    res.set_content(R"({"count":2,"next":null,"results":[)" + GaugeResult(8) + "," + GaugeResult(7) + "]}",
                    "application/json");
    return true;
  });
  Build(2, 3);
  SettleHome();
  EXPECT_EQ(home->unionGaugesId, (std::vector<int64_t>{7, 8}));
  ASSERT_EQ(home->DropdownSelector->options.size(), 2u);
  EXPECT_EQ(home->DropdownSelector->options[0].text, "Appels");
  EXPECT_EQ(home->DropdownSelector->options[1].text, "Ventes");
}

// Four gauges of the all-gauges answer, drawn by the panel itself: the colours cycle.
TEST_F(HomePanelTest, AllGaugeLinesCycleBlueRedYellow) {
  for (int64_t id : {8, 9, 10}) AddGauge(id, "Jauge " + std::to_string(id));
  Build(3, 3);
  SettleHome();
  SetRankingHook([](const httplib::Request& req, httplib::Response& res) {
    if (req.has_param("gauges")) return false;
    res.set_content(R"({"count":4,"next":null,"results":[)" + GaugeResult(7) + "," + GaugeResult(8) + "," +
                        GaugeResult(9) + "," + GaugeResult(10) + "]}",
                    "application/json");
    return true;
  });
  OpenPerformance();
  ASSERT_EQ(performance->DisplayMode(), e_DisplayMode::GroupGauge);
  ASSERT_EQ(performance->InstantiatedLines.size(), 4u);
  const int expected[] = {0, 1, 2, 0};  // Blue, Red, Yellow, Blue
  const char* names[] = {"Gauge 7", "Gauge 8", "Gauge 9", "Gauge 10"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    engine::SceneObject* o = performance->InstantiatedLines[i].Get();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Name(), names[i]);
    auto* line = o->GetComponent<ui_LineGauge>();
    ASSERT_TRUE(line && line->SpriteSliderColors.size() == 3);
    EXPECT_EQ(line->ImageSlider->color, line->SpriteSliderColors[expected[i]]);
  }
  EXPECT_NE(performance->InstantiatedLines[0]->GetComponent<ui_LineGauge>()->SpriteSliderColors[0],
            performance->InstantiatedLines[0]->GetComponent<ui_LineGauge>()->SpriteSliderColors[1]);
}

// A ratio ranking whose leader has no total has no bar scale: 0, and every line is drawn.
TEST_F(HomePanelTest, ARatioRankingLedByAZeroTotalHasABarMaximumOfZero) {
  AddGauge(9, "Taux", 1);
  Build(3, 3);
  SettleHome();
  SetRankingHook([](const httplib::Request& req, httplib::Response& res) {
    if (!req.has_param("gauges")) return false;
    res.set_content(R"({"count":2,"next":null,"results":[
      {"gauge_id":9,"rank":1,"max_rank":2,"value":5,"total":0,"subject_name":"Alice","player_id":31,"subject_id":31},
      {"gauge_id":9,"rank":2,"max_rank":2,"value":5,"total":10,"subject_name":"Bruno","player_id":32,"subject_id":32}]})",
                    "application/json");
    return true;
  });
  OpenPerformance();
  performance->OpenGaugeRanking(Handler().LoadGaugeById(9));
  ASSERT_TRUE(RunUntil([this] {
    return performance->DisplayMode() == e_DisplayMode::Gauge && !performance->RequestPending() &&
           performance->InstantiatedLines.size() == 2 && performance->InstantiatedLines[0]->Name() == "Gauge 1";
  }));
  RunFor(0.3);
  EXPECT_EQ(performance->query.rank, e_PrimarySecondaryRank::Ratio);
  EXPECT_FLOAT_EQ(performance->maxGaugeValue, 0);
  ASSERT_EQ(performance->InstantiatedLines.size(), 2u);
  for (auto& o : performance->InstantiatedLines) {
    SCOPED_TRACE(o->Name());
    EXPECT_TRUE(o->ActiveSelf());
    auto* line = o->GetComponent<ui_LinePlayer>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->TextRank->GetText().rfind("<size=200%>", 0), 0u);
    EXPECT_FALSE(std::isnan(line->Slider->Value()) || std::isinf(line->Slider->Value()));
  }
}

// An agent's list of their team's players: the team list does not come, the list is empty.
TEST_F(HomePanelTest, ThePlayerSelectionListIsEmptyWhenTheTeamListFails) {
  Build(1, 3);
  OpenPerformance();
  ASSERT_EQ(performance->ScopeEntity(), e_ScopeEntity::player);
  ui_PanelSelectionID* list = performance->panelSelectionID.Get();
  list->DisplayList({{5, "Equipe Azur"}}, e_ScopeEntity::team);  // what an earlier display left
  ASSERT_EQ(list->LineList.size(), 1u);
  list->Owner()->SetActive(false);
  performance->DisplayPanelSelectionID();
  ASSERT_TRUE(RunUntil([&] { return list->Owner()->ActiveSelf(); }));
  EXPECT_EQ(RequestsTo("/api/players/?team=5"), 1);
  EXPECT_EQ(list->TextTitle->GetText(), "Selectionnez le joueur : ");
  EXPECT_TRUE(list->LineList.empty());
}

TEST_F(HomePanelTest, AFailedDefaultPlayerListLowersTheSpinner) {
  Build(1, 3);
  OpenPerformance();
  ui_SearchPopup* popup = OpenSearch();
  EXPECT_GT(spinner->InstanceWaitingAmount(), 0);
  ASSERT_TRUE(RunUntil([&] { return RequestsTo("/api/players/?team=5") == 1 && spinner->InstanceWaitingAmount() == 0; }));
  RunFor(0.1);
  EXPECT_EQ(spinner->InstanceWaitingAmount(), 0);
  EXPECT_EQ(popup->resultList->RowCount(), 0);
}

// A team leader's teams tab holds their own team only: the field takes no text and the
// search cannot be started, whatever is typed.
TEST_F(HomePanelTest, ATeamLeadersSearchIsLocked) {
  Build(2, 3);
  OpenPerformance();
  ui_SearchPopup* popup = OpenSearch();
  engine::testing::Driver driver(*loop);
  driver.Frames(2);
  EXPECT_EQ(popup->currentEntity, e_ScopeEntity::team);
  EXPECT_EQ(popup->resultList->RowCount(), 1);
  EXPECT_TRUE(driver.IsVisible("Result : Equipe Azur"));
  EXPECT_FALSE(popup->searchField->IsInteractable());
  EXPECT_FALSE(popup->searchButton->IsInteractable());
  ASSERT_TRUE(driver.Type("searchField", "Equ")) << driver.LastError();
  EXPECT_EQ(popup->searchField->GetText(), "");
  EXPECT_FALSE(popup->searchButton->IsInteractable());
  ASSERT_TRUE(driver.Tap("searchButton")) << driver.LastError();
  RunFor(0.2);
  EXPECT_EQ(RequestsTo("/api/teams/?"), 0);
}

// Opening the search again on the level already shown lists it afresh.
TEST_F(HomePanelTest, ReopeningTheSearchOnTheSameLevelRefreshesTheDefaultList) {
  Build(3, 3);
  OpenPerformance();
  ui_SearchPopup* popup = OpenSearch();
  engine::testing::Driver driver(*loop);
  driver.Frames(1);
  ASSERT_EQ(popup->currentEntity, e_ScopeEntity::unit);
  EXPECT_TRUE(driver.IsVisible("Result : Unité Nord"));
  popup->Owner()->SetActive(false);
  (*Handler().GameData().UnitList)[0].Name = "Unité Sud";
  OpenSearch();
  driver.Frames(1);
  EXPECT_EQ(popup->resultList->RowCount(), 1);
  EXPECT_TRUE(driver.IsVisible("Result : Unité Sud"));
}

// A player without a name gets a row that does nothing; the named one beside it picks.
TEST_F(HomePanelTest, ABlankSearchRowDoesNothingWhenTapped) {
  playersOk = true;
  Build(1, 3);
  OpenPerformance();
  ui_SearchPopup* popup = OpenSearch();
  std::vector<int64_t> picked;
  auto pick = popup->onResultSelected.Connect([&](int64_t id, e_ScopeEntity, const std::string&) { picked.push_back(id); });
  ASSERT_TRUE(RunUntil([&] { return popup->resultList->RowCount() == 2; }));
  engine::testing::Driver driver(*loop);
  driver.Frames(2);
  ASSERT_TRUE(driver.Tap("SearchRow")) << driver.LastError();
  EXPECT_TRUE(picked.empty());
  EXPECT_TRUE(popup->Owner()->ActiveSelf());
  ASSERT_TRUE(driver.Tap("Result : Alice Martin")) << driver.LastError();
  EXPECT_EQ(picked, (std::vector<int64_t>{31}));
  EXPECT_FALSE(popup->Owner()->ActiveSelf());
}

}  // namespace
