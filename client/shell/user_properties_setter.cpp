#include "client/shell/user_properties_setter.h"

#include <exception>

#include "client/shell/user_context.h"
#include "engine/cloud/analytics_client.h"
#include "engine/core/log.h"

void UserPropertiesSetter::SetUserProperties() {
  dataHandler = DataHandler::Instance();
  UserContext user = CurrentUserContext();
  try {
    engine::cloud::AnalyticsClient::SetUserProperty("center", user.centerName);
    engine::cloud::AnalyticsClient::SetUserProperty("unit", user.unitName);
    engine::cloud::AnalyticsClient::SetUserProperty("team", std::to_string(user.teamId) + " " + user.teamName);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}
