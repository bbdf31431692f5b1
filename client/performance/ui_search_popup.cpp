/*
 * Runs the search popups: a default list for the chosen entity, a text search, and rows that hand
 * the picked entry back. Initialize or a toggle sets the entity; SwitchScopeEntity then shows the
 * default list and recomputes the filter that Search sends along. SearchRequests makes the call
 * and reports failures itself, so the popup's callback sees successful answers only. A tapped row
 * calls Close, which raises onResultSelected and hides the popup. ui_PerfSearch is a separate
 * popup tied to a performance panel, whose scope sets its title.
 */
#include "client/performance/ui_search_popup.h"

#include "client/performance/performance_requests.h"
#include "client/performance/ui_panel_performance.h"
#include "client/shell/analytics_manager.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/popup_handler.h"
#include "client/ui/string_concat_localize.h"
#include "engine/core/log.h"
#include "engine/scene/loop.h"

namespace {

// Line breaks count as blanks here too, so a name made of "\r\n" alone comes back empty.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

// ---- SearchRequests ----

void SearchRequests::Search(const std::string& text, e_ScopeEntity entity, int role, bool onlyEnabled,
                            const std::string& filterLevel, std::optional<int64_t> filterId, ResultsCallback onGet) {
  DataHandler* data = DataHandler::Instance();
  // Leaves before the spinner is raised, so no step is left without its lowering. onGet is not
  // called.
  if (!data) return;
  LoadingSpinHandler::Step(+1);
  engine::Ref<SearchRequests> self(this);
  PerformanceRequests::Search(*data, text, entity, role, onlyEnabled, filterLevel, filterId,
             [self, onGet](std::optional<std::vector<SearchEntry>> entries, HttpResponse* response) {
               // Lowered before the check on self, because the step was raised whether or not this
               // component still exists.
               LoadingSpinHandler::Step(-1);
               if (!self) return;
               // A successful status without readable entries also counts as a failure. onGet is
               // then not called, so the caller's list stays as it was. An empty list is no
               // failure and is passed on.
               if (!response || !response->IsSuccess() || !entries) {
                 if (auto* popup = PopupHandler::Instance())
                   popup->DisplayPopup(e_PopupType::Ok, "Error", "Impossible d'exécuter la recherche");
                 return;
               }
               if (onGet) onGet(std::move(*entries));
             });
}

// ---- rows ----

void ui_SearchResult::Initialize(const SearchEntry& result, ui_SearchPopup* popup) {
  Owner()->SetName("Result : " + result.name);
  if (resultName) resultName->SetText(result.name);
  if (!button) return;
  // Initializing a row again would otherwise add a second listener, and one tap would close the
  // popup with the old entry as well as the new one.
  button->onClick.RemoveAllListeners();
  engine::Ref<ui_SearchPopup> p(popup);
  // The entry is captured by value, since the list it came from may be gone by the time the row is
  // tapped.
  button->onClick.AddListener([p, result] {
    if (p) p->Close(result);
  });
}

void ui_SearchResultList::DisplayList(const std::vector<SearchEntry>& list, ui_SearchPopup* popup) {
  // Old rows go first, even when there is no template to build new ones from.
  Clear();
  if (!rowTemplate.build) return;
  for (const SearchEntry& e : list) {
    engine::SceneObject* row = engine::Instantiate(rowTemplate, Owner());
    if (!row) continue;
    // A blank name leaves the row as built: it does nothing when tapped.
    if (Trim(e.name).empty()) continue;
    if (auto* r = row->GetComponent<ui_SearchResult>()) r->Initialize(e, popup);
  }
}

void ui_SearchResultList::Clear() {
  engine::Loop* loop = engine::Loop::Current();
  // The rows are gathered first and destroyed afterwards, so the child list is not being walked
  // while its objects are destroyed. Children without a ui_SearchResult stay.
  std::vector<engine::SceneObject*> rows;
  for (auto& child : Owner()->Children())
    if (child->IsLive() && child->GetComponent<ui_SearchResult>()) rows.push_back(child.get());
  for (auto* r : rows)
    if (loop) loop->DestroyNow(r);
}

// Rows left blank by DisplayList count too, as long as they carry a ui_SearchResult.
int ui_SearchResultList::RowCount() const {
  int n = 0;
  for (auto& child : Owner()->Children())
    if (child->IsLive() && child->GetComponent<ui_SearchResult>()) ++n;
  return n;
}

// ---- ui_SearchPopup ----

void ui_SearchPopup::OnCreate() {
  // Keeps the listeners from being added twice, which would run each search twice.
  if (wired) return;
  wired = true;
  if (searchField) searchField->onValueChanged.AddListener([this](const std::string&) { OnFieldValueChanged(); });
  if (searchButton) searchButton->onClick.AddListener([this] { Search(); });
  for (size_t i = 0; i < listToggles.size(); ++i)
    if (listToggles[i])
      listToggles[i]->onValueChanged.AddListener([this, i](bool on) {
        // Only the toggle being turned on acts; one being turned off changes nothing.
        if (on) SwitchScopeEntity(static_cast<int>(i));
      });
}

void ui_SearchPopup::OnActivate() {
  if (searchButton) searchButton->SetInteractable(false);
  // The text is emptied without notifying, so OnFieldValueChanged does not run; that is why the
  // button is switched off by hand above.
  if (searchField) searchField->SetTextWithoutNotify("");
  filterLevel.clear();
  if (resultList) resultList->Clear();
  if (noResult) noResult->SetActive(false);
}

void ui_SearchPopup::Initialize(e_ScopeEntity maxScope, bool enabledOnly, int role, e_ScopeEntity defaultEntity) {
  filterRole = role;
  onlyEnabled = enabledOnly;
  // Unlocked before the default list is shown: a list that locks the search (the user's own
  // entity only) keeps it locked.
  if (searchField) searchField->SetInteractable(true);
  const int max = static_cast<int>(maxScope);
  if (static_cast<int>(listToggles.size()) >= max) {
    for (size_t i = 0; i < listToggles.size(); ++i) {
      if (!listToggles[i]) continue;
      // With maxScope at 2, toggles 0 to 2 are shown and usable, and any later ones are hidden.
      const bool allowed = static_cast<int>(i) <= max;
      listToggles[i]->SetInteractable(allowed);
      listToggles[i]->Owner()->SetActive(allowed);
    }
  }
  // The national scope has no list of its own here, so the popup opens on the first one.
  const int shown = defaultEntity == e_ScopeEntity::national ? 0 : static_cast<int>(defaultEntity);
  // SwitchScopeEntity returns early for the entity already current, so the list and filter are
  // refreshed here; the role or enabled-only setting may have changed since.
  if (static_cast<int>(currentEntity) == shown) {
    DisplayDefaultResult();
    GetFilterLevel();
  }
  if (shown >= 0 && shown < static_cast<int>(listToggles.size()) && listToggles[shown]) listToggles[shown]->SetIsOn(true);
  else SwitchScopeEntity(shown);
}

// Unlike the other overload, this one leaves toggles outside the range visible and only makes them
// unusable. It also fixes the role filter at -1 and searches enabled entries only.
void ui_SearchPopup::Initialize(e_ScopeEntity minScope, e_ScopeEntity maxScope) {
  filterRole = -1;
  onlyEnabled = true;
  for (size_t i = 0; i < listToggles.size(); ++i)
    if (listToggles[i])
      listToggles[i]->SetInteractable(static_cast<int>(i) >= static_cast<int>(minScope) &&
                                      static_cast<int>(i) <= static_cast<int>(maxScope));
  const int min = static_cast<int>(minScope);
  if (min >= 0 && min < static_cast<int>(listToggles.size()) && listToggles[min]) listToggles[min]->SetIsOn(true);
  GetFilterLevel();
}

void ui_SearchPopup::SwitchScopeEntity(int id) {
  if (noResult) noResult->SetActive(false);
  // Choosing the current entity again only hides the "no result" notice; the rows on show stay.
  if (id == static_cast<int>(currentEntity)) return;
  // Must be set before the two calls below, as both read currentEntity.
  currentEntity = static_cast<e_ScopeEntity>(id);
  DisplayDefaultResult();
  GetFilterLevel();
}

void ui_SearchPopup::GetFilterLevel() {
  DataHandler* data = DataHandler::Instance();
  auto me = data ? data->LoadMe() : nullptr;
  const int role = me ? me->Role : -1;
  // A missing record and one with a negative Id both count as no id.
  auto idOf = [](const auto& p) -> std::optional<int64_t> {
    return p && p->Id >= 0 ? std::optional<int64_t>(p->Id) : std::nullopt;
  };
  const SearchFilter f =
      SearchFilter::GetFilterLevel(role, currentEntity, data ? idOf(data->LoadTeamMe()) : std::nullopt,
                                   data ? idOf(data->LoadUnitMe()) : std::nullopt,
                                   data ? idOf(data->LoadCenterMe()) : std::nullopt);
  filterLevel = f.filterLevel;
  if (f.filterId) filterId = f.filterId;
}

void ui_SearchPopup::LockSearch() {
  if (searchField) searchField->SetInteractable(false);
  if (searchButton) searchButton->SetInteractable(false);
}

void ui_SearchPopup::DisplayDefaultResult() {
  if (resultList) resultList->Clear();
  // Undoes a lock left by the previous entity. The button is then set from the text, and
  // LockSearch comes last for a locked list, or this refresh would switch the button on again.
  if (searchField) searchField->SetInteractable(true);
  OnFieldValueChanged();
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  auto me = data->LoadMe();
  const int role = me ? me->Role : -1;
  bool locked = false;
  const e_DefaultList list = SearchFilter::DefaultList(currentEntity, role, filterRole == 2, &locked);
  auto teamMe = data->LoadTeamMe();
  auto unitMe = data->LoadUnitMe();
  auto centerMe = data->LoadCenterMe();
  std::vector<SearchEntry> entries;
  // A list that is not there gives no entries, so the popup shows no rows.
  auto all = [](auto l) { return l ? PerformanceRequests::Named(*l) : std::vector<SearchEntry>{}; };
  switch (list) {
    case e_DefaultList::None:
      return;
    case e_DefaultList::TeamPlayers: {
      if (!teamMe) return;
      LoadingSpinHandler::Step(+1);
      engine::Ref<ui_SearchPopup> self(this);
      // These players arrive through a callback, which shows them itself; the case therefore
      // returns without reaching the ShowList call at the end.
      data->LoadTeamPlayersList(teamMe->Id, false, [self](std::shared_ptr<std::vector<PlayerShort>> players) {
        LoadingSpinHandler::Step(-1);
        if (self && players) self->ShowList(PerformanceRequests::PlayerEntries(*players));
      });
      return;
    }
    case e_DefaultList::AllTeams: entries = all(data->GetTeamList()); break;
    // Without a centre of the user's own, -1 is passed as the id.
    case e_DefaultList::TeamsOfMyCenter: entries = PerformanceRequests::Named(data->LoadTeamsByCenter(centerMe ? centerMe->Id : -1)); break;
    case e_DefaultList::TeamsOfMyUnit: entries = PerformanceRequests::Named(data->LoadTeamsByUnit(unitMe ? unitMe->Id : -1)); break;
    case e_DefaultList::MyTeam: if (teamMe) entries = {{teamMe->Id, teamMe->Name}}; break;
    case e_DefaultList::AllUnits: entries = all(data->GetUnitList()); break;
    case e_DefaultList::UnitsOfMyCenter: entries = PerformanceRequests::Named(data->LoadUnitsByCenter(centerMe ? centerMe->Id : -1)); break;
    case e_DefaultList::MyUnit: if (unitMe) entries = {{unitMe->Id, unitMe->Name}}; break;
    case e_DefaultList::AllCenters: entries = all(data->GetCenterList()); break;
    case e_DefaultList::MyCenter: if (centerMe) entries = {{centerMe->Id, centerMe->Name}}; break;
  }
  if (locked) LockSearch();
  ShowList(entries);
}

void ui_SearchPopup::ShowList(const std::vector<SearchEntry>& list) {
  if (resultList) resultList->DisplayList(list, this);
}

void ui_SearchPopup::OnFieldValueChanged() {
  // Without a field the button stays off.
  if (searchButton) searchButton->SetInteractable(searchField && SearchFilter::CanSearch(searchField->GetText()));
}

void ui_SearchPopup::Search() {
  // The button's state is tested again because Search can be called without a click; a locked
  // search or a text refused by CanSearch then sends nothing.
  if (!searchButton || !searchButton->IsInteractable() || !searchField || !searchRequests) return;
  // Only entities 0 to 3 can be searched.
  if (static_cast<int>(currentEntity) < 0 || static_cast<int>(currentEntity) > 3) return;
  engine::Ref<ui_SearchPopup> self(this);
  searchRequests->Search(searchField->GetText(), currentEntity, filterRole, onlyEnabled, filterLevel, filterId,
                         [self](std::vector<SearchEntry> entries) {
                           if (!self) return;
                           // An answer without entries clears the old rows, so they are not taken
                           // for matches, and shows the notice instead.
                           if (entries.empty()) {
                             if (self->resultList) self->resultList->Clear();
                             if (self->noResult) self->noResult->SetActive(true);
                             return;
                           }
                           if (self->noResult) self->noResult->SetActive(false);
                           self->ShowList(entries);
                         });
}

void ui_SearchPopup::Close(const SearchEntry& result) {
  // Listeners run while the popup is still active, and get the entity along with the id because an
  // id alone does not say which kind of record it belongs to.
  onResultSelected.Raise(result.id, currentEntity, result.name);
  Owner()->SetActive(false);
}

// ---- ui_PerfSearch ----

void ui_PerfSearch::OnActivate() {
  if (searchButton) searchButton->SetInteractable(false);
  if (searchField) searchField->SetTextWithoutNotify("");
  if (resultList) resultList->Clear();
  if (noResult) noResult->SetActive(false);
  if (!title || !performancePanel) return;
  // The scope is read at each activation, so the title follows the panel. A scope not named here
  // leaves the title as it was.
  switch (performancePanel->ScopeEntity()) {
    case e_ScopeEntity::player: title->SetText(StringConcatLocalize::Localize("PERFORMANCE/PERF_SEARCH_TITLE_PLAYER")); break;
    case e_ScopeEntity::team: title->SetText(StringConcatLocalize::Localize("PERFORMANCE/PERF_SEARCH_TITLE_TEAM")); break;
    case e_ScopeEntity::unit: title->SetText(StringConcatLocalize::Localize("PERFORMANCE/PERF_SEARCH_TITLE_UNIT")); break;
    case e_ScopeEntity::center: title->SetText(StringConcatLocalize::Localize("PERFORMANCE/PERF_SEARCH_TITLE_CENTER")); break;
    default: break;
  }
}

void ui_PerfSearch::OnFieldValueChanged() {
  if (searchButton) searchButton->SetInteractable(searchField && SearchFilter::CanSearch(searchField->GetText()));
}

void ui_PerfSearch::Search() {
  // The event is logged even without a panel, with "none" as its type; a missing field gives an
  // empty value.
  const std::string type = performancePanel ? ToString(performancePanel->ScopeEntity()) : "none";
  if (auto* analytics = AnalyticsManager::Instance())
    analytics->LogEvent("search_performance", "performance",
                        {{"type", type}, {"value", searchField ? searchField->GetText() : ""}});
}

void ui_PerfSearch::Close(int id) {
  Owner()->SetActive(false);
  // An id of -1 closes the popup without selecting anything. The popup is hidden before the panel
  // is told.
  if (id != -1 && performancePanel) performancePanel->SelectID(id, performancePanel->ScopeEntity());
}
