// The performance panel's requests over real HTTP on loopback: the debounce, the wait for
// the filters, the next page's address and the answer's reading.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "client/avatar/avatar_manager.h"
#include "client/media/ui_loading_image.h"
#include "client/performance/ui_popup_profile.h"
#include "engine/ui/image.h"
#include "client/performance/ui_panel_performance.h"
#include "client/performance/ui_panel_selection_id.h"
#include "client/ui/loading_spin_handler.h"
#include "engine/testing/driver.h"
#include "tests/client/data/data_test_support.h"

namespace {

const char* kFilters = R"({"count":1,"next":null,"results":[],"jobs_gauges":[
  {"job_id":12,"tag":"N1","gauges":[{"gauge_id":7,"full_gaue":"Appels","tag":"N1"}]}]})";
// The same job list after the gauge was moved to another tag.
const char* kFiltersRetagged = R"({"count":1,"next":null,"results":[],"jobs_gauges":[
  {"job_id":12,"tag":"N2","gauges":[{"gauge_id":7,"full_gaue":"Appels","tag":"N2"}]}]})";

class PanelFlowTest : public datatest::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    server = std::make_unique<datatest::TestServer>([this](httplib::Server& s) {
      s.set_keep_alive_max_count(1);  // no idle connection holds the server's stop
      s.Get("/api/ranking/filters/", [this](const httplib::Request&, httplib::Response& res) {
        if (filtersDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(filtersDelayMs.load()));
        res.set_content(filtersWithoutJobs ? R"({"count":0,"next":null,"results":[]})"
                        : filtersRetagged  ? kFiltersRetagged
                                           : kFilters,
                        "application/json");
      });
      s.Get("/api/ranking/", [this](const httplib::Request& req, httplib::Response& res) {
        const bool second = req.has_param("page");
        std::string next = second ? "null" : "\"" + server->Base() + "api/ranking/?gauges=7&page=2&period_aggr=month\"";
        res.set_content(R"({"count":2,"next":)" + next + R"(,"results":[{"gauge_id":7,"rank":)" +
                            (second ? "2" : "1") + R"(,"max_rank":2,"value":10,"prev_value":12.6,"prev_total":3.5}],
                            "me":{"gauge_id":7,"rank":1,"max_rank":2}})",
                        "application/json");
      });
    });
    UseServer(server->Base());
    auto& data = Handler().GameData();
    data.Token.token = "secret-key";
    data.Me->Id = 11;
    data.Me->Role = 1;
    data.Me->Team = 5;
    data.Me->Job = 12;
    Gauge g;
    g.Id = 7;
    g.Name = "Appels";
    data.GaugeList->push_back(g);
    Job job;
    job.Id = 12;
    job.Name = "Conseiller";
    data.JobList->push_back(job);
    Team team;
    team.Id = 5;
    team.Name = "Equipe 5";
    data.TeamList->push_back(team);

    auto* object = loop->CreateObject("PanelPerformance", nullptr, false);
    refresh = object->AddComponent<DataRefresh>();
    panel = object->AddComponent<ui_PanelPerformance>();
    panel->dataRefresh = engine::Ref<DataRefresh>(refresh);
    // Bare lines: the answers' line counts show what was drawn and what was appended.
    panel->ContentLineParent = loop->CreateObject("Lines", object);
    const engine::Template line{"Line", [](engine::SceneObject* parent) { return parent->CreateChild("Line"); }};
    panel->GaugeLineTemplate = panel->PlayerLineTemplate = panel->LineNoGaugeTemplate = line;
    object->SetActive(true);
  }
  void TearDown() override {
    server.reset();
    SessionFixture::TearDown();
  }
  std::vector<datatest::Seen> Rankings() const {
    auto all = server->Requests();
    std::vector<datatest::Seen> out;
    for (auto& s : all)
      if (s.target.rfind("/api/ranking/?", 0) == 0) out.push_back(s);
    return out;
  }
  // Nothing wanted, nothing running (the start-up: filters answered, the first ranking shown).
  bool WaitSettled() { return RunUntil([this] { return !panel->RequestPending(); }); }
  void Settle() {
    ASSERT_TRUE(RunUntil([this] { return panel->pagesShown > 0; }));
    ASSERT_TRUE(WaitSettled());
  }

  std::unique_ptr<datatest::TestServer> server;
  ui_PanelPerformance* panel = nullptr;
  DataRefresh* refresh = nullptr;
  std::atomic<int> filtersDelayMs{0};
  std::atomic<bool> filtersWithoutJobs{false};
  std::atomic<bool> filtersRetagged{false};
};

