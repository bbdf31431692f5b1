// The display side of the performance page: lines, titles, focus, dropdown mirrors,
// selection, setup from the home panel.
#include <algorithm>
#include <cmath>

#include "client/core/date_time_ex.h"
#include "client/performance/gauge_text_format.h"
#include "client/performance/performance_analytics.h"
#include "client/performance/performance_periods.h"
#include "client/performance/scope_levels.h"
#include "client/performance/ui_line_gauge.h"
#include "client/performance/ui_line_player.h"
#include "client/performance/ui_panel_performance.h"
#include "client/performance/profile_names.h"
#include "engine/ui/rich_text.h"
#include "client/performance/ui_panel_selection_id.h"
#include "client/performance/ui_search_popup.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/string_concat_localize.h"
#include "engine/scene/loop.h"
#include "engine/ui/layout/layout_rebuilder.h"
#include "engine/ui/ui_tweens.h"

namespace {

// "Equipe 5" -> "5" (only when the name begins with the word, as a whole word), shown as
// written: a team's name is its leader's words.
std::string StripLeading(const std::string& name, const std::string& word) {
  // The word is stripped from the raw name and the rest escaped afterwards, so markup characters
  // typed in a name are displayed and not interpreted.
  return engine::ui::EscapeRichText(ProfileNames::StripLevelWord(name, word));
}

std::string OwnerName(const PlayerShort& o) { return o.User.FirstName + " " + o.User.LastName; }
// An owner id of 0 counts as no owner, whereas the focused entities themselves are accepted from
// id 0 upwards.
bool HasOwner(const PlayerShort& o) { return o.Id > 0; }

// The value is set without notice, so refilling a list does not fire its change handler and start
// another request. A list with a single option is locked, as there is nothing to choose.
void SetOptions(engine::ui::Dropdown* d, const std::vector<std::string>& options, int value) {
  if (!d) return;
  d->ClearOptions();
  d->AddOptions(options);
  d->SetValueWithoutNotify(value);
  d->SetInteractable(options.size() > 1);
}

// A missing dropdown gives an empty list. SyncDropdownViews compares the result with the wanted
// texts and refills a list only when they differ.
std::vector<std::string> OptionTexts(const engine::ui::Dropdown* d) {
  std::vector<std::string> out;
  if (d)
    for (auto& o : d->options) out.push_back(o.text);
  return out;
}

}  // namespace

// Compares ids, not pointers, because the profile may be loaded as a separate object. It is false
// while the user's profile is unavailable, and the page then behaves as if another entity were in
// focus.
bool ui_PanelPerformance::IsFocusedOnUser() const {
  DataHandler* data = Handler();
  auto me = data ? data->LoadMe() : nullptr;
  return currentPlayer && me && currentPlayer->Id == me->Id;
}

engine::FrameTask ui_PanelPerformance::AfterFrames(int n, std::function<void()> callback) {
  const RankingScheduler::Step step = scheduler.BeginStep();  // what it calls asks for a request
  for (int i = 0; i < n; ++i) co_await engine::EndOfFrame();
  if (callback) callback();
}

// ---- focus ----

void ui_PanelPerformance::ShowFocus() {
  // With the user in focus only the widgets change. The scope is left alone here, so callers that
  // need another one set it themselves.
  if (!FocusedOnOther()) {
    if (EntityDropdown) EntityDropdown->Owner()->SetActive(query.displayMode == e_DisplayMode::GroupGauge);
    if (buttonQuitFocus) buttonQuitFocus->Owner()->SetActive(false);
    if (textFocus) textFocus->SetText("");
    return;
  }
  if (EntityDropdown) EntityDropdown->Owner()->SetActive(false);
  std::string name;
  // A copy, because the default case below turns a level without a focusable entity into national
  // before it is applied.
  e_ScopeEntity level = query.scopeEntity;
  switch (level) {
    case e_ScopeEntity::player:
      if (currentPlayer) name = currentPlayer->LoadFullName();
      break;
    case e_ScopeEntity::team:
      if (currentTeam) name = currentTeam->Name;
      break;
    case e_ScopeEntity::unit:
      if (currentUnit) name = currentUnit->Name;
      break;
    case e_ScopeEntity::center:
      if (currentCenter) name = currentCenter->Name;
      break;
    default:
      level = e_ScopeEntity::national;
      break;
  }
  if (textFocus) textFocus->SetText("Cible : " + name);
  // Needed even when the level is unchanged: the focused entities have just been replaced, and
  // this call takes filterValue from the new ones.
  UpdateScopeEntity(level);
  if (buttonQuitFocus) buttonQuitFocus->Owner()->SetActive(true);
}

// Gives the focus back to the user. From the ranking view it also returns to the all-gauges view.
void ui_PanelPerformance::QuitFocus() {
  DataHandler* data = Handler();
  if (!data) return;
  const e_ScopeEntity own = ScopeLevels::OwnLevel(query.userRole);
  if (query.displayMode == e_DisplayMode::Gauge) {
    UpdateScopeEntity(e_ScopeEntity::team);
    // The mode is written directly, without SetDisplayMode, so that ShowDisplayMode can be told
    // false although the view changes. The other entity is still in focus at this point.
    query.displayMode = e_DisplayMode::GroupGauge;
    ShowDisplayMode(false);
  } else {
    UpdateScopeEntity(own);
  }
  ChangeFocus(data->LoadMe(), data->LoadTeamMe(), data->LoadUnitMe(), data->LoadCenterMe());
  // This must follow ChangeFocus. With the user in focus ShowFocus does not touch the scope, so
  // without this call filterValue would still hold an id taken from the former focus.
  UpdateScopeEntity(own);
}

