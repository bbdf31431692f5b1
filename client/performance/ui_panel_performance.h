#pragma once
// The performance page: all gauges of a focused entity, or the ranking of one gauge, over a
// chosen period, filtered by job.
//
// Rules:
// - A change only asks for a request (RequestSoon): it leaves 0.2 s after the last change of
//   a burst, never while the ranking-filters request runs (RankingScheduler), so a burst of
//   changes sends one ranking request.
// - The next page is asked only in the ranking view, while no ranking request runs, when the
//   last answer names one.
// - Reload follows the data refresh while the panel is active, once: the subscription made
//   on activation is removed on deactivation.
// - Each answer is drawn by PopulateGaugeResult (when the line templates are configured).
// - Focusing an entity other than the user shows "Cible : " and the quit-focus button. The
//   all-gauges view shows what the focus names: coming back from a ranking with another
//   entity in focus it opens on that entity (a player at the player's own level).
// - Opening the search popup subscribes SelectID once, whatever the number of openings.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/core/date_time.h"
#include "client/data/avatar.h"
#include "client/data/data_handler.h"
#include "client/performance/job_gauge_filters.h"
#include "client/performance/page.h"
#include "client/performance/performance_enums.h"
#include "client/performance/ranking_query.h"
#include "client/performance/ranking_scheduler.h"
#include "client/shell/data_refresh.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/resources.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/item_culling.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/transform.h"

class ui_SearchPopup;
class ui_PerformanceInformations;
class ui_PanelSelectionID;
class ui_PopupProfile;
class PerformanceAnalytics;
class AvatarManager;

class ui_PanelPerformance : public engine::Component {
  ENGINE_COMPONENT(ui_PanelPerformance)
 public:
  static constexpr double RequestDelay = RankingScheduler::Delay;

  // Configured.
  engine::Ref<DataRefresh> dataRefresh;
  engine::Ref<AvatarManager> avatarManager;  // its "avatar loaded" notice reaches UpdateAvatar
  // ---- configured widgets (all optional: the request flow runs without them) ----
  engine::Ref<engine::ui::Button> buttonQuitFocus;
  engine::Ref<engine::ui::Text> textFocus;
  engine::Ref<engine::SceneObject> ButtonClose;
  engine::Ref<engine::ui::Text> MainTitle;
  engine::Ref<engine::ui::Dropdown> EntityDropdown;
  engine::Ref<engine::ui::Dropdown> ScopeDropdown;
  engine::Ref<engine::ui::Dropdown> EntityRankingDropdown;
  engine::Ref<engine::ui::Dropdown> PeriodicityRankingDropdown;
  engine::Ref<engine::ui::Dropdown> DateDropdown;
  engine::Ref<engine::ui::Dropdown> ValueDropdown;
  engine::Ref<engine::ui::Dropdown> jobsDropdownView;    // shows filters.JobsDropdown
  engine::Ref<engine::ui::Dropdown> gaugesDropdownView;  // shows filters.GaugesDropdown
  engine::Template GaugeLineTemplate;
  engine::Template PlayerLineTemplate;
  engine::Template LineNoGaugeTemplate;
  engine::Ref<engine::SceneObject> ContentLineParent;
  engine::Ref<engine::ui::ItemCulling> scrollOcclusion;
  engine::Ref<engine::ui::Button> SearchButton;
  engine::Ref<ui_SearchPopup> searchPopup;
  engine::Ref<ui_PerformanceInformations> performanceInformations;
  engine::Ref<ui_PanelSelectionID> panelSelectionID;
  engine::Ref<ui_PopupProfile> popupProfile;
  engine::Ref<PerformanceAnalytics> performanceAnalytic;
  engine::Ref<engine::ui::Transform> RankingDropdownContainer;
  engine::Ref<engine::ui::Transform> RankingDropdownChevron;
  // The ranking view's level chips, indexed by level number (player 0 .. national 4):
  // ScopeEntityToggles[i] makes level i the scope, ExtendedLineToggles[b] ranks lines of
  // level b. The panel decides which are shown and usable (the player scope never is in the
  // ranking view; line levels finer than the user's role are shown, usable below the scope);
  // each late frame it switches on, silently, the chips of the current scope and aggregation.
  // Their clicks are wired by the scene (UpdateScopeEntity, UpdateAggregateBy).
  std::vector<engine::Ref<engine::ui::Toggle>> ScopeEntityToggles;
  std::vector<engine::Ref<engine::ui::Toggle>> ExtendedLineToggles;

  // ---- state ----
  e_DisplayMode DisplayMode() const { return query.displayMode; }
  void SetDisplayMode(e_DisplayMode mode);
  e_ScopeEntity ScopeEntity() const { return query.scopeEntity; }
  // The ranking request: asked for (it leaves after the debounce), and what is running.
  void RequestSoon();
  bool Busy() const { return scheduler.Busy(); }
  bool requestGauges() const { return scheduler.Wanted(); }
  bool isRequestingGauges() const { return scheduler.FiltersRunning(); }
  bool canAskNewPage() const { return !scheduler.RankingRunning(); }
  std::shared_ptr<Page> lastPage;
  std::shared_ptr<Gauge> gauge;
  bool isSecondRank = false;
  e_Periodicity scopePeriodicity = e_Periodicity::None;
  DateTime today;
  DateTime currentDate;
  JobGaugeFilters filters;
  RankingQueryState query;  // the parts of the state the request keys are built from