// A filters answer without a job list (an older server) changes nothing: the lists and the
// choice stay, the completion does not run, the spinner comes down.
TEST_F(PanelFlowTest, AFiltersAnswerWithoutJobListLeavesTheListsAsTheyWere) {
  Settle();
  ASSERT_FALSE(panel->filters.JobsDropdown.options.empty());
  const auto jobs = panel->filters.JobsDropdown.options;
  const auto gauges = panel->filters.GaugesDropdown.options;
  filtersWithoutJobs = true;
  bool completed = false;
  panel->UpdateAvaibleGauges([&] { completed = true; });
  ASSERT_TRUE(WaitSettled());
  EXPECT_FALSE(completed);
  EXPECT_EQ(panel->filters.JobsDropdown.options, jobs);
  EXPECT_EQ(panel->filters.GaugesDropdown.options, gauges);
  EXPECT_EQ(LoadingSpinHandler::Instance() ? LoadingSpinHandler::Instance()->InstanceWaitingAmount() : 0, 0);
}

TEST_F(PanelFlowTest, ABurstOfChangesSendsOneRequest) {
  Settle();
  const size_t before = Rankings().size();
  panel->UpdateAggregateBy(e_ScopeEntity::team);
  loop->Advance(0.05);
  panel->SwitchRank();
  loop->Advance(0.05);
  panel->UpdateAggregateBy(e_ScopeEntity::player);
  loop->Advance(0.15);  // 0.15 s after the last change: still waiting
  EXPECT_EQ(Rankings().size(), before);
  ASSERT_TRUE(WaitSettled());
  EXPECT_EQ(Rankings().size(), before + 1);
  EXPECT_EQ(Rankings().back().authorization, "Token secret-key");
}

// A player whose details do not come (this server knows no player) is not ranked under the
// entity still in focus: the request names the focused entity as before.
TEST_F(PanelFlowTest, APlayerWhoseDetailsFailLeavesTheFocusAndTheRankingAsTheyWere) {
  Settle();
  panel->UpdateScopeEntity(e_ScopeEntity::team);
  ASSERT_TRUE(WaitSettled());
  panel->SelectID(int64_t{99}, e_ScopeEntity::player, "Inconnu");
  // The player's details are pending too, then the ranking is asked again.
  EXPECT_TRUE(panel->RequestPending());
  ASSERT_TRUE(WaitSettled());
  EXPECT_EQ(panel->ScopeEntity(), e_ScopeEntity::team);
  EXPECT_EQ(panel->query.filterValue, 5);
  const std::string target = Rankings().back().target;
  EXPECT_NE(target.find("filter_by_2=team&filter_value_2=5"), std::string::npos) << target;
  EXPECT_EQ(target.find("99"), std::string::npos) << target;
}

TEST_F(PanelFlowTest, NoRankingLeavesWhileTheFiltersRequestRuns) {
  filtersDelayMs = 400;
  // Many frames of loop time pass while the filters answer is held back.
  ASSERT_TRUE(RunUntil([this] { return panel->isRequestingGauges(); }));
  int framesWhileRequesting = 0;
  RunUntil([&] {
    if (panel->isRequestingGauges()) {
      ++framesWhileRequesting;
      EXPECT_EQ(panel->rankingRequestsSent, 0);
    }
    return !panel->isRequestingGauges() && panel->rankingRequestsSent > 0;
  });
  EXPECT_GT(framesWhileRequesting, 12);  // more than 0.2 s of loop time
  EXPECT_EQ(panel->rankingRequestsSent, 1);
}