// Moves the scope to the level picked, then the focus to the entity. The order matters, because
// ShowFocus uses the scope to choose which entity's name and id to take. Parents are found from
// the entity upwards, and levels below it are cleared.
void ui_PanelPerformance::SelectID(int64_t id, e_ScopeEntity level, const std::string&) {
  DataHandler* data = Handler();
  if (!data) return;
  // Kept for the failure path of the player load, which has to undo the scope change made below.
  const e_ScopeEntity previousScope = query.scopeEntity;
  bool playerPath = level == e_ScopeEntity::player;
  if (level != query.scopeEntity) {
    if (query.displayMode == e_DisplayMode::Gauge && level == e_ScopeEntity::player) {
      UpdateScopeEntity(e_ScopeEntity::player);
    } else {
      UpdateScopeEntity(level);
    }
  }
  // Written after UpdateScopeEntity, which would otherwise replace it with the id of the entity
  // focused until now.
  query.filterValue = id;
  if (!playerPath) {
    if (level == e_ScopeEntity::team) {
      // A team that cannot be found gives a null unit, and a null unit gives a null center, so the
      // focus can end up with no entity at all.
      auto team = data->LoadTeamById(id, std::nullopt);
      auto unit = team ? team->LoadUnit() : nullptr;
      ChangeFocus(nullptr, team, unit, unit ? unit->LoadCenter() : nullptr);
    } else if (level == e_ScopeEntity::unit) {
      auto unit = data->LoadUnitById(id, std::nullopt);
      ChangeFocus(nullptr, nullptr, unit, unit ? unit->LoadCenter() : nullptr);
    } else if (level == e_ScopeEntity::center) {
      ChangeFocus(nullptr, nullptr, nullptr, data->LoadCenterById(id, std::nullopt));
    } else {
      return;
    }
    RequestSoon();
    return;
  }
  auto me = data->LoadMe();
  const bool rankingView = query.displayMode == e_DisplayMode::Gauge;
  if (me && me->Id == id) {
    ChangeFocus(me, data->LoadTeamMe(), data->LoadUnitMe(), data->LoadCenterMe());
    // A player cannot be the scope of a ranking, so the ranking is that of the player's team while
    // the player stays in focus. The same rule is applied below once another player's details
    // arrive.
    if (rankingView) UpdateScopeEntity(e_ScopeEntity::team);
    return;
  }
  LoadingSpinHandler::Step(+1);
  engine::Ref<ui_PanelPerformance> self(this);
  // The callback holds the step through a shared pointer, so the step lasts as long as the
  // callback and spans the whole load.
  auto step = std::make_shared<RankingScheduler::Step>(scheduler.BeginStep());
  data->LoadPlayerDetailsById(id, [self, rankingView, previousScope, step](std::shared_ptr<PlayerDetails> player) {
    LoadingSpinHandler::Step(-1);
    if (!self) return;
    if (!player) {  // the focus stays as it was, and so does what is ranked
      // The focused entities were not touched, so setting the former scope again also brings
      // filterValue back to the right id.
      self->UpdateScopeEntity(previousScope);
      return;
    }
    self->ChangeFocus(player, player->LoadTeam(), player->LoadUnit(), player->LoadCenter());
    if (rankingView) self->UpdateScopeEntity(e_ScopeEntity::team);
    self->RequestSoon();
  });
}

// The id is written to filterValue at once, before the player's details are known. The scope stays
// as it was, so a failed load only has to apply the same scope again to restore the filter.
void ui_PanelPerformance::SelectID(int id, e_ScopeEntity level) {
  DataHandler* data = Handler();
  if (!data) return;
  query.filterValue = id;
  if (level == e_ScopeEntity::player) {
    auto me = data->LoadMe();
    if (me && me->Id == id) {
      ChangeFocus(me, data->LoadTeamMe(), data->LoadUnitMe(), data->LoadCenterMe());
      return;
    }
    LoadingSpinHandler::Step(+1);
    engine::Ref<ui_PanelPerformance> self(this);
    const e_ScopeEntity scope = query.scopeEntity;
    auto step = std::make_shared<RankingScheduler::Step>(scheduler.BeginStep());
    data->LoadPlayerDetailsById(id, [self, scope, step](std::shared_ptr<PlayerDetails> player) {
      LoadingSpinHandler::Step(-1);
      if (!self) return;
      if (!player) {
        self->UpdateScopeEntity(scope);  // back to the focused entity's id
        return;
      }
      self->ChangeFocus(player, player->LoadTeam(), player->LoadUnit(), player->LoadCenter());
      self->RequestSoon();
    });
    return;
  }
  const e_ScopeEntity kept = query.scopeEntity;
  SelectID(static_cast<int64_t>(id), level, "");
  // The longer overload may have moved the scope to the picked level. Restoring it also recomputes
  // filterValue from the new focus: with a unit scope and a team picked, the filter ends on that
  // team's unit if it was found.
  if (kept != query.scopeEntity) UpdateScopeEntity(kept);
}

