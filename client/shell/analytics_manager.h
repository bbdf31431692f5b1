#pragma once
// Usage events of every screen, handed to the cloud analytics client; and the
// measurement-protocol channel of a web-analytics service (built, sent by no screen).
// Analytics never interrupts a caller: failures are logged and swallowed.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/core/global_singleton.h"

struct CustomAnalyticParameter {
  CustomAnalyticParameter(std::string _name, std::string _value)
      : ParameterName(std::move(_name)), ParameterValue(std::move(_value)) {}
  std::string ParameterName;
  std::string ParameterValue;
};

class AnalyticsManager : public Root::DesignPatterns::GlobalSingleton<AnalyticsManager> {
  ENGINE_COMPONENT(AnalyticsManager)
 public:
  // Configured: the web-analytics collection address and property ("UA-account-property").
  std::string googleAnalyticsUrl;
  std::string googleAnalyticsPropertyId;

  // Parameter name -> custom-dimension index (1 to 3 are the user's centre, unit, team).
  static const std::map<std::string, int>& gaDimensionsMapping();

  void LogEvent(const std::string& _name, const std::string& _category, const std::string& _parameterName,
                const std::string& _parameterValue);
  void LogEvent(const std::string& _name, const std::string& _category,
                const std::vector<CustomAnalyticParameter>& _parameters = {});

  // Builds the hit's query fields in order (none when a check fails, with its warning).
  std::optional<std::vector<std::pair<std::string, std::string>>> BuildGoogleAnalyticFields(
      const std::string& _eventAction, const std::string& _eventCategory,
      const std::vector<CustomAnalyticParameter>& _parameters);
  void SendGoogleAnalyticEvent(const std::string& _eventAction, const std::string& _eventCategory,
                               const std::vector<CustomAnalyticParameter>& _parameters);
};
