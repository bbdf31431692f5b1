#include "client/performance/performance_requests.h"

#include "engine/core/log.h"

namespace {

using Root::Modules::DataLoader::DataLoaderModule;
using Root::Modules::DataLoader::ReadRecord;

template <class T>
void GetRecord(DataHandler& dataHandler, const std::string& url,
               std::function<void(std::shared_ptr<T>, HttpResponse*)> onComplete) {
  auto* loader = DataLoaderModule::Instance();
  if (!loader) {
    if (onComplete) onComplete(nullptr, nullptr);
    return;
  }
  loader->SendRequest(HttpMethod::Get, url, dataHandler.GetHeader(), std::nullopt,
                      [onComplete](const std::shared_ptr<HttpRequest>&, HttpResponse* response) {
                        if (!onComplete) return;
                        if (!response || !response->IsSuccess()) return onComplete(nullptr, response);
                        std::string reason;
                        auto record = ReadRecord<T>(response->body, &reason);
                        if (!record) engine::Log::Error("Unable to read the ranking answer : " + reason);
                        onComplete(std::move(record), response);
                      });
}

}  // namespace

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
  GetRecord<std::vector<RankingCell>>(
      dataHandler, url, [onComplete](std::shared_ptr<std::vector<RankingCell>> cells, HttpResponse* response) {
        if (!response || !response->IsSuccess())
          engine::Log::Error("[DEBUG] Error : " + DataHandler::ResponseText(response));
        if (onComplete) onComplete(std::move(cells), response);
      });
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