// ---- setup from the home panel ----

// The view that opens decides the scope: the ranking of a gauge is national, the all-gauges
// view is the user's own level. The aggregation asked for holds in the ranking view.
void ui_PanelPerformance::Setup(e_ScopeEntity, e_Periodicity periodicity, int offsetDate, e_ScopeEntity aggr,
                                std::shared_ptr<Gauge> g, std::shared_ptr<Job> job) {
  // SetDisplayMode below reaches UpdateScopeEntity, which carries this value over in the ranking
  // view and replaces it with player in the all-gauges view.
  query.aggregateBy = ToString(aggr);
  scopePeriodicity = periodicity;
  // Here a positive offset counts back: 1 with Month is the month before today's.
  // EditScopePeriodicity takes the opposite sign, hence the minus.
  currentDate = PerformancePeriods::Offset(today, periodicity, -offsetDate);
  dateOffset = offsetDate;
  // The dates are filled in here and not through UpdateScopePeriodicity, which would send a
  // filters request of its own, without the callback below.
  if (const auto b = PerformancePeriods::Compute(periodicity, currentDate, engine::locale::Culture::FrFr())) {
    query.datePrev = DateTimeEx::FormatDateTime(b->datePrev);
    query.dateStart = DateTimeEx::FormatDateTime(b->dateStart);
    query.dateEnd = DateTimeEx::FormatDateTime(b->dateEnd);
  }
  engine::Ref<ui_PanelPerformance> self(this);
  // The view is switched only from this callback, so a filters request that fails leaves the
  // current view open.
  UpdateAvaibleGauges([self, g, job] {
    if (!self) return;
    if (g) {
      self->gauge = g;
      self->SetDisplayMode(e_DisplayMode::Gauge);
    } else {
      self->SetDisplayMode(e_DisplayMode::GroupGauge);
    }
    if (job) {
      const int pos = self->filters.PositionOfJob(job->Id);
      // A job missing from the new list falls back to the first entry.
      self->filters.JobsDropdown.value = std::max(0, pos);
    }
    if (g) {
      const int64_t id = g->Id;
      // After the jobs step has rebuilt the gauge list.
      self->StartTask(self->AfterFrames(4, [self, id] {
        // JobsTask rebuilds the gauge list after three ends of frame, so the fourth finds it
        // ready. Selecting earlier would look the gauge up in the old list. A gauge the new list
        // does not hold is not selected.
        if (self && self->filters.PositionOfGauge(id) >= 0) self->SelectGaugeID(static_cast<int>(id));
      }));
    }
    self->RequestSoon();
  });
}

// ---- display mode ----

void ui_PanelPerformance::ShowDisplayMode(bool switched) {
  // The two views use different line templates, so the old lines go at once and the next answer
  // brings the new ones.
  DestroyLines();
  const bool ranking = query.displayMode == e_DisplayMode::Gauge;
  if (ranking) {
    isSecondRank = false;
    // Any level but the player's can be the scope of a ranking.
    for (size_t i = 0; i < ScopeEntityToggles.size(); ++i) {
      if (!ScopeEntityToggles[i]) continue;
      ScopeEntityToggles[i]->SetInteractable(i != 0);
      if (i != 0) ScopeEntityToggles[i]->Owner()->SetActive(true);
    }
    // Relies on query.displayMode being stored already, since the line chips are prepared only in
    // the ranking view. Every opening, a reload included, starts at national, and UpdateRank then
    // goes back to the gauge's primary rank.
    UpdateScopeEntity(e_ScopeEntity::national);
    UpdateRank();
  } else {
    // Back from a ranking, the view shows the entity in focus.
    UpdateScopeEntity(ScopeLevels::AllGaugesLevel(switched, FocusedOnOther(), query.scopeEntity, currentRole,
                                                  currentPlayer != nullptr, query.userRole));
  }
  // The entity list offers the user's own levels, so it stays hidden while another entity is in
  // focus.
  if (EntityDropdown) EntityDropdown->Owner()->SetActive(!ranking && !FocusedOnOther());
  if (ScopeDropdown) ScopeDropdown->Owner()->SetActive(ranking);
  if (EntityRankingDropdown) EntityRankingDropdown->Owner()->SetActive(ranking);
  if (ValueDropdown) ValueDropdown->Owner()->SetActive(ranking);
  if (ButtonClose) ButtonClose->SetActive(ranking);
  if (MainTitle) {
    if (ranking) {
      // A title without a name is set first, because ShowSelectedGaugeTitle leaves the text alone
      // when it finds no gauge.
      MainTitle->SetText("<sprite=13>");
      ShowSelectedGaugeTitle();
      MainTitle->alignment = engine::ui::TextAnchor::MiddleCenter;
    } else {
      MainTitle->SetText("<sprite=13>Performance");
      MainTitle->alignment = engine::ui::TextAnchor::MiddleLeft;
    }
  }
  if (!ranking) TrimEntityLists();
  if (isRankingDropdownOpen && RankingDropdownContainer && RankingDropdownContainer->ChildTransform(0)) {
    // The controls shown or hidden above can change the height of the content, so an open block is
    // fitted again at once, without the tween.
    const float h = RankingDropdownContainer->ChildTransform(0)->Size().y;
    RankingDropdownContainer->SetSizeWithCurrentAnchors(engine::ui::Transform::Axis::Vertical, h);
  }
}

