/*
 * Holds the state behind the performance page and turns it into server requests. Changes of scope,
 * period, rank, job or gauge are written into query or filters and followed by RequestSoon, so the
 * scheduler decides when RequestGauges runs. That method copies the list selection into query,
 * fetches a page and hands it to PopulateGaugeResult. A change of focus or period also refreshes
 * the job and gauge lists, and the answer starts JobsTask, which rebuilds them over several frames
 * and asks for a ranking again.
 */
#include "client/performance/ui_panel_performance.h"

#include "client/avatar/avatar_manager.h"
#include "client/core/date_time_ex.h"
#include "client/performance/performance_periods.h"
#include "client/performance/performance_requests.h"
#include "client/performance/scope_levels.h"
#include "client/ui/loading_spin_handler.h"
#include "engine/locale/culture.h"

DataHandler* ui_PanelPerformance::Handler() const { return DataHandler::Instance(); }

// The page's "today" is really yesterday: opened on 1 March, it starts from the last day of
// February, and period offsets count from there.
void ui_PanelPerformance::OnCreate() {
  today = DateTime::Now().AddDays(-1);
  currentDate = today;
  if (RankingDropdownContainer) defaultToggleMaskHeight = RankingDropdownContainer->Size().y;
}

void ui_PanelPerformance::OnActivate() {
  // The handler keeps a plain this, so it relies on OnDeactivate dropping the connection. Without
  // a dataRefresh the member is given an empty connection.
  refreshConnection = dataRefresh ? dataRefresh->onDataRefresh.Connect([this] { Reload(); }) : engine::Connection();
  // A wait stopped by a deactivation goes on.
  scheduler.Resume(*this, [this] { RequestGauges(false); });
}

void ui_PanelPerformance::OnDeactivate() { refreshConnection.Disconnect(); }

void ui_PanelPerformance::OnStart() {
  DataHandler* data = Handler();
  if (!data) return;
  auto me = data->LoadMe();
  query.userRole = me ? me->Role : -1;
  currentRole = query.userRole;
  if (buttonQuitFocus) {
    buttonQuitFocus->Owner()->SetActive(false);
    buttonQuitFocus->onClick.RemoveAllListeners();
    buttonQuitFocus->onClick.AddListener([this] { QuitFocus(); });
  }
  // The focus goes first, because UpdateScopeEntity below takes filterValue from the entities
  // stored here. The user's own id remains only if the entity of that level is absent.
  ChangeFocus(me, data->LoadTeamMe(), data->LoadUnitMe(), data->LoadCenterMe());
  query.filterValue = me ? me->Id : 0;
  query.displayMode = e_DisplayMode::GroupGauge;
  UpdateScopeEntity(ScopeLevels::OwnLevel(query.userRole));
  currentDate = today;
  UpdateScopePeriodicity(e_Periodicity::Month);
  TrimEntityLists();
  avatarConnection = {};
  if (avatarManager) {
    engine::Ref<ui_PanelPerformance> self(this);
    avatarConnection = avatarManager->OnAvatarLoaded.Connect([self](const Avatar& avatar) {
      if (self) self->UpdateAvatar(avatar);
    });
  }
}

void ui_PanelPerformance::RequestSoon() {
  scheduler.RequestSoon(*this, [this] { RequestGauges(false); });
}

void ui_PanelPerformance::SetDisplayMode(e_DisplayMode mode) {
  // Compared before the store. Reload passes the current mode back and gets false; true tells
  // ShowDisplayMode that the view really changed.
  const bool switched = mode != query.displayMode;
  query.displayMode = mode;
  ShowDisplayMode(switched);
  RequestSoon();
}

// Changes the scope and points filterValue at the focused entity of that level. If no such entity
// is held, filterValue keeps its former value. A caller with an id of its own must write it after
// this call.
void ui_PanelPerformance::UpdateScopeEntity(e_ScopeEntity level) {
  query.scopeEntity = level;
  // Read before the reset to player on the next line; only the ranking view puts it back.
  const e_ScopeEntity previousAggregation = ParseScopeEntity(query.aggregateBy).value_or(e_ScopeEntity::player);
  query.aggregateBy = "player";
  if (level != e_ScopeEntity::player && query.displayMode == e_DisplayMode::Gauge) {
    // Line levels: those finer than the user's role are offered, usable when finer than the scope.
    for (auto& t : ExtendedLineToggles) {
      if (!t) continue;
      t->SetInteractable(false);
      t->SetIsOnWithoutNotify(false);
      t->Owner()->SetActive(false);
    }
    // With role 3 and scope number 2, chips 0, 1 and 2 are shown and only 0 and 1 can be clicked.
    for (int b = 0; b < static_cast<int>(ExtendedLineToggles.size()) && b < query.userRole; ++b) {
      if (!ExtendedLineToggles[b]) continue;
      ExtendedLineToggles[b]->Owner()->SetActive(true);
      ExtendedLineToggles[b]->SetInteractable(b < static_cast<int>(level));
    }
    UpdateAggregateBy(previousAggregation);
  }
  switch (level) {
    case e_ScopeEntity::player:
      if (currentPlayer) query.filterValue = currentPlayer->Id;
      break;
    case e_ScopeEntity::team:
      if (currentTeam) query.filterValue = currentTeam->Id;
      break;
    case e_ScopeEntity::unit:
      if (currentUnit) query.filterValue = currentUnit->Id;
      break;
    case e_ScopeEntity::center:
      if (currentCenter) query.filterValue = currentCenter->Id;
      break;
    case e_ScopeEntity::national:
      query.filterValue = 0;
      break;
    default:
      break;
  }
  RequestSoon();
}

