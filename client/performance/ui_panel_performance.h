#pragma once
// The performance page: all gauges of a focused entity, or the ranking of one gauge, over a
// chosen period, filtered by job.
//
// Rules:
// - A change only raises requestGauges. Each frame, while the ranking-filters request is not
//   running, a raised flag (re)starts one delayed request: it leaves 0.2 s after the last
//   change, so a burst of changes sends one ranking request.
// - The next page is asked only in the ranking view, while no ranking request runs, when the
//   last answer names one.
// - Reload follows the data refresh while the panel is active, once: the subscription made
//   on activation is removed on deactivation.
// - The lines are drawn by whoever listens to onPageShown (the display side of the panel).
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/core/date_time.h"
#include "client/data/data_handler.h"
#include "client/performance/job_gauge_filters.h"
#include "client/performance/page.h"
#include "client/performance/performance_enums.h"
#include "client/performance/ranking_query.h"
#include "client/shell/data_refresh.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"

class ui_PanelPerformance : public engine::Component {
  ENGINE_COMPONENT(ui_PanelPerformance)
 public:
  static constexpr double RequestDelay = 0.2;

  // Configured.
  engine::Ref<DataRefresh> dataRefresh;

  // Raised with each ranking answer: results (empty without answer), the Me line, the
  // periodicity and the add mode.
  engine::Event<const std::vector<Result>&, const std::optional<Result>&, e_Periodicity, bool> onPageShown;

  // ---- state ----
  e_DisplayMode DisplayMode() const { return query.displayMode; }
  void SetDisplayMode(e_DisplayMode mode);
  e_ScopeEntity ScopeEntity() const { return query.scopeEntity; }
  bool requestGauges = false;
  bool isRequestingGauges = false;
  bool canAskNewPage = true;
  std::shared_ptr<Page> lastPage;
  std::shared_ptr<Gauge> gauge;
  bool isSecondRank = false;
  e_Periodicity scopePeriodicity = e_Periodicity::None;
  DateTime today;
  DateTime currentDate;
  JobGaugeFilters filters;
  RankingQueryState query;  // the parts of the state the request keys are built from

  // ---- entry points ----
  void UpdateScopeEntity(e_ScopeEntity level);
  void UpdateAggregateBy(e_ScopeEntity level);
  void UpdateScopePeriodicity(e_Periodicity p);
  void EditScopePeriodicity(int _increaseDecrease);
  void OnDateDropdownUpdate(int dateDropdownValue);
  void UpdateRank();
  void SwitchRank();
  void SelectGaugeID(int id);
  void ChangeFocus(std::shared_ptr<PlayerDetails> player, std::shared_ptr<Team> team, std::shared_ptr<Unit> unit,
                   std::shared_ptr<Center> center);
  void Reload();
  void RequestNextPage();
  void RequestGauges(bool _addMode);
  void UpdateAvaibleGauges(std::function<void()> callback = {});
  // The job dropdown's value changed (the gauge dropdown's value is filters.GaugesDropdown).
  void UpdateJobsDropdown();

  static std::string PrimerySecondaryRankToString(e_PrimarySecondaryRank rank);

  // How many ranking requests this panel sent (for the debounce's tests and benches).
  int rankingRequestsSent = 0;
  int reloadsDone = 0;

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  engine::FrameTask RequestGaugesDelay();
  engine::FrameTask JobsTask();
  void SyncSelection();
  DataHandler* Handler() const;

  engine::TaskHandle c;
  engine::Connection refreshConnection;
  std::shared_ptr<PlayerDetails> currentPlayer;
  std::shared_ptr<Team> currentTeam;
  std::shared_ptr<Unit> currentUnit;
  std::shared_ptr<Center> currentCenter;
};