TEST_F(PanelFlowTest, NextPageKeepsTheServersQueryAndAppendsTheRest) {
  Settle();
  panel->SetDisplayMode(e_DisplayMode::Gauge);
  const int pages = panel->pagesShown;
  ASSERT_TRUE(RunUntil([&] { return panel->pagesShown > pages; }));
  ASSERT_TRUE(WaitSettled());
  ASSERT_TRUE(panel->lastPage && !panel->lastPage->Next.empty());
  ASSERT_EQ(panel->InstantiatedLines.size(), 2u);  // the me line and the first rank
  const int before = panel->pagesShown;
  panel->RequestNextPage();
  panel->RequestNextPage();  // already running: nothing more
  ASSERT_TRUE(WaitSettled());
  EXPECT_EQ(panel->pagesShown, before + 1);
  EXPECT_EQ(panel->InstantiatedLines.size(), 3u);  // appended
  const std::string target = Rankings().back().target;
  EXPECT_EQ(std::count(target.begin(), target.end(), '?'), 1) << target;
  EXPECT_EQ(target.rfind("/api/ranking/?gauges=7&page=2&period_aggr=month&date_prev=", 0), 0u) << target;
  const auto keys = RankingQuery::QueryKeys(target);
  for (const char* k : {"gauges", "period_aggr", "date_start", "aggr_by", "rank_by", "limit"})
    EXPECT_EQ(std::count(keys.begin(), keys.end(), std::string(k)), 1) << k;
  // The last page names no next one: no further request.
  const size_t sent = Rankings().size();
  panel->RequestNextPage();
  EXPECT_FALSE(panel->RequestPending());
  EXPECT_EQ(Rankings().size(), sent);
}

// On a slow phone a frame lasts longer than the delay. The job list is rebuilt over three
// frames after the filters answer; the ranking waits for it and leaves once, naming the new
// list's tag, and the request stays pending from the filters request to that answer.
TEST_F(PanelFlowTest, SlowFramesSendOneRankingWithTheUpdatedJobList) {
  Settle();
  const int sent = panel->rankingRequestsSent;
  const int shown = panel->pagesShown;
  const size_t seen = Rankings().size();
  filtersRetagged = true;
  engine::testing::Driver slow(*loop, {.step = 0.5});
  panel->UpdateAvaibleGauges();
  // Frames of the manual clock, each longer than the delay, while the answers come over
  // loopback; pending must hold until the ranking's answer is shown.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (panel->RequestPending() && std::chrono::steady_clock::now() < limit) {
    slow.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(panel->RequestPending());
  EXPECT_EQ(panel->pagesShown, shown + 1);
  slow.Frames(4);  // nothing left to leave
  EXPECT_EQ(panel->rankingRequestsSent, sent + 1);
  const auto rankings = Rankings();
  ASSERT_EQ(rankings.size(), seen + 1);
  const std::string target = rankings.back().target;
  EXPECT_NE(target.find("filter_value=12_N2&filter_by=full_job"), std::string::npos) << target;
}

TEST_F(PanelFlowTest, FractionalPreviousValuesAreRoundedNotAReasonToDropTheAnswer) {
  Settle();
  ASSERT_TRUE(panel->lastPage);
  ASSERT_EQ(panel->lastPage->Results.size(), 1u);
  EXPECT_EQ(panel->lastPage->Results[0].PrevValue, 13);
  EXPECT_EQ(panel->lastPage->Results[0].PrevTotal, 4);
  ASSERT_TRUE(panel->lastPage->Me);
}

TEST_F(PanelFlowTest, ReloadFollowsTheRefreshOnlyWhileActive) {
  Settle();
  refresh->onDataRefresh.Raise();
  EXPECT_TRUE(panel->requestGauges());
  Settle();
  panel->Owner()->SetActive(false);
  const int whileInactive = panel->reloadsDone;
  refresh->onDataRefresh.Raise();
  EXPECT_FALSE(panel->requestGauges());
  EXPECT_EQ(panel->reloadsDone, whileInactive);
  panel->Owner()->SetActive(true);
  panel->Owner()->SetActive(false);
  panel->Owner()->SetActive(true);
  // One subscription after several activations: one reload per refresh.
  const int reloads = panel->reloadsDone;
  refresh->onDataRefresh.Raise();
  EXPECT_EQ(panel->reloadsDone, reloads + 1);
}

}  // namespace