// Both level lists keep their last R options (R = the user's role number), so a team leader
// sees "Équipe", "Conseiller" and position v means level index v - R + 5.
void ui_PanelPerformance::TrimEntityLists() {
  const int keep = ScopeLevels::ListLength(query.userRole);
  for (engine::ui::Dropdown* d : {EntityDropdown.Get(), EntityRankingDropdown.Get()}) {
    if (!d || static_cast<int>(d->options.size()) <= keep) continue;
    // A list of five options with keep at 2 loses the first three. The next run finds two and
    // skips the list, so the method can be called on each return to the all-gauges view.
    d->options.erase(d->options.begin(), d->options.end() - keep);
    d->SetValueWithoutNotify(std::clamp(ScopeLevels::ListPosition(query.scopeEntity, query.userRole), 0, keep - 1));
    d->RefreshShownValue();
  }
  if (EntityDropdown) EntityDropdown->SetInteractable(EntityDropdown->options.size() > 1);
  // This list only displays the aggregation; SyncDropdownViews keeps its position up to date.
  if (EntityRankingDropdown) EntityRankingDropdown->SetInteractable(false);
}

// Lines are destroyed immediately, so old ones do not stand beside those added in the same frame.
// The list is emptied even when no loop is running.
void ui_PanelPerformance::DestroyLines() {
  engine::Loop* loop = engine::Loop::Current();
  for (auto& line : InstantiatedLines)
    if (line && loop) loop->DestroyNow(line.Get());
  InstantiatedLines.clear();
}

// Returns null when the template or the parent is not configured, so callers test the result. Each
// line is recorded in InstantiatedLines; one that is not would survive DestroyLines.
engine::SceneObject* ui_PanelPerformance::AddLine(const engine::Template& t, const std::string& name) {
  if (!t.build || !ContentLineParent) return nullptr;
  engine::SceneObject* line = engine::Instantiate(t, ContentLineParent.Get());
  if (!line) return nullptr;
  line->SetName(name);
  InstantiatedLines.emplace_back(line);
  return line;
}

void ui_PanelPerformance::PopulateGaugeResult(const std::vector<Result>& list, const std::optional<Result>& me,
                                              e_Periodicity periodicity, bool addMode) {
  if (!ContentLineParent) return;
  if (!addMode) {
    DestroyLines();
    // In the ranking view the figure computed below takes the place of this value.
    if (!list.empty()) maxGaugeValue = std::trunc(static_cast<float>(list.front().Value));
  }
  if (list.empty()) {
    // An empty next page leaves the lines already shown. The "no gauge" line appears only when
    // there is nothing else on the page.
    if (!InstantiatedLines.empty()) return;
    AddLine(LineNoGaugeTemplate, "LineNoGauge");
    return;
  }
  DataHandler* data = Handler();
  if (query.displayMode == e_DisplayMode::Gauge) {
    const Result& first = list.front();
    // The gauge comes from the answer and not from the gauge member, so the scale fits the lines
    // received even if the choice has changed since.
    auto g = data ? data->LoadGaugeById(first.GaugeId) : nullptr;
    // Without a figure for the first line (its gauge is unknown, its red objective is 0) the
    // bars have no scale; the lines are shown all the same.
    const auto figure = GaugeTextFormat::PlayerFigure(first, g.get(), query.rank);
    // A first page without a figure sets the scale to 0, while a next page without one keeps the
    // scale in use.
    if (!addMode || figure) maxGaugeValue = figure.value_or(0.f);
    // The user's own line comes before the others and is marked gold. A next page does not add it
    // again.
    if (me && !addMode) {
      if (auto* line = AddLine(PlayerLineTemplate, "Gauge Me"))
        if (auto* lp = line->GetComponent<ui_LinePlayer>()) {
          lp->IsGold = true;
          lp->UpdateAll(*me, maxGaugeValue, query.rank, query.aggregateBy, popupProfile);
        }
    }
    for (const Result& r : list)
      if (auto* line = AddLine(PlayerLineTemplate, "Gauge " + std::to_string(r.Rank)))
        if (auto* lp = line->GetComponent<ui_LinePlayer>())
          lp->UpdateAll(r, maxGaugeValue, query.rank, query.aggregateBy, popupProfile);
  } else {
    int color = 0;
    for (const Result& r : list) {
      engine::SceneObject* line = AddLine(GaugeLineTemplate, "Gauge " + std::to_string(r.GaugeId));
      const e_GaugeColor c = static_cast<e_GaugeColor>(color);
      // The colour moves on before the checks below, so a line that could not be built still uses
      // up its turn. The colours run 0, 1, 2, 0, and the fourth gauge has the first one's colour.
      color = (color + 1) % 3;
      if (!line) continue;
      auto* lg = line->GetComponent<ui_LineGauge>();
      if (!lg) continue;
      lg->UpdateAll(r, data ? data->LoadGaugeById(r.GaugeId) : nullptr, c, periodicity, query.scopeEntity);
      if (lg->GaugeButton) {
        lg->GaugeButton->onClick.RemoveAllListeners();
        engine::Ref<ui_PanelPerformance> self(this);
        engine::Ref<ui_LineGauge> lineRef(lg);
        // The gauge is read at the click, not stored here. Both references are tested then,
        // because a new answer may have destroyed the line.
        lg->GaugeButton->onClick.AddListener([self, lineRef] {
          if (self && lineRef) self->OpenGaugeRanking(lineRef->GetGauge());
        });
      }
    }
  }
  // The culling has to take in the new set of lines, so it is started again after each page that
  // brought some.
  if (scrollOcclusion) scrollOcclusion->Init();
}

