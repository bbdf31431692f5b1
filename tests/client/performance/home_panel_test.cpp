// The home panel and the search popup over loopback: the spinner always comes down, the
// month search stops at its limit, and reopening the search never stacks its listener.
#include "client/performance/perf_line_templates.h"
#include "client/performance/performance_pages.h"
#include "client/performance/ui_panel_home.h"
#include "client/performance/ui_panel_performance.h"
#include "client/performance/ui_search_popup.h"
#include "client/ui/loading_spin_handler.h"
#include "engine/ui/canvas.h"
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
  std::atomic<bool> emptyMonths{false};
};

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
  ASSERT_TRUE(RunUntil([this] { return performance->IsStarted() && performance->canAskNewPage; }));
  RunFor(0.5);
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
