/*
 * Sends usage events along two separate paths. LogEvent converts the parameters and hands them to
 * the cloud client, turning exceptions into log lines. SendGoogleAnalyticEvent first has
 * BuildGoogleAnalyticFields check and order the fields, then encodes them into a GET query for the
 * configured address. The two paths share no state, and an event logged on one is not repeated on
 * the other.
 */
#include "client/shell/analytics_manager.h"

#include <exception>

#include "client/core/data_loader_module.h"
#include "client/shell/settings_manager.h"
#include "client/shell/user_context.h"
#include "engine/cloud/analytics_client.h"
#include "engine/core/log.h"
#include "engine/net/query.h"

// Built on the first call and shared afterwards. The index becomes the field's key, so
// "performance" goes out as cd10. A new name needs an index that is still free, and not 1 to 3, or
// two fields of one hit would carry the same key.
const std::map<std::string, int>& AnalyticsManager::gaDimensionsMapping() {
  static const std::map<std::string, int> mapping = {
      {"token", 4},        {"game_name", 5},    {"type", 6},          {"product_id", 7},
      {"shop_name", 8},    {"product_name", 9}, {"performance", 10},  {"display_mode", 11},
      {"theme_name", 12},  {"message_type", 13},
  };
  return mapping;
}

// Wraps the pair in a one-element list, so the event takes the path with parameters even when both
// strings are empty.
void AnalyticsManager::LogEvent(const std::string& _name, const std::string& _category,
                                const std::string& _parameterName, const std::string& _parameterValue) {
  LogEvent(_name, _category, std::vector<CustomAnalyticParameter>{{_parameterName, _parameterValue}});
}

void AnalyticsManager::LogEvent(const std::string& _name, const std::string& _category,
                                const std::vector<CustomAnalyticParameter>& _parameters) {
  // The category only groups events on our side; the cloud client gets name and parameters.
  try {
    if (_parameters.empty()) {
      engine::cloud::AnalyticsClient::LogEvent(_name);
      return;
    }
    std::vector<engine::cloud::Parameter> params;
    params.reserve(_parameters.size());
    for (const auto& p : _parameters) params.emplace_back(p.ParameterName, p.ParameterValue);
    engine::cloud::AnalyticsClient::LogEvent(_name, params);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}

// The checks run while the list is filled, and the first that fails ends the build: parameter
// names, then category, then action. The caller therefore gets a complete list or nullopt, not a
// partial one.
std::optional<std::vector<std::pair<std::string, std::string>>> AnalyticsManager::BuildGoogleAnalyticFields(
    const std::string& _eventAction, const std::string& _eventCategory,
    const std::vector<CustomAnalyticParameter>& _parameters) {
  std::vector<std::pair<std::string, std::string>> fields;
  fields.emplace_back("v", "1");
  fields.emplace_back("t", "event");
  fields.emplace_back("tid", googleAnalyticsPropertyId);
  auto* settings = SettingsManager::Instance();
  // Without a settings manager the client id goes out empty; this does not stop the event.
  fields.emplace_back("cid", settings ? settings->ClientID() : std::string());
  UserContext user = CurrentUserContext();
  fields.emplace_back("cd1", user.centerName);
  fields.emplace_back("cd2", user.unitName);
  fields.emplace_back("cd3", user.TeamLabel());
  for (const auto& p : _parameters) {
    auto it = gaDimensionsMapping().find(p.ParameterName);
    // One unmapped name rejects the whole event, not just that parameter.
    if (it == gaDimensionsMapping().end()) {
      engine::Log::Warning("Google analytics dimension '" + p.ParameterName + "' isn't mapped with index.");
      return std::nullopt;
    }
    fields.emplace_back("cd" + std::to_string(it->second), p.ParameterValue);
  }
  if (_eventCategory.empty()) {
    engine::Log::Warning("Google analytics event need a category value !");
    return std::nullopt;
  }
  fields.emplace_back("ec", _eventCategory);
  if (_eventAction.empty()) {
    engine::Log::Warning("Google analytics event need an action value !");
    return std::nullopt;
  }
  fields.emplace_back("ea", _eventAction);
  return fields;
}

void AnalyticsManager::SendGoogleAnalyticEvent(const std::string& _eventAction, const std::string& _eventCategory,
                                               const std::vector<CustomAnalyticParameter>& _parameters) {
  // Built before the address is tested, so a bad event still logs its warning when no address is
  // configured.
  auto fields = BuildGoogleAnalyticFields(_eventAction, _eventCategory, _parameters);
  if (!fields) return;
  if (googleAnalyticsUrl.empty()) return;  // no collection address configured: nothing is sent
  std::string query;
  for (const auto& [k, v] : *fields) {
    if (!query.empty()) query += "&";
    // Keys are literals or "cd" plus a number, so only the values need encoding. The result starts
    // "v=1&t=event&tid=".
    query += k + "=" + engine::net::PercentEncode(v);
  }
  // Straight through the HTTP client: no session header, not through the request loader.
  auto request = std::make_shared<HttpRequest>(googleAnalyticsUrl + "?" + query, HttpMethod::Get,
                                               [](HttpRequest& r, HttpResponse* response) {
                                                 if (response && response->IsSuccess()) return;
                                                 // With no response the status is logged as 0,
                                                 // followed by the request's exception message if it
                                                 // has one.
                                                 int status = response ? response->statusCode : 0;
                                                 std::string message = response ? response->reasonPhrase : std::string();
                                                 if (!response && r.Exception()) message = r.Exception()->message;
                                                 engine::Log::Error(std::to_string(status) + " : " + message);
                                               });
  // Without a data loader there is no HTTP client to borrow, and the event is dropped without a
  // log line.
  if (auto* loader = Root::Modules::DataLoader::DataLoaderModule::Instance()) loader->Client().Send(request);
}