// Takes the gauge by value: SetDisplayMode destroys the clicked line, and this copy does not
// depend on it. The gauge member is set before the switch because the rank and the title are read
// from it.
void ui_PanelPerformance::OpenGaugeRanking(std::shared_ptr<Gauge> g) {
  if (!g) return;
  if (performanceAnalytic) performanceAnalytic->TriggerAnalyticEvent();
  gauge = std::move(g);
  // A gauge the period's list does not offer (it ended during the period) is still the one
  // ranked: no stale choice of the list stands in for it.
  filters.GaugesDropdown.value = filters.PositionOfGauge(gauge->Id);
  SetDisplayMode(e_DisplayMode::Gauge);
  // One frame after the switch the ranking is set to list players, whatever aggregation
  // UpdateScopeEntity carried over.
  StartTask(AfterFrames(1, [this] {
    query.aggregateBy = "player";
    UpdateAggregateBy(e_ScopeEntity::player);
  }));
}

// ---- information block ----

void ui_PanelPerformance::UpdateAvatar(const Avatar& avatar) {
  DataHandler* data = Handler();
  auto me = data ? data->LoadMe() : nullptr;
  // The scope alone is not enough, since a player scope may show someone other than the user; the
  // id in filterValue tells them apart.
  if (!me || query.scopeEntity != e_ScopeEntity::player || query.filterValue != me->Id) return;
  if (performanceInformations) performanceInformations->UpdateAvatar(avatar.Thumbnail);
}

void ui_PanelPerformance::UpdatePerformanceTitleInfos() {
  DataHandler* data = Handler();
  if (SearchButton) {
    SearchButton->Owner()->SetActive(true);
    // This method runs at every ranking request, so without the removal the button would gain one
    // more listener each time.
    SearchButton->onClick.RemoveAllListeners();
    engine::Ref<ui_PanelPerformance> self(this);
    SearchButton->onClick.AddListener([self] {
      if (!self || !self->searchPopup) return;
      ui_SearchPopup* popup = self->searchPopup.Get();
      popup->Owner()->SetActive(true);
      const e_ScopeEntity own = ScopeLevels::OwnLevel(self->query.userRole);
      popup->Initialize(own, false, -1, own);
      // One subscription however often the popup is opened: one pick focuses once.
      self->searchSelection = popup->onResultSelected.Connect(
          [self](int64_t id, e_ScopeEntity level, const std::string& name) {
            if (self) self->SelectID(id, level, name);
          });
    });
  }
  // The search button is wired before this test, so it works even when no information block is
  // configured.
  if (!performanceInformations || !data) return;
  std::string full, second, team, unit, center, image;
  int64_t playerId = -1;
  // The French labels ("Équipe :") carry no place for the value: it follows them.
  auto loc = [](const char* key, const std::string& v) {
    const std::string label = StringConcatLocalize::Localize(key, v);
    // With an empty value, find returns 0 and the label comes back alone, without a trailing
    // space.
    return label.find(v) != std::string::npos ? label : label + " " + v;
  };
  switch (query.scopeEntity) {
    case e_ScopeEntity::player:
      if (currentPlayer && currentPlayer->Id >= 0) {
        full = currentPlayer->LoadFullName();
        auto job = data->LoadJobById(currentPlayer->Job);
        second = loc("PROFIL/ACTIVITY:", job ? job->Name : "") + " " + currentPlayer->Tag.value_or("");
        // The parents are loaded from the player and not read from currentTeam and the others, so
        // the lines shown belong to this player.
        auto t = currentPlayer->LoadTeam();
        auto u = currentPlayer->LoadUnit();
        auto c = currentPlayer->LoadCenter();
        team = loc("PROFIL/TEAM:", t ? StripLeading(t->Name, "Equipe") : "");
        unit = loc("PROFIL/UNITY:", u ? StripLeading(u->Name, "Unité") : "");
        center = loc("PROFIL/CENTER:", c ? StripLeading(c->Name, "Centre") : "");
        image = currentPlayer->Avatar.Thumbnail;
        playerId = currentPlayer->Id;
      } else {
        full = "Aucun conseiller selectionné";
      }
      break;
    case e_ScopeEntity::team:
      if (currentTeam && currentTeam->Id >= 0) {
        full = StripLeading(currentTeam->Name, "Equipe");
        if (HasOwner(currentTeam->Owner)) second = "Manager : " + OwnerName(currentTeam->Owner);
        if (currentUnit) unit = loc("PROFIL/UNITY:", StripLeading(currentUnit->Name, "Unité"));
        if (currentCenter) center = loc("PROFIL/CENTER:", StripLeading(currentCenter->Name, "Centre"));
        // The team's own icon comes first, and its owner's avatar is used only when there is none.
        image = !currentTeam->Icon.empty() ? currentTeam->Icon : currentTeam->Owner.AvatarThumbnail;
        playerId = HasOwner(currentTeam->Owner) ? currentTeam->Owner.Id : -1;
      } else {
        full = "Aucune équipe selectionnée";
      }
      break;
    case e_ScopeEntity::unit:
      if (currentUnit && currentUnit->Id >= 0) {
        full = StripLeading(currentUnit->Name, "Unité");
        if (HasOwner(currentUnit->Owner)) second = "Responsable d'unité : " + OwnerName(currentUnit->Owner);
        // The center's text goes into the unit slot, which has no other use when the entity shown
        // is itself a unit.
        if (currentCenter) unit = loc("PROFIL/CENTER:", StripLeading(currentCenter->Name, "Centre"));
        image = currentUnit->Owner.AvatarThumbnail;
        playerId = HasOwner(currentUnit->Owner) ? currentUnit->Owner.Id : -1;
      } else {
        full = "Aucune unité selectionnée";
      }
      break;
    case e_ScopeEntity::center:
      if (currentCenter && currentCenter->Id >= 0) {
        full = StripLeading(currentCenter->Name, "Centre");
        if (HasOwner(currentCenter->Owner)) {
          second = "Responsable de centre : " + OwnerName(currentCenter->Owner);
          image = currentCenter->Owner.AvatarThumbnail;
          playerId = currentCenter->Owner.Id;
        }
      } else {
        full = "Aucun centre selectionné";
      }
      break;
    case e_ScopeEntity::national:
      full = "National";
      break;
    default:
      // For a level not handled here the block keeps what it showed before.
      return;
  }
  performanceInformations->UpdateInfos(full, second, team, unit, center, image, playerId);
}