  // ---- entry points ----
  void UpdateDisplayMode(int mode) { SetDisplayMode(static_cast<e_DisplayMode>(mode)); }
  void UpdateScopeEntity(e_ScopeEntity level);
  void UpdateScopeEntity(int level) { UpdateScopeEntity(static_cast<e_ScopeEntity>(level)); }
  void UpdateAggregateBy(e_ScopeEntity level);
  void UpdateAggregateBy(int level) { UpdateAggregateBy(static_cast<e_ScopeEntity>(level)); }
  void UpdateScopePeriodicity(e_Periodicity p);
  void UpdateScopePeriodicity(int p) { UpdateScopePeriodicity(static_cast<e_Periodicity>(p)); }
  // The periodicity list's choice, from today.
  void UpdateScopePeriodicity();
  void EditScopePeriodicity(int _increaseDecrease);
  void OnDateDropdownUpdate(int dateDropdownValue);
  void OnDateDropdownUpdate();  // reads DateDropdown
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

  // ---- focus, setup and display ----
  // Focus an entity from a ranking line or the search popup (the name is not used).
  void SelectID(int64_t _id, e_ScopeEntity _scopeEntity, const std::string& _name);
  // Focus an entity from the selection list; the level itself is not changed.
  void SelectID(int _id, e_ScopeEntity _scopeEntity);
  void QuitFocus();
  // From the home panel: open the panel on that scope, period and (optionally) gauge and job.
  void Setup(e_ScopeEntity _scope, e_Periodicity _periodicity, int _offsetDate, e_ScopeEntity _aggregateBy,
             std::shared_ptr<Gauge> _gauge, std::shared_ptr<Job> _job);
  void PopulateGaugeResult(const std::vector<Result>& _listGauge, const std::optional<Result>& Me,
                           e_Periodicity _currentPeriodicity, bool _addMode);
  void UpdatePerformanceTitleInfos();
  // The avatar subsystem's "avatar loaded" notice: the information block shows the new
  // thumbnail only while the panel looks at the user themself.
  void UpdateAvatar(const Avatar& avatar);
  void ToggleRankingDropdown();
  void DisplayPanelSelectionID();
  void DisplayPanelSelectionGaugeID();
  // The scene's controls.
  void UpdateEntityDropdown();
  void UpdateAggregateByFromDropdown(int value);
  // Reads PeriodicityRankingDropdown (its choice: the period counts back from today when
  // resetCurrentDate).
  void UpdatePeriodicityDropdown(bool resetCurrentDate);
  void UpdateGaugesDropdown();
  // The gauge-line click: the ranking view of that gauge.
  void OpenGaugeRanking(std::shared_ptr<Gauge> g);

  std::vector<engine::Ref<engine::SceneObject>> InstantiatedLines;
  float maxGaugeValue = 0;
  bool isRankingDropdownOpen = false;
  float defaultToggleMaskHeight = 0;
  int currentRole = 1;
  bool IsFocusedOnUser() const;
  // A change waits for its request, or a request for its answer.
  bool RequestPending() const { return Busy(); }

  // How many ranking requests this panel sent (for the debounce's tests and benches).
  int rankingRequestsSent = 0;
  int reloadsDone = 0;
  int pagesShown = 0;  // answers drawn

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnStart() override;
  void OnLateFrame() override;

 private:
  // Draws the mode just stored; `switched` when it differs from the one before.
  void ShowDisplayMode(bool switched);
  void ShowFocus();
  // Another entity than the user is in focus ("Cible : ").
  bool FocusedOnOther() const { return !currentPlayer || !IsFocusedOnUser(); }
  void DestroyLines();
  void TrimEntityLists();
  void ShowSelectedGaugeTitle();
  void SyncDropdownViews();
  void SetDateDropdownOptions();
  engine::SceneObject* AddLine(const engine::Template& t, const std::string& name);
  engine::FrameTask AfterFrames(int frameAmount, std::function<void()> callback);
  engine::tween::Tween rankingTween, chevronTween;
  engine::ScopedConnection searchSelection;
  int dateOffset = 0;  // periods back from today: the date list's position
  e_Periodicity shownDatePeriodicity = e_Periodicity::None;
  engine::FrameTask JobsTask();
  void SyncSelection();
  DataHandler* Handler() const;

  RankingScheduler scheduler;
  engine::ScopedConnection refreshConnection;
  engine::ScopedConnection avatarConnection;
  std::shared_ptr<PlayerDetails> currentPlayer;
  std::shared_ptr<Team> currentTeam;
  std::shared_ptr<Unit> currentUnit;
  std::shared_ptr<Center> currentCenter;
};
