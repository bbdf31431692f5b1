#pragma once
// The entity search: a popup with one tab per level (player, team, unit, centre), a
// default list per level by the user's role, and a server search of at least three
// characters kept inside the user's own part of the organisation.
//
// Rules:
// - onResultSelected is an event: a caller connects once (Subscribe keeps one connection
//   per owner), so opening the popup again never stacks listeners and one pick is handed
//   over once.
// - A failed search shows the "Error" popup and keeps the rows shown.
// - A default list that is only the user's own entity (a team leader's teams, a unit
//   manager's units, a centre manager's centres) locks the field and the search button
//   until another tab is chosen.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/data/data_handler.h"
#include "client/performance/performance_enums.h"
#include "client/performance/performance_requests.h"
#include "client/performance/search_filter.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

class ui_SearchPopup;

class SearchRequests : public engine::Component {
  ENGINE_COMPONENT(SearchRequests)
 public:
  using ResultsCallback = std::function<void(std::vector<SearchEntry>)>;
  // Spinner up, the search (PerformanceRequests::Search), spinner down; a failure shows the
  // "Error" popup and calls nothing.
  void Search(const std::string& _searchText, e_ScopeEntity _entity, int _role, bool _onlyEnabled,
              const std::string& _filterLevel, std::optional<int64_t> _filterId, ResultsCallback _onResultsGet);
};

class ui_SearchResult : public engine::Component {
  ENGINE_COMPONENT(ui_SearchResult)
 public:
  engine::Ref<engine::ui::Text> resultName;
  engine::Ref<engine::ui::Button> button;
  void Initialize(const SearchEntry& result, ui_SearchPopup* popup);
};

class ui_SearchResultList : public engine::Component {
  ENGINE_COMPONENT(ui_SearchResultList)
 public:
  engine::Template rowTemplate;  // configured: builds a row carrying a ui_SearchResult
  void DisplayList(const std::vector<SearchEntry>& list, ui_SearchPopup* popup);
  void Clear();
  int RowCount() const;
};

class ui_SearchPopup : public engine::Component {
  ENGINE_COMPONENT(ui_SearchPopup)
 public:
  engine::Ref<engine::ui::InputField> searchField;
  engine::Ref<engine::ui::Button> searchButton;
  engine::Ref<ui_SearchResultList> resultList;
  engine::Ref<engine::SceneObject> noResult;
  std::vector<engine::Ref<engine::ui::Toggle>> listToggles;
  engine::Ref<SearchRequests> searchRequests;

  e_ScopeEntity currentEntity = e_ScopeEntity::player;
  int filterRole = -1;  // e_Role; -1 = no role filter
  bool onlyEnabled = false;
  std::string filterLevel;
  std::optional<int64_t> filterId;
  engine::Event<int64_t, e_ScopeEntity, const std::string&> onResultSelected;

  void Initialize(e_ScopeEntity _maxScopeEntity, bool _onlyEnabled, int _role, e_ScopeEntity _defaultEntity);
  void Initialize(e_ScopeEntity _minScopeEntity, e_ScopeEntity _maxScopeEntity);
  void SwitchScopeEntity(int _id);
  void DisplayDefaultResult();
  void GetFilterLevel();
  void OnFieldValueChanged();
  void Search();
  void Close(const SearchEntry& result);

 protected:
  void OnCreate() override;
  void OnActivate() override;

 private:
  void ShowList(const std::vector<SearchEntry>& list);
  void LockSearch();
  bool wired = false;
};

// A search tied to the performance panel: it logs what was looked for and sends nothing.
class ui_PanelPerformance;
class ui_PerfSearch : public engine::Component {
  ENGINE_COMPONENT(ui_PerfSearch)
 public:
  engine::Ref<engine::ui::Text> title;
  engine::Ref<engine::ui::InputField> searchField;
  engine::Ref<engine::ui::Button> searchButton;
  engine::Ref<ui_SearchResultList> resultList;
  engine::Ref<engine::SceneObject> noResult;
  engine::Ref<ui_PanelPerformance> performancePanel;
  void OnFieldValueChanged();
  void Search();
  void Close(int id);

 protected:
  void OnActivate() override;
};
