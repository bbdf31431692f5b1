/*
 * Drives the home page: it looks for a month with gauges for the user, then shows placement and
 * ranks for the gauge picked in the dropdown. OnStart runs SetupData, which merges the player's
 * and the entity's gauge ids into unionGaugesId, and SetupDropdown offers them in that order. Each
 * selection goes through UpdateGauges, whose parts report to a counting callback that lowers the
 * spinner after the last answer. Requests pass through SendRanking, which drops answers that
 * arrive after the panel is gone. The month chosen in setup bounds the later queries, and its
 * offset is passed to the performance panel.
 */
#include "client/performance/ui_panel_home.h"

#include <algorithm>
#include <climits>

#include "client/performance/performance_periods.h"
#include "client/performance/performance_requests.h"
#include "client/performance/profile_names.h"
#include "client/performance/ui_panel_performance.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/popup_handler.h"
#include "client/ui/string_concat_localize.h"
#include "client/ui/ui_window_group_handler.h"
#include "engine/locale/culture.h"
#include "engine/scene/loop.h"
#include "engine/ui/layout/content_size_fitter.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/rich_text.h"

namespace {

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The level word taken off as a whole word ("Equipe Equipiers" keeps "Equipiers"), and the
// result shown as written: a name is someone's words.
std::string Strip(const std::string& text, const std::string& word) {
  // The word is taken off before escaping, so the comparison works on the raw name.
  return engine::ui::EscapeRichText(ProfileNames::StripLevelWord(text, word));
}

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

// Without a DataHandler the default HomeUser is returned; without a loaded profile the id, role,
// job and tag keep their defaults while the entity ids are still read.
HomeUser ui_PanelHome::User() const {
  HomeUser u;
  DataHandler* data = DataHandler::Instance();
  if (!data) return u;
  auto me = data->LoadMe();
  if (me) {
    u.id = me->Id;
    u.role = me->Role;
    u.job = me->Job;
    u.tag = me->Tag.value_or("");
  }
  auto idOf = [](const auto& p) -> std::optional<int64_t> {
    return p && p->Id >= 0 ? std::optional<int64_t>(p->Id) : std::nullopt;
  };
  u.teamId = idOf(data->LoadTeamMe());
  u.unitId = idOf(data->LoadUnitMe());
  u.centerId = idOf(data->LoadCenterMe());
  return u;
}

void ui_PanelHome::OnActivate() {
  UpdateLabels();
  DisplayProfileEdition(false);
}

void ui_PanelHome::OnStart() {
  // -1 stands for no limit on how many months back SetupData may look.
  if (maxMonhsBefore == -1) maxMonhsBefore = INT_MAX;
  if (DropdownSelector) DropdownSelector->onValueChanged.AddListener([this](int) { UpdateGauges(); });
  SetupData();
}

// Calls done with a null page when there is no DataHandler or Url, so callers must accept null.
// The check on self comes before done, which lets the callbacks use the panel without testing it
// again.
void ui_PanelHome::SendRanking(const engine::net::FieldList& fields, std::function<void(std::shared_ptr<Page>)> done) {
  DataHandler* data = DataHandler::Instance();
  if (!data || !data->Url) {
    done(nullptr);
    return;
  }
  engine::Ref<ui_PanelHome> self(this);
  PerformanceRequests::GetPage(*data, data->Url->Ranking(), fields,
                               [self, done](std::shared_ptr<Page> page, HttpResponse*) {
                                 if (self) done(std::move(page));
                               });
}

// Runs again for the month before while neither query returns a gauge, so it first clears what the
// previous run filled. Each run raises the spinner once and lowers it when its two answers are in,
// before another run starts.
void ui_PanelHome::SetupData() {
  ++setupRuns;
  bounds = PerformancePeriods::HomeMonth(DateTime::Now(), _monthBefore, &currentDate);
  const HomeUser u = User();
  LoadingSpinHandler::Step(+1);
  auto answers = std::make_shared<int>(0);
  playerGaugesId.clear();
  teamGaugesId.clear();
  personalGauges.clear();
  engine::Ref<ui_PanelHome> self(this);
  auto complete = [self, answers, u] {
    if (!self || ++*answers < 2) return;
    LoadingSpinHandler::Step(-1);
    self->unionGaugesId = self->playerGaugesId;
    // Player gauges come first and shared ones are kept once: {4, 7} and {7, 9} give {4, 7, 9}.
    // The dropdown index points into this list.
    for (int64_t id : self->teamGaugesId)
      if (std::find(self->unionGaugesId.begin(), self->unionGaugesId.end(), id) == self->unionGaugesId.end())
        self->unionGaugesId.push_back(id);
    // Role 5 does not search back. For the others an empty offset 0 leads to offset 1, and so on
    // until a gauge is found or maxMonhsBefore is reached.
    if (self->unionGaugesId.empty() && u.role != 5 && self->_monthBefore < self->maxMonhsBefore) {
      ++self->_monthBefore;
      self->SetupData();
      return;
    }
    self->SetupDropdown();
    if (self->unionGaugesId.empty()) self->currentDate = DateTime::Now();
    self->UpdateLabels();
    if (self->_monthBefore >= self->maxMonhsBefore) self->_monthBefore = 0;
  };
  auto ids = [](const std::shared_ptr<Page>& page) {
    std::vector<int64_t> out;
    // A null page, empty results and a count of 0 give an empty list, so a null answer counts as a
    // month without gauges.
    if (page && !page->Results.empty() && page->Count > 0)
      for (auto& r : page->Results) out.push_back(r.GaugeId);
    return out;
  };
  SendRanking(HomeRankingQueries::PlayerGauges(bounds, u), [self, complete, ids](std::shared_ptr<Page> page) {
    self->playerGaugesId = ids(page);
    complete();
  });
  // No entity query is sent for role 1 or for a negative self value; complete is still called so
  // that the count reaches 2 and the spinner comes down.
  if (HomeRankingQueries::GetSelfValue(u) < 0 || u.role == 1) {
    complete();
    return;
  }
  SendRanking(HomeRankingQueries::EntityGauges(bounds, u), [self, complete, ids](std::shared_ptr<Page> page) {
    self->teamGaugesId = ids(page);
    complete();
  });
}

void ui_PanelHome::SetupDropdown() {
  DataHandler* data = DataHandler::Instance();
  if (DropdownSelector) {
    DropdownSelector->ClearOptions();
    std::vector<std::string> names;
    for (int64_t id : unionGaugesId) {
      auto g = data ? data->LoadGaugeById(id) : nullptr;
      // An unknown gauge still adds an entry, with an empty name, because entry i must stay
      // unionGaugesId[i].
      names.push_back(g ? g->Name : "");
    }
    DropdownSelector->AddOptions(names);
    // Set without notifying, since the listener would run UpdateGauges a second time; the call at
    // the end does it once.
    DropdownSelector->SetValueWithoutNotify(0);
    DropdownSelector->SetInteractable(names.size() > 1);
  }
  UpdateGauges();
}

// Without a dropdown the first gauge counts as selected; an empty list or an index outside it
// gives -1.
int64_t ui_PanelHome::SelectedGauge() const {
  const int v = DropdownSelector ? DropdownSelector->Value() : 0;
  return v >= 0 && v < static_cast<int>(unionGaugesId.size()) ? unionGaugesId[v] : -1;
}

void ui_PanelHome::UpdateGauges() {
  LoadingSpinHandler::Step(+1);
  const int role = User().role;
  auto calls = std::make_shared<int>(0);
  // Role 1 gets no team block, so placement and personal ranks give 2 answers; other roles wait
  // for 3. Each part has to call the callback exactly once: one call too few leaves the spinner
  // up.
  const int expected = role == 1 ? 2 : 3;
  engine::Ref<ui_PanelHome> self(this);
  auto callback = [self, calls, expected] {
    if (!self || ++*calls != expected) return;
    const bool any = (self->personalGaugesRankingContainer && self->personalGaugesRankingContainer->ActiveSelf()) ||
                     (self->teamGaugesRankingContainer && self->teamGaugesRankingContainer->ActiveSelf()) ||
                     (self->PlacementGauge && self->PlacementGauge->Owner()->ActiveSelf());
    Show(self->LineNoGauge, !any);
    if (self->DropdownSelector && self->DropdownSelector->Owner()->Parent())
      self->DropdownSelector->Owner()->Parent()->SetActive(any);
    LoadingSpinHandler::Step(-1);
    self->StartTask(self->LayoutRefresh());
  };
  UpdatePersonalPlacementGauge(callback);
  UpdatePersonalRanking(callback);
  if (role == 1) Show(teamGaugesRankingContainer, false);
  else UpdateTeamRanking(callback);
}

void ui_PanelHome::ShowPlacement() {
  if (!PlacementGauge) return;
  const int64_t selected = SelectedGauge();
  auto it = std::find_if(personalGauges.begin(), personalGauges.end(),
                         [selected](const Result& r) { return r.GaugeId == selected; });
  if (it == personalGauges.end()) {
    PlacementGauge->Owner()->SetActive(false);
    return;
  }
  PlacementGauge->Owner()->SetActive(true);
  DataHandler* data = DataHandler::Instance();
  PlacementGauge->UpdateAll(*it, data ? data->LoadGaugeById(it->GaugeId) : nullptr, e_GaugeColor::Blue,
                            e_Periodicity::Month, e_ScopeEntity::player);
}

void ui_PanelHome::UpdatePersonalPlacementGauge(std::function<void()> callback) {
  // A kept answer is reused until SetupData clears it. UpdateGauges calls this method before the
  // ranking ones, so the callback here is count 1 of 2 or 3, and ShowPlacement runs before the
  // last one reads the visibility.
  if (!personalGauges.empty()) {
    callback();
    ShowPlacement();
    return;
  }
  if (unionGaugesId.empty()) {
    if (PlacementGauge) PlacementGauge->Owner()->SetActive(false);
    callback();
    return;
  }
  engine::Ref<ui_PanelHome> self(this);
  SendRanking(HomeRankingQueries::Placement(bounds, User(), SelectedGauge()),
              [self, callback](std::shared_ptr<Page> page) {
                if (page && !page->Results.empty()) self->personalGauges = page->Results;
                else self->personalGauges.clear();
                self->ShowPlacement();
                callback();
              });
}

// Sends one query per line, where the index in lines selects the query, and calls callback once
// the last line has answered. The vector must not be empty, as callback is only reached from a
// line's answer.
void ui_PanelHome::RankLines(std::vector<engine::Ref<ui_LineRankingSoft>>& lines,
                             engine::Ref<engine::SceneObject> container, bool team, std::function<void()> callback) {
  const HomeUser u = User();
  DataHandler* data = DataHandler::Instance();
  auto g = data ? data->LoadGaugeById(SelectedGauge()) : nullptr;
  const int64_t primary = g ? g->PrimaryRank : 0;
  const int n = static_cast<int>(lines.size());
  auto answered = std::make_shared<int>(0);
  auto inactive = std::make_shared<int>(0);
  auto finish = [container, callback, answered, inactive, n] {
    // A line adds to inactive before it calls finish, so the last answer compares full counts.
    // With 3 lines, 2 inactive keep the container shown and 3 hide it.
    if (++*answered < n) return;
    Show(container, *inactive < n);
    callback();
  };
  engine::Ref<ui_PanelHome> self(this);
  for (int i = 0; i < n; ++i) {
    engine::Ref<ui_LineRankingSoft> line = lines[i];
    std::optional<engine::net::FieldList> fields;
    if (team) fields = HomeRankingQueries::TeamRanking(bounds, u, SelectedGauge(), primary, i);
    else fields = HomeRankingQueries::PersonalRanking(bounds, u, SelectedGauge(), primary, i);
    if (!fields) {  // a line the role skips: answered, inactive, hidden
      if (line) line->Owner()->SetActive(false);
      ++*inactive;
      finish();
      continue;
    }
    SendRanking(*fields, [line, finish, inactive](std::shared_ptr<Page> page) {
      if (page && page->Me && page->Count > 0 && line) {
        line->Owner()->SetActive(true);
        line->UpdateAll(*page->Me);
      } else {
        ++*inactive;
        if (line) line->Owner()->SetActive(false);
      }
      finish();
    });
  }
}

void ui_PanelHome::UpdatePersonalRanking(std::function<void()> callback) {
  // An empty vector is answered here because RankLines would never call back for it.
  if (playerGaugesId.empty() || PersonalRankingGauges.empty()) {
    Show(personalGaugesRankingContainer, false);
    callback();
    return;
  }
  RankLines(PersonalRankingGauges, personalGaugesRankingContainer, false, std::move(callback));
}

void ui_PanelHome::UpdateTeamRanking(std::function<void()> callback) {
  if (HomeRankingQueries::GetSelfValue(User()) < 0 || TeamRankingGauges.empty() || teamGaugesId.empty()) {
    Show(teamGaugesRankingContainer, false);
    callback();
    return;
  }
  // Skipped lines count as answered, so the block completes (and the spinner comes down)
  // even when the role skips every line.
  RankLines(TeamRankingGauges, teamGaugesRankingContainer, true, std::move(callback));
}

void ui_PanelHome::UpdateLabels() {
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  auto me = data->LoadMe();
  SetText(LabelNameFull, me ? engine::ui::EscapeRichText(me->LoadFullName()) : "");
  const std::string pseudo = data->LoadPseudoMe();
  SetText(LabelPseudo, StringConcatLocalize::Localize("PROFIL/PSEUDO:", "<b>" + engine::ui::EscapeRichText(pseudo) + "</b>"));
  if (LabelPseudo) LabelPseudo->SetEnabled(!pseudo.empty());
  SetText(LabelPreActivity, StringConcatLocalize::Localize("PROFIL/ACTIVITY:"));
  auto job = data->LoadJobMe();
  // Either part may be missing: with no job and activity "X" this is " X", which the trim turns
  // into "X".
  std::string activity = (job ? job->Name : "") + " " + data->LoadActivityMe().value_or("");
  activity = Trim(activity);
  activity = Strip(activity, "Activité");
  SetText(LabelActivity, activity);
  if (LabelActivity) LabelActivity->SetEnabled(!activity.empty());
  if (LabelPreActivity) LabelPreActivity->SetEnabled(!activity.empty());
  SetText(LabelPreUnity, StringConcatLocalize::Localize("PROFIL/UNITY:"));
  auto unit = data->LoadUnitMe();
  SetText(LabelUnity, unit ? Strip(unit->Name, "Unité") : "");
  SetText(LabelPreCenter, StringConcatLocalize::Localize("PROFIL/CENTER:"));
  auto center = data->LoadCenterMe();
  SetText(LabelCenter, center ? Strip(center->Name, "Centre") : "");
  SetText(LabelPreTeam, StringConcatLocalize::Localize("PROFIL/TEAM:"));
  auto team = data->LoadTeamMe();
  SetText(LabelTeam, team ? Strip(team->Name, "Equipe") : "");
  // As for the activity: a level the user does not belong to (the national direction has no
  // team, unit or centre) shows no empty caption.
  for (auto [pre, value] : {std::pair{&LabelPreUnity, &LabelUnity}, std::pair{&LabelPreCenter, &LabelCenter},
                            std::pair{&LabelPreTeam, &LabelTeam}}) {
    // A value label that is absent also hides its caption.
    const bool shown = *value && !(*value)->GetText().empty();
    if (*value) (*value)->SetEnabled(shown);
    if (*pre) (*pre)->SetEnabled(shown);
  }
  const auto& cul = engine::locale::Culture::FrFr();
  SetText(LabelDateDay, std::to_string(currentDate.Day()));
  SetText(LabelDateMonthYear,
          cul.Capitalize(cul.MonthName(currentDate.Month()) + " " + std::to_string(currentDate.Year())));
  // Without a profile the role counts as 1, which gives the last wording, as does any role other
  // than 2 and 3.
  const int role = me ? me->Role : 1;
  SetText(LabelChildren, role == 2 ? "Mon Équipe" : role == 3 ? "Mon Unité" : "Mon Centre");
}

// Switches size fitting and the layout group off until the end of the frame, after UpdateGauges
// has shown or hidden its blocks. The group is looked up on the fitter's own object, so without a
// fitter neither is touched.
engine::FrameTask ui_PanelHome::LayoutRefresh() {
  auto* fitter = Owner()->GetComponentInChildren<engine::ui::ContentSizeFitter>();
  auto* group = fitter ? fitter->GetComponent<engine::ui::LayoutGroup>() : nullptr;
  if (fitter) fitter->verticalFit = engine::ui::ContentSizeFitter::FitMode::Unconstrained;
  if (group) group->SetEnabled(false);
  co_await engine::EndOfFrame();
  if (fitter) fitter->verticalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
  if (group) group->SetEnabled(true);
}

void ui_PanelHome::DisplayProfileEdition(bool on) {
  auto* windows = Root::Modules::UI::ui_WindowGroupHandler::Instance();
  if (on) {
    Show(PopupEditProfile, true);
    if (windows) windows->DisableScroll();
  } else {
    Show(PopupEditProfile, false);
    UpdateLabels();
    if (windows) windows->EnableScroll();
  }
}

void ui_PanelHome::DisplayPopupDisconnect() {
  auto* popup = PopupHandler::Instance();
  if (!popup) return;
  // The token is destroyed before the reload is requested, so the order of the two calls matters.
  // The action uses no panel state.
  popup->DisplayPopup(e_PopupType::ValidateCancel, StringConcatLocalize::Localize("POPUP/DISCONNECT_TITLE"),
                      StringConcatLocalize::Localize("POPUP/DISCONNECT_INFO"), [] {
                        if (auto* data = DataHandler::Instance()) data->DestroyToken();
                        if (auto* loop = engine::Loop::Current()) loop->RequestReloadScene();
                      });
}

void ui_PanelHome::RequestMainPerformancePanel() {
  DataHandler* data = DataHandler::Instance();
  if (!panelPerformance || !data) return;
  const HomeUser u = User();
  // The role is shifted down by one and held in 0 to 4 before the cast: role 1 gives 0, role 5
  // gives 4, and a role of 0 also gives 0.
  panelPerformance->Setup(e_ScopeEntity::team, e_Periodicity::Month, _monthBefore,
                          static_cast<e_ScopeEntity>(std::clamp(u.role - 1, 0, 4)), nullptr,
                          data->LoadJobById(u.job));
  if (showPerformancePage) showPerformancePage();
}

void ui_PanelHome::RequestPersonalRankingPerformancePanel() {
  DataHandler* data = DataHandler::Instance();
  if (!panelPerformance || !data) return;
  // The gauge comes from the last ranking line; when that line is absent or holds none, the
  // dropdown's gauge is used.
  auto g = !PersonalRankingGauges.empty() && PersonalRankingGauges.back() ? PersonalRankingGauges.back()->gauge
                                                                          : nullptr;
  if (!g) g = data->LoadGaugeById(SelectedGauge());
  panelPerformance->Setup(e_ScopeEntity::team, e_Periodicity::Month, _monthBefore, e_ScopeEntity::player, g,
                          data->LoadJobById(User().job));
  if (showPerformancePage) showPerformancePage();
}

void ui_PanelHome::RequestTeamRankingPersonalPanel() {
  DataHandler* data = DataHandler::Instance();
  if (!panelPerformance || !data) return;
  auto g = !TeamRankingGauges.empty() && TeamRankingGauges.back() ? TeamRankingGauges.back()->gauge : nullptr;
  if (!g) g = data->LoadGaugeById(SelectedGauge());
  // Here the role is used unshifted, unlike in RequestMainPerformancePanel: role 2 gives 2, and
  // role 5 is held at 4.
  panelPerformance->Setup(static_cast<e_ScopeEntity>(std::clamp(User().role, 0, 4)), e_Periodicity::Month,
                          _monthBefore, e_ScopeEntity::player, g, data->LoadJobById(User().job));
  if (showPerformancePage) showPerformancePage();
}
