#pragma once
// The performance subsystem's server requests: ranking pages (both panels and the next
// page), the ranking filters, the gameplay ranking and the entity search. Each carries the
// session header and ends in exactly one callback; the record is none on any failure.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/data/data_handler.h"
#include "client/performance/page.h"
#include "client/performance/ranking_cell.h"
#include "engine/net/query.h"

class PerformanceRequests {
 public:
  using PageCallback = std::function<void(std::shared_ptr<Page>, HttpResponse*)>;
  using CellsCallback = std::function<void(std::shared_ptr<std::vector<RankingCell>>, HttpResponse*)>;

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
};