void ui_PanelPerformance::UpdateAggregateBy(e_ScopeEntity level) {
  query.aggregateBy = ToString(level);
  RequestSoon();
}

// Callers pass null for the levels they have no entity for. All four are stored before ShowFocus,
// which reads them for the name and, through UpdateScopeEntity, for filterValue.
void ui_PanelPerformance::ChangeFocus(std::shared_ptr<PlayerDetails> player, std::shared_ptr<Team> team,
                                      std::shared_ptr<Unit> unit, std::shared_ptr<Center> center) {
  currentPlayer = std::move(player);
  currentTeam = std::move(team);
  currentUnit = std::move(unit);
  currentCenter = std::move(center);
  // Placeholders (Id -1) are no focus.
  const auto id = [](const auto& p) -> std::optional<int64_t> {
    return p && p->Id >= 0 ? std::optional<int64_t>(p->Id) : std::nullopt;
  };
  query.playerId = id(currentPlayer);
  query.playerRole = currentPlayer ? std::optional<int>(currentPlayer->Role) : std::nullopt;
  query.teamId = id(currentTeam);
  query.unitId = id(currentUnit);
  query.centerId = id(currentCenter);
  if (currentPlayer) currentRole = currentPlayer->Role;
  filters.JobsDropdown.value = 0;
  filters.GaugesDropdown.value = 0;
  ShowFocus();
  UpdateAvaibleGauges();
}

void ui_PanelPerformance::UpdateScopePeriodicity(e_Periodicity p) {
  scopePeriodicity = p;
  const auto bounds = PerformancePeriods::Compute(p, currentDate, engine::locale::Culture::FrFr());
  if (bounds) {
    query.datePrev = DateTimeEx::FormatDateTime(bounds->datePrev);
    query.dateStart = DateTimeEx::FormatDateTime(bounds->dateStart);
    query.dateEnd = DateTimeEx::FormatDateTime(bounds->dateEnd);
  }
  UpdateAvaibleGauges();
  RequestSoon();
}

void ui_PanelPerformance::UpdateScopePeriodicity() { UpdatePeriodicityDropdown(true); }

// The offset counts from today, not from the date shown: -2 with Month gives the month two before
// today's and dateOffset 2, and calling with -1 twice still gives one month back.
void ui_PanelPerformance::EditScopePeriodicity(int n) {
  currentDate = PerformancePeriods::Offset(today, scopePeriodicity, n);
  dateOffset = -n;
  UpdateScopePeriodicity(scopePeriodicity);
}

void ui_PanelPerformance::OnDateDropdownUpdate(int value) { EditScopePeriodicity(-value); }

void ui_PanelPerformance::OnDateDropdownUpdate() {
  if (DateDropdown) OnDateDropdownUpdate(DateDropdown->Value());
}

void ui_PanelPerformance::UpdateRank() {
  query.rank = gauge ? gauge->GetPrimaryRank() : e_PrimarySecondaryRank::Value;
}

// Without a gauge the flag still flips but the rank sent does not change.
void ui_PanelPerformance::SwitchRank() {
  isSecondRank = !isSecondRank;
  if (gauge) query.rank = isSecondRank ? gauge->GetSecondaryRank() : gauge->GetPrimaryRank();
  RequestSoon();
}

// The position may be negative when the list lacks the gauge. The gauge is loaded before
// UpdateRank, which reads its primary rank.
void ui_PanelPerformance::SelectGaugeID(int id) {
  const int position = filters.PositionOfGauge(id);
  filters.GaugesDropdown.value = position;
  if (DataHandler* data = Handler()) gauge = data->LoadGaugeById(id);
  UpdateRank();
  ShowSelectedGaugeTitle();
  RequestSoon();
}

// Entering the current mode again clears the lines and asks for a fresh answer; in the ranking
// view it also returns to the national scope and the primary rank.
void ui_PanelPerformance::Reload() {
  ++reloadsDone;
  SetDisplayMode(query.displayMode);
}

std::string ui_PanelPerformance::PrimerySecondaryRankToString(e_PrimarySecondaryRank rank) {
  switch (rank) {
    case e_PrimarySecondaryRank::Value: return "Valeur";
    case e_PrimarySecondaryRank::Ratio: return "Ratio";
    case e_PrimarySecondaryRank::Objective: return "Objectif";
  }
  return "";
}

