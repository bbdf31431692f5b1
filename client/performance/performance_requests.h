#pragma once
// The performance subsystem's server requests: ranking pages (both panels and the next
// page), the ranking filters, the gameplay ranking and the entity search. Each is a GET
// with the session header through the loader's GetRecord and ends in exactly one
// callback; the record is none on any failure.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/data/data_handler.h"
#include "client/performance/page.h"
#include "client/performance/ranking_cell.h"
#include "client/performance/search_filter.h"
#include "engine/net/query.h"

// One result of a search, whatever its level.
struct SearchEntry {
  int64_t id = 0;
  std::string name;
};

class PerformanceRequests {
 public:
  using PageCallback = DataHandler::RecordCallback<Page>;
  using CellsCallback = DataHandler::RecordCallback<std::vector<RankingCell>>;
  // The entries found (none on failure) and the response.
  using SearchCallback = std::function<void(std::optional<std::vector<SearchEntry>>, HttpResponse*)>;

  // GET `url` with `fields` appended as its query (after "&" when it already has one).
  static void GetPage(DataHandler& dataHandler, const std::string& url, const engine::net::FieldList& fields,
                      PageCallback onComplete);

  // The gameplay ranking ("mode_filter" only when not empty); a failure logs
  // "[DEBUG] Error : " with the response.
  static void RequestRanking(DataHandler& dataHandler, const std::string& mode, const std::string& modeFilter,
                             const std::string& aggrBy, const std::string& filterBy, const std::string& filterValue,
                             const std::string& dateStart, const std::string& dateEnd, CellsCallback onComplete);

  // The collection searched for a level (players, teams, units, centres); empty for others.
  static std::string SearchUrl(const UrlData& urls, e_ScopeEntity entity);

  // The entity search: GET on the level's collection with the search keys (SearchFilter);
  // a level without collection sends nothing and calls back with none. "[DEBUG] Error : " is
  // logged on failure.
  static void Search(DataHandler& dataHandler, const std::string& _searchText, e_ScopeEntity _entity, int _role,
                     bool _onlyEnabled, const std::string& _filterLevel, std::optional<int64_t> _filterId,
                     SearchCallback _OnComplete);
  // Players by name, without filter: GET on the players path with "search" only.
  static void SearchPlayers(DataHandler& dataHandler, const std::string& _searchText,
                            DataHandler::RecordCallback<PlayerShortGroup> _OnComplete);

  // "First Last" of each player; the Name of each team, unit or centre.
  static std::vector<SearchEntry> PlayerEntries(const std::vector<PlayerShort>& list);
  template <class T>
  static std::vector<SearchEntry> Named(const std::vector<T>& list) {
    std::vector<SearchEntry> out;
    for (auto& x : list) out.push_back({x.Id, x.Name});
    return out;
  }
};