void ui_PanelPerformance::ToggleRankingDropdown() {
  if (!RankingDropdownContainer) return;
  isRankingDropdownOpen = !isRankingDropdownOpen;
  engine::ui::Transform* first = RankingDropdownContainer->ChildTransform(0);
  // The open height is that of the content, measured at each click because its controls vary with
  // the view. The closed height is the one saved in OnCreate.
  const float target = isRankingDropdownOpen && first ? first->Size().y : defaultToggleMaskHeight;
  if (RankingDropdownChevron) {
    chevronTween.Kill();
    chevronTween = engine::tween::RotateTo(RankingDropdownChevron, isRankingDropdownOpen ? 180.f : 0.f, 0.3)
                       .SetEase(engine::tween::Ease::InOutCirc);
  }
  // A tween still running is stopped first, or two would write the height in the same frames. The
  // new one starts from the current height, so a click halfway turns back without a jump.
  rankingTween.Kill();
  engine::Ref<engine::ui::Transform> c = RankingDropdownContainer;
  rankingTween = engine::tween::To<float>([c] { return c ? c->Size().y : 0.f; },
                                          [c](float h) {
                                            if (c) c->SetSizeWithCurrentAnchors(engine::ui::Transform::Axis::Vertical, h);
                                          },
                                          target, 0.3)
                     .SetEase(engine::tween::Ease::InOutCirc)
                     .BindTo(RankingDropdownContainer.Get());
}

// ---- selection lists ----

void ui_PanelPerformance::DisplayPanelSelectionID() {
  DataHandler* data = Handler();
  if (!panelSelectionID || !data) return;
  engine::Ref<ui_PanelSelectionID> list = panelSelectionID;
  // Copied because the player list arrives later; the entries are then shown under the level they
  // were asked for, even if the scope has changed.
  const e_ScopeEntity level = query.scopeEntity;
  std::vector<ui_PanelSelectionID::Entry> entries;
  auto show = [list, level](const std::vector<ui_PanelSelectionID::Entry>& e) {
    if (!list) return;
    list->DisplayList(e, level);
    list->Owner()->SetActive(true);
  };
  switch (level) {
    case e_ScopeEntity::player: {
      // The choice offered is the focused player's team; with no player in focus the list is asked
      // for with team id -1.
      const int64_t teamId = currentPlayer ? currentPlayer->Team : -1;
      data->LoadTeamPlayersList(teamId, false, [show](std::shared_ptr<std::vector<PlayerShort>> players) {
        std::vector<ui_PanelSelectionID::Entry> e;
        if (players)
          for (auto& p : *players) e.emplace_back(static_cast<int>(p.Id), p.User.FirstName + " " + p.User.LastName);
        show(e);
      });
      // The callback shows the list. Going on to the call at the end would first display an empty
      // one.
      return;
    }
    case e_ScopeEntity::team:
      if (auto l = data->GetTeamList())
        for (auto& t : *l) entries.emplace_back(static_cast<int>(t.Id), t.Name);
      break;
    case e_ScopeEntity::unit:
      if (auto l = data->GetUnitList())
        for (auto& u : *l) entries.emplace_back(static_cast<int>(u.Id), u.Name);
      break;
    case e_ScopeEntity::center:
      if (auto l = data->GetCenterList())
        for (auto& c : *l) entries.emplace_back(static_cast<int>(c.Id), c.Name);
      break;
    default:
      break;
  }
  show(entries);
}

