/*
 * Sends the values of CurrentUserContext to analytics as user properties. SetUserProperties is the
 * single path, whether a finished load or a refresh triggers it, and it reads the context anew
 * each time.
 */
#include "client/shell/user_properties_setter.h"

#include <exception>

#include "client/shell/data_refresh.h"
#include "client/shell/user_context.h"
#include "engine/cloud/analytics_client.h"
#include "engine/core/log.h"
#include "engine/scene/loop.h"

void UserPropertiesSetter::OnActivate() {
  dataHandler = DataHandler::Instance();
  if (dataHandler) loaded_ = dataHandler->OnAllDataLoaded.Connect([this] { SetUserProperties(); });
  if (auto* loop = engine::Loop::Current())
    if (auto* refresh = loop->FindObjectOfType<DataRefresh>(true))
      refreshed_ = refresh->onDataRefresh.Connect([this] { SetUserProperties(); });
}

void UserPropertiesSetter::OnDeactivate() {
  loaded_.Disconnect();
  refreshed_.Disconnect();
}

void UserPropertiesSetter::SetUserProperties() {
  dataHandler = DataHandler::Instance();
  UserContext user = CurrentUserContext();
  // Returning here leaves the properties as they were instead of overwriting them with empty
  // strings.
  if (!user.loggedIn) return;
  // An exception is logged and stops here, so it does not reach whoever raised the event; the
  // properties after the failing one are not sent in this pass.
  try {
    engine::cloud::AnalyticsClient::SetUserProperty("center", user.centerName);
    engine::cloud::AnalyticsClient::SetUserProperty("unit", user.unitName);
    engine::cloud::AnalyticsClient::SetUserProperty("team", user.TeamLabel());
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}