void ui_PanelPerformance::SyncSelection() {
  query.hasGauge = gauge != nullptr;
  const SoloJobGauge* g = filters.SelectedGauge();
  const JobGauges* j = filters.SelectedJob();
  query.selectedGaugeId = g ? std::optional<int64_t>(g->Id) : std::nullopt;
  query.selectedGaugeTag = g ? g->Tag : std::string();
  query.selectedJobId = j ? std::optional<int32_t>(j->JobId) : std::nullopt;
  if (!g && gauge && query.displayMode == e_DisplayMode::Gauge) {
    // The opened gauge is not in the list: rank it inside the chosen job.
    query.selectedGaugeId = gauge->Id;
    query.selectedGaugeTag = j ? j->Tag : std::string();
  }
}

void ui_PanelPerformance::RequestGauges(bool _addMode) {
  DataHandler* data = Handler();
  if (!data || !data->Url) return;
  SyncSelection();
  UpdatePerformanceTitleInfos();
  const auto fields = RankingQuery::RankingFields(query);
  std::string url = data->Url->Ranking();
  engine::net::FieldList query_ = fields;
  // The next page's address comes from the last answer. The current fields are merged into it and
  // the separate list is emptied, or they would be sent twice.
  if (_addMode && lastPage && !lastPage->Next.empty()) {
    url = RankingQuery::MergeIntoNext(lastPage->Next, fields);
    query_.clear();
  }
  LoadingSpinHandler::Step(+1);
  ++rankingRequestsSent;
  scheduler.RankingStarted();
  engine::Ref<ui_PanelPerformance> self(this);
  // Taken at sending time, so the lines are drawn for the period asked for even if the user
  // changes it meanwhile.
  const e_Periodicity periodicity = scopePeriodicity;
  PerformanceRequests::GetPage(*data, url, query_, [self, _addMode, periodicity](std::shared_ptr<Page> page,
                                                                                 HttpResponse*) {
    // Lowered before the panel is tested, or the spinner would stay up when the panel is gone.
    LoadingSpinHandler::Step(-1);
    if (!self) return;
    self->lastPage = page;
    static const std::vector<Result> none;
    // A failed request has no page and is drawn as an empty list. It also clears lastPage, so no
    // next page can be asked until another ranking arrives.
    self->PopulateGaugeResult(page ? page->Results : none, page ? page->Me : std::nullopt, periodicity, _addMode);
    ++self->pagesShown;
    self->scheduler.RankingEnded();
  });
}

void ui_PanelPerformance::RequestNextPage() {
  if (query.displayMode != e_DisplayMode::Gauge || !canAskNewPage()) return;
  if (!lastPage || lastPage->Next.empty()) return;
  RequestGauges(true);
}

// The callback runs only after a successful answer with a job list; on every other path it is
// dropped.
void ui_PanelPerformance::UpdateAvaibleGauges(std::function<void()> callback) {
  DataHandler* data = Handler();
  if (!data || !data->Url) return;
  const auto fields = RankingQuery::RankingFiltersFields(query);
  if (!fields) return;
  scheduler.FiltersStarted();
  LoadingSpinHandler::Step(+1);
  engine::Ref<ui_PanelPerformance> self(this);
  PerformanceRequests::GetPage(*data, data->Url->RankingFilters(), *fields,
                               [self, callback](std::shared_ptr<Page> page, HttpResponse* response) {
                                 LoadingSpinHandler::Step(-1);
                                 if (!self) return;
                                 // Told before the early return below, since the scheduler holds
                                 // ranking requests back while this one runs.
                                 self->scheduler.FiltersEnded();
                                 // No answer, a failure or no job list: the lists stay as they were.
                                 if (!page || !response || !response->IsSuccess() || !page->JobGauges) return;
                                 DataHandler* data = self->Handler();
                                 self->filters.ApplyAnswer(*page->JobGauges, [data](int64_t id) {
                                   return data ? data->LoadJobById(id) : nullptr;
                                 });
                                 self->UpdateJobsDropdown();
                                 self->RequestSoon();
                                 if (callback) callback();
                               });
}

void ui_PanelPerformance::UpdateJobsDropdown() { StartTask(JobsTask()); }

// Rebuilds the job list, then the gauge list, over three ends of frame. Setup waits four before it
// selects a gauge, so another await here needs one more there.
engine::FrameTask ui_PanelPerformance::JobsTask() {
  const RankingScheduler::Step step = scheduler.BeginStep();
  co_await engine::EndOfFrame();
  const auto shown = filters.JobsStepBegin();
  co_await engine::EndOfFrame();
  DataHandler* data = Handler();
  const auto select = filters.JobsStepEnd(
      shown, [data](int64_t id) { return data ? data->LoadGaugeById(id) : nullptr; }, currentDate, query.dateEnd);
  if (select) {
    if (data) gauge = data->LoadGaugeById(*select);
    UpdateRank();
  }
  co_await engine::EndOfFrame();
  filters.GaugesStep();
  ShowSelectedGaugeTitle();
  RequestSoon();
}
