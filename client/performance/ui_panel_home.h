#pragma once
// The home page: who the user is, the month shown, and three blocks for one gauge chosen
// in a dropdown: the user's placement, the user's rank lines and (for managers) their
// entity's rank lines. Its buttons open the performance page already set to that month.
//
// Rules:
// - The month search starts at yesterday's month and goes back one month per empty answer,
//   at most maxMonhsBefore times (-1: no limit); the boss never goes back.
// - The spinner is raised once per SetupData and once per UpdateGauges and lowered once
//   each completes, also when the role rules skip every entity line.
// - The placement answer is cached (personalGauges) and reused for later gauge choices.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/core/date_time.h"
#include "client/data/data_handler.h"
#include "client/performance/home_ranking_queries.h"
#include "client/performance/page.h"
#include "client/performance/result.h"
#include "client/performance/ui_line_gauge.h"
#include "engine/scene/component.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/text.h"

class ui_PanelPerformance;

class ui_PanelHome : public engine::Component {
  ENGINE_COMPONENT(ui_PanelHome)
 public:
  engine::Ref<ui_PanelPerformance> panelPerformance;
  engine::Ref<engine::ui::Text> LabelNameFull, LabelPseudo, LabelPreUnity, LabelUnity, LabelPreActivity,
      LabelActivity, LabelPreCenter, LabelCenter, LabelPreTeam, LabelTeam, LabelDateDay, LabelDateMonthYear,
      LabelChildren;
  engine::Ref<engine::SceneObject> PanelDisconnected;
  engine::Ref<ui_LineGaugeRanking> PlacementGauge;
  std::vector<engine::Ref<ui_LineRankingSoft>> PersonalRankingGauges;
  std::vector<engine::Ref<ui_LineRankingSoft>> TeamRankingGauges;
  engine::Ref<engine::SceneObject> LineNoGauge;
  engine::Ref<engine::ui::Dropdown> DropdownSelector;
  engine::Ref<engine::SceneObject> PopupEditProfile;
  engine::Ref<engine::SceneObject> personalGaugesRankingContainer;
  engine::Ref<engine::SceneObject> teamGaugesRankingContainer;
  int maxMonhsBefore = 6;
  // Opens the performance page (the lead's scene shows page 2); optional.
  std::function<void()> showPerformancePage;

  void SetupData();
  void SetupDropdown();
  void UpdateGauges();
  void UpdateLabels();
  void UpdatePersonalPlacementGauge(std::function<void()> callback);
  void UpdatePersonalRanking(std::function<void()> callback);
  void UpdateTeamRanking(std::function<void()> callback);
  void DisplayProfileEdition(bool _OnOff);
  void DisplayPopupDisconnect();
  void RequestMainPerformancePanel();
  void RequestPersonalRankingPerformancePanel();
  void RequestTeamRankingPersonalPanel();

  // ---- state ----
  DateTime currentDate;
  std::vector<int64_t> playerGaugesId, teamGaugesId, unionGaugesId;
  std::vector<Result> personalGauges;
  int _monthBefore = 0;
  int setupRuns = 0;  // how many month set-ups ran (for tests)
  int64_t SelectedGauge() const;
  HomeUser User() const;

 protected:
  void OnActivate() override;
  void OnStart() override;

 private:
  void SendRanking(const engine::net::FieldList& fields, std::function<void(std::shared_ptr<Page>)> done);
  void ShowPlacement();
  void RankLines(std::vector<engine::Ref<ui_LineRankingSoft>>& lines, engine::Ref<engine::SceneObject> container,
                 bool team, std::function<void()> callback);
  engine::FrameTask LayoutRefresh();
  PeriodBounds bounds;
};