void ui_PanelPerformance::DisplayPanelSelectionGaugeID() {
  DataHandler* data = Handler();
  if (!panelSelectionID || !data) return;
  std::vector<ui_PanelSelectionID::Entry> entries;
  // The end of the period is kept in query as text, so it is parsed back here to leave out gauges
  // that are not valid between currentDate and that end.
  const auto end = PerformancePeriods::ParseDate(query.dateEnd);
  if (auto l = data->GetGaugeList())
    for (auto& g : *l)
      if (JobGaugeFilters::IsValidInPeriod(g, currentDate, end)) entries.emplace_back(static_cast<int>(g.Id), g.Name);
  panelSelectionID->DisplayList(entries);
  panelSelectionID->Owner()->SetActive(true);
}

// ---- the scene's controls ----

void ui_PanelPerformance::UpdateEntityDropdown() {
  // The level stays empty when the list is not configured or its position matches no level, and
  // then nothing changes.
  std::optional<e_ScopeEntity> level;
  if (query.displayMode == e_DisplayMode::Gauge) {
    if (ScopeDropdown) level = ScopeLevels::LevelAtScopePosition(ScopeDropdown->Value());
  } else if (EntityDropdown) {
    // A position in this list depends on the user's role, as the list is trimmed, whereas one in
    // ScopeDropdown does not. The choice is copied there silently, so the two lists agree without
    // a second change event.
    level = ScopeLevels::LevelAtListPosition(EntityDropdown->Value(), query.userRole);
    if (level && ScopeDropdown && ScopeLevels::ScopePosition(*level) >= 0)
      ScopeDropdown->SetValueWithoutNotify(ScopeLevels::ScopePosition(*level));
  }
  if (level) UpdateScopeEntity(*level);
}

void ui_PanelPerformance::UpdateAggregateByFromDropdown(int value) {
  // Positions count in the list trimmed to the user's levels.
  if (const auto level = ScopeLevels::LevelAtListPosition(value, query.userRole)) UpdateAggregateBy(*level);
}

void ui_PanelPerformance::UpdatePeriodicityDropdown(bool resetCurrentDate) {
  static const e_Periodicity byValue[] = {e_Periodicity::Day, e_Periodicity::Month, e_Periodicity::Year};
  if (resetCurrentDate) {
    // Both are reset together, because the date list takes its position from dateOffset and would
    // otherwise show a period other than the one requested.
    currentDate = today;
    dateOffset = 0;
  }
  // A missing list gives -1, which leaves the periodicity alone. Positions 0, 1 and 2 stand for
  // day, month and year, and SyncDropdownViews holds the reverse mapping, so the two must change
  // together.
  const int value = PeriodicityRankingDropdown ? PeriodicityRankingDropdown->Value() : -1;
  if (value >= 0 && value <= 2) UpdateScopePeriodicity(byValue[value]);
}

void ui_PanelPerformance::UpdateGaugesDropdown() {
  // The list is refreshed first, so the selection read next belongs to the chosen job.
  // SelectGaugeID asks for the request; with no selection only the title is updated.
  filters.GaugesStep();
  if (const SoloJobGauge* g = filters.SelectedGauge()) SelectGaugeID(static_cast<int>(g->Id));
  ShowSelectedGaugeTitle();
}

// The ranking view's title names the gauge ranked: the one chosen in the gauge list, or the
// one opened when the list does not hold it.
void ui_PanelPerformance::ShowSelectedGaugeTitle() {
  if (!MainTitle || query.displayMode != e_DisplayMode::Gauge) return;
  const SoloJobGauge* sel = filters.SelectedGauge();
  DataHandler* data = Handler();
  // The opened gauge also stands in when there is no data handler. If neither way yields a gauge,
  // the title stays as it was.
  auto g = sel && data ? data->LoadGaugeById(sel->Id) : gauge;
  if (g) MainTitle->SetText("<sprite=13>" + g->Name);
}

void ui_PanelPerformance::SetDateDropdownOptions() {
  // Recording the periodicity keeps SyncDropdownViews from refilling the list each frame. A move
  // forward from today makes dateOffset negative, and the list then shows position 0.
  shownDatePeriodicity = scopePeriodicity;
  SetOptions(DateDropdown.Get(),
             PerformancePeriods::DateDropdownOptions(scopePeriodicity, today, engine::locale::Culture::FrFr()),
             std::max(0, dateOffset));
}

void ui_PanelPerformance::OnLateFrame() { SyncDropdownViews(); }

