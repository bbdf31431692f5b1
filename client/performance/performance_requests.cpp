/*
 * Sends the GET requests of the performance screens and shapes their answers for the callers. A
 * request gets its address from BuildQuery and goes through the local GetRecord, which hands it to
 * the loader module. The ranking and the searches first wrap the caller's callback in
 * LoggingFailure, while GetPage passes it on as it is, so a failed page is not logged here. Search
 * adds one more step: SearchAs turns the record type of the chosen level into the common
 * SearchEntry list. These functions keep no state between calls.
 */
#include "client/performance/performance_requests.h"

#include "engine/core/log.h"

namespace {

using Root::Modules::DataLoader::DataLoaderModule;

// Without a loader module the callback runs at once with a null record and a null response, so the
// caller is not left waiting. Callbacks must therefore accept a null response.
template <class T>
void GetRecord(DataHandler& dataHandler, const std::string& url, DataHandler::RecordCallback<T> onComplete) {
  if (auto* loader = DataLoaderModule::Instance()) return loader->GetRecord<T>(url, dataHandler.GetHeader(), std::move(onComplete));
  if (onComplete) onComplete(nullptr, nullptr);
}

// The "[DEBUG] Error : " line of a failed answer, then the caller's callback.
template <class T>
DataHandler::RecordCallback<T> LoggingFailure(DataHandler::RecordCallback<T> onComplete) {
  // The lambda holds its own copy of the callback, because the answer may come after the caller
  // has returned. A null response counts as a failure and is logged too.
  return [onComplete](std::shared_ptr<T> record, HttpResponse* response) {
    if (!response || !response->IsSuccess()) engine::Log::Error("[DEBUG] Error : " + DataHandler::ResponseText(response));
    if (onComplete) onComplete(std::move(record), response);
  };
}

// `entries` is a plain function pointer, which fits both the Named templates and a lambda without
// captures. T has to be written out at the call, otherwise the lambda would not convert.
template <class T>
void SearchAs(DataHandler& dataHandler, const std::string& url, std::vector<SearchEntry> (*entries)(const T&),
              PerformanceRequests::SearchCallback onComplete) {
  GetRecord<T>(dataHandler, url, LoggingFailure<T>([entries, onComplete](std::shared_ptr<T> record, HttpResponse* response) {
                 // None means that no record came; an empty list means that the search was
                 // answered and found nothing.
                 std::optional<std::vector<SearchEntry>> out;
                 if (record) out = entries(*record);
                 if (onComplete) onComplete(std::move(out), response);
               }));
}

}  // namespace

std::vector<SearchEntry> PerformanceRequests::PlayerEntries(const std::vector<PlayerShort>& list) {
  std::vector<SearchEntry> out;
  for (auto& p : list) out.push_back({p.Id, p.User.FirstName + " " + p.User.LastName});
  return out;
}

void PerformanceRequests::GetPage(DataHandler& dataHandler, const std::string& url,
                                  const engine::net::FieldList& fields, PageCallback onComplete) {
  GetRecord<Page>(dataHandler, engine::net::BuildQuery(url, fields), std::move(onComplete));
}

void PerformanceRequests::RequestRanking(DataHandler& dataHandler, const std::string& mode,
                                         const std::string& modeFilter, const std::string& aggrBy,
                                         const std::string& filterBy, const std::string& filterValue,
                                         const std::string& dateStart, const std::string& dateEnd,
                                         CellsCallback onComplete) {
  engine::net::FieldList fields{{"mode", mode}};
  if (!modeFilter.empty()) fields.emplace_back("mode_filter", modeFilter);
  fields.emplace_back("aggr_by", aggrBy);
  fields.emplace_back("filter_by", filterBy);
  fields.emplace_back("filter_value", filterValue);
  fields.emplace_back("date_start", dateStart);
  fields.emplace_back("date_end", dateEnd);
  const std::string url = engine::net::BuildQuery(dataHandler.Url ? dataHandler.Url->RankingGameplay() : "", fields);
  GetRecord<std::vector<RankingCell>>(dataHandler, url, LoggingFailure<std::vector<RankingCell>>(std::move(onComplete)));
}

std::string PerformanceRequests::SearchUrl(const UrlData& urls, e_ScopeEntity entity) {
  switch (entity) {
    case e_ScopeEntity::player: return urls.Players();
    case e_ScopeEntity::team: return urls.Teams();
    case e_ScopeEntity::unit: return urls.Units();
    case e_ScopeEntity::center: return urls.Centers();
    default: return "";
  }
}

void PerformanceRequests::Search(DataHandler& dataHandler, const std::string& text, e_ScopeEntity entity, int role,
                                 bool onlyEnabled, const std::string& filterLevel, std::optional<int64_t> filterId,
                                 SearchCallback onComplete) {
  const std::string base = dataHandler.Url ? SearchUrl(*dataHandler.Url, entity) : "";
  // An empty base stands for a missing Url as well as for a level without collection. The callback
  // then runs before Search returns, and nothing is logged.
  if (base.empty()) {
    if (onComplete) onComplete(std::nullopt, nullptr);
    return;
  }
  const std::string url =
      engine::net::BuildQuery(base, SearchFilter::SearchFields(text, role, onlyEnabled, filterLevel, filterId));
  switch (entity) {
    case e_ScopeEntity::player:
      return SearchAs<PlayerShortGroup>(dataHandler, url, [](const PlayerShortGroup& g) {
        // The player list is read only when Count is above zero; a zero count gives an empty list,
        // not none.
        return g.Count > 0 ? PlayerEntries(g.PlayersShort) : std::vector<SearchEntry>{};
      }, std::move(onComplete));
    case e_ScopeEntity::team:
      return SearchAs<std::vector<Team>>(dataHandler, url, &PerformanceRequests::Named<Team>, std::move(onComplete));
    case e_ScopeEntity::unit:
      return SearchAs<std::vector<Unit>>(dataHandler, url, &PerformanceRequests::Named<Unit>, std::move(onComplete));
    // Only the center level gets here, since the levels SearchUrl does not know have returned
    // above. A new level needs a case in both switches, or its answer would be read as centres.
    default:
      return SearchAs<std::vector<Center>>(dataHandler, url, &PerformanceRequests::Named<Center>, std::move(onComplete));
  }
}

void PerformanceRequests::SearchPlayers(DataHandler& dataHandler, const std::string& text,
                                        DataHandler::RecordCallback<PlayerShortGroup> onComplete) {
  const std::string url = engine::net::BuildQuery(dataHandler.Url ? dataHandler.Url->Players() : "", {{"search", text}});
  GetRecord<PlayerShortGroup>(dataHandler, url, LoggingFailure<PlayerShortGroup>(std::move(onComplete)));
}