namespace {

// The avatar notice reaches the information block only while the panel shows the user.
TEST_F(PanelFlowTest, ANewAvatarShowsOnlyOnTheUsersOwnInformation) {
  auto* infoObject = loop->CreateObject("PerformanceInformations");
  auto* infos = infoObject->AddComponent<ui_PerformanceInformations>();
  auto* picture = infoObject->AddComponent<ui_LoadingImage>();
  infos->Thumbnail = engine::Ref<ui_LoadingImage>(picture);
  panel->performanceInformations = engine::Ref<ui_PerformanceInformations>(infos);
  auto* manager = loop->CreateObject("AvatarManager")->AddComponent<AvatarManager>();
  panel->avatarManager = engine::Ref<AvatarManager>(manager);
  Settle();
  // The avatar subsystem's notice, as after a save of the avatar.
  manager->AvatarPreview.Thumbnail = "avatars/11/thumb.png";
  manager->UpdateAvatar();
  EXPECT_EQ(picture->url, Handler().Url->mediaUrl + "avatars/11/thumb.png");
  Avatar avatar = manager->AvatarPreview;

  picture->url.clear();  // forget the address
  panel->UpdateScopeEntity(e_ScopeEntity::team);
  panel->UpdateAvatar(avatar);
  EXPECT_EQ(picture->url, "");
  panel->UpdateScopeEntity(e_ScopeEntity::player);
  panel->query.filterValue = 99;  // another player in view
  panel->UpdateAvatar(avatar);
  EXPECT_EQ(picture->url, "");
}

}  // namespace

#include "client/performance/ranking_scheduler.h"

namespace {

struct SchedulerOwner : engine::Component {
  ENGINE_COMPONENT(SchedulerOwner)
};

// The debounce on the manual clock: a burst sends once, Delay after its last call; a
// filters request or a held step holds the send until Delay after it ended; Busy covers all of it.
TEST_F(PanelFlowTest, TheSchedulerSendsOncePerBurstAndWaitsForTheFilters) {
  auto* owner = loop->CreateObject("Owner")->AddComponent<SchedulerOwner>();
  RankingScheduler s;
  int sent = 0;
  auto send = [&] {
    ++sent;
    s.RankingStarted();
  };
  EXPECT_FALSE(s.Busy());
  s.RequestSoon(*owner, send);
  loop->Advance(0.1);
  s.RequestSoon(*owner, send);
  loop->Advance(0.15);
  EXPECT_EQ(sent, 0);  // 0.15 s after the last call
  EXPECT_TRUE(s.Busy());
  loop->Advance(0.1);
  EXPECT_EQ(sent, 1);
  EXPECT_FALSE(s.Wanted());
  EXPECT_TRUE(s.Busy());  // the ranking runs
  s.RankingEnded();
  EXPECT_FALSE(s.Busy());

  s.FiltersStarted();
  s.RequestSoon(*owner, send);
  loop->Advance(1.0);
  EXPECT_EQ(sent, 1);  // held while the filters run
  s.FiltersEnded();
  loop->Advance(0.1);
  EXPECT_EQ(sent, 1);
  loop->Advance(0.15);
  EXPECT_EQ(sent, 2);
  s.RankingEnded();

  // A deactivation stops the wait; the activation resumes it.
  s.RequestSoon(*owner, send);
  owner->Owner()->SetActive(false);
  loop->Advance(0.5);
  EXPECT_EQ(sent, 2);
  EXPECT_TRUE(s.Busy());
  owner->Owner()->SetActive(true);
  s.Resume(*owner, send);
  loop->Advance(0.25);
  EXPECT_EQ(sent, 3);
  s.RankingEnded();

  // A held step holds the wait like the filters: the request leaves Delay after it ended.
  {
    const RankingScheduler::Step step = s.BeginStep();
    s.RequestSoon(*owner, send);
    loop->Advance(1.0);
    EXPECT_EQ(sent, 3);
  }
  loop->Advance(0.15);
  EXPECT_EQ(sent, 3);
  loop->Advance(0.1);
  EXPECT_EQ(sent, 4);
  s.RankingEnded();

  // A step is busy while held; a step local to a frame task ends with the task, stopped too.
  EXPECT_FALSE(s.Busy());
  {
    const RankingScheduler::Step step = s.BeginStep();
    EXPECT_TRUE(s.Busy());
  }
  EXPECT_FALSE(s.Busy());
  auto task = [](RankingScheduler& sc) -> engine::FrameTask {
    const RankingScheduler::Step step = sc.BeginStep();
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
  };
  const engine::TaskHandle held = owner->StartTask(task(s));
  EXPECT_TRUE(s.Busy());
  owner->StopTask(held);
  EXPECT_FALSE(s.Busy());
}

}  // namespace