// Copies the state into the widgets once per late frame, so code that changes the state need not
// know which lists show it. Each write follows a comparison and gives no notice, so an unchanged
// frame writes nothing and no copy comes back as a user's choice. Options are handled before
// positions, because a position has meaning only in the right list.
void ui_PanelPerformance::SyncDropdownViews() {
  if (jobsDropdownView && OptionTexts(jobsDropdownView.Get()) != filters.JobsDropdown.options)
    SetOptions(jobsDropdownView.Get(), filters.JobsDropdown.options, filters.JobsDropdown.value);
  if (jobsDropdownView && jobsDropdownView->Value() != filters.JobsDropdown.value && filters.JobsDropdown.value >= 0)
    jobsDropdownView->SetValueWithoutNotify(filters.JobsDropdown.value);
  if (gaugesDropdownView && OptionTexts(gaugesDropdownView.Get()) != filters.GaugesDropdown.options)
    SetOptions(gaugesDropdownView.Get(), filters.GaugesDropdown.options, filters.GaugesDropdown.value);
  if (gaugesDropdownView && gaugesDropdownView->Value() != filters.GaugesDropdown.value &&
      filters.GaugesDropdown.value >= 0)
    gaugesDropdownView->SetValueWithoutNotify(filters.GaugesDropdown.value);
  // A ranked gauge that the chosen job's list does not hold: the list names it rather than
  // the entry chosen before.
  if (gaugesDropdownView && gaugesDropdownView->captionText && filters.GaugesDropdown.value < 0 && gauge &&
      query.displayMode == e_DisplayMode::Gauge && gaugesDropdownView->captionText->GetText() != gauge->Name)
    gaugesDropdownView->captionText->SetText(gauge->Name);
  if (DateDropdown && shownDatePeriodicity != scopePeriodicity) SetDateDropdownOptions();
  // The period lists show the period being looked at, however it was chosen.
  if (DateDropdown && dateOffset >= 0 && dateOffset < static_cast<int>(DateDropdown->options.size()) &&
      DateDropdown->Value() != dateOffset)
    DateDropdown->SetValueWithoutNotify(dateOffset);
  if (PeriodicityRankingDropdown) {
    const int v = scopePeriodicity == e_Periodicity::Day     ? 0
                  : scopePeriodicity == e_Periodicity::Month ? 1
                  : scopePeriodicity == e_Periodicity::Year  ? 2
                                                             : -1;
    if (v >= 0 && PeriodicityRankingDropdown->Value() != v) PeriodicityRankingDropdown->SetValueWithoutNotify(v);
  }
  if (ValueDropdown && gauge) {
    const std::vector<std::string> names = {PrimerySecondaryRankToString(gauge->GetPrimaryRank()),
                                            PrimerySecondaryRankToString(gauge->GetSecondaryRank())};
    // A gauge with other rank names refills the list at position 0; the lines below then put it on
    // the rank in use.
    if (OptionTexts(ValueDropdown.Get()) != names) SetOptions(ValueDropdown.Get(), names, 0);
    // Position 1 stands for a rank other than the primary one. When both ranks are the same, the
    // list stays at 0.
    const int v = query.rank != gauge->GetPrimaryRank() ? 1 : 0;
    if (ValueDropdown->Value() != v) ValueDropdown->SetValueWithoutNotify(v);
  }
  if (ScopeDropdown && query.displayMode == e_DisplayMode::Gauge) {
    // A negative position means the level has no entry in this list, and the list is then left
    // alone.
    const int v = ScopeLevels::ScopePosition(query.scopeEntity);
    if (v >= 0 && ScopeDropdown->Value() != v) ScopeDropdown->SetValueWithoutNotify(v);
  }
  if (EntityRankingDropdown) {
    const auto aggr = ParseScopeEntity(query.aggregateBy).value_or(e_ScopeEntity::player);
    const int v = ScopeLevels::ListPosition(aggr, query.userRole);
    if (v >= 0 && EntityRankingDropdown->Value() != v) EntityRankingDropdown->SetValueWithoutNotify(v);
  }
  // Kept as an optional here, unlike the fallback to player above: a text that names no level
  // switches every line chip off.
  const auto aggregation = ParseScopeEntity(query.aggregateBy);
  for (size_t i = 0; i < ScopeEntityToggles.size(); ++i)
    if (auto& t = ScopeEntityToggles[i]; t && t->IsOn() != (static_cast<int>(i) == static_cast<int>(query.scopeEntity)))
      t->SetIsOnWithoutNotify(!t->IsOn());
  for (size_t b = 0; b < ExtendedLineToggles.size(); ++b)
    if (auto& t = ExtendedLineToggles[b];
        t && t->IsOn() != (aggregation && static_cast<int>(b) == static_cast<int>(*aggregation)))
      t->SetIsOnWithoutNotify(!t->IsOn());
  // Only the all-gauges view drives this list. In the ranking view the scope is a separate choice,
  // shown by ScopeDropdown.
  if (EntityDropdown && query.displayMode == e_DisplayMode::GroupGauge) {
    const int v = ScopeLevels::ListPosition(query.scopeEntity, query.userRole);
    if (v >= 0 && EntityDropdown->Value() != v) EntityDropdown->SetValueWithoutNotify(v);
  }
}
