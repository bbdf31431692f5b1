#pragma once
// The analytics client of the cloud service, as the application sees it: events with
// string parameters and user properties, delivered to one process-wide backend.
//
// Backends: a recording one (tests read what was logged), a silent one (the default),
// and an HTTP one that posts each event as JSON to a collector URL (the reference
// server's). The HTTP backend never blocks and never reports failures to the caller:
// it logs them once per kind, since analytics must never interrupt a screen.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {
class HttpClient;
}

namespace engine::cloud {

using Parameter = std::pair<std::string, std::string>;

// The client's standard event names.
inline constexpr const char* kEventAppOpen = "app_open";
inline constexpr const char* kEventLogin = "login";

struct AnalyticsEvent {
  std::string name;
  std::vector<Parameter> parameters;
};

class AnalyticsBackend {
 public:
  virtual ~AnalyticsBackend() = default;
  virtual void LogEvent(const AnalyticsEvent& event) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

class AnalyticsClient {
 public:
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
  static void SetUserProperty(const std::string& name, const std::string& value);

  // Replaces the backend (nullptr: silent). Returns the previous one.
  static std::shared_ptr<AnalyticsBackend> SetBackend(std::shared_ptr<AnalyticsBackend> backend);
  static std::shared_ptr<AnalyticsBackend> Backend();
};

class RecordingAnalyticsBackend final : public AnalyticsBackend {
 public:
  void LogEvent(const AnalyticsEvent& event) override { events.push_back(event); }
  void SetUserProperty(const std::string& name, const std::string& value) override {
    properties.emplace_back(name, value);
  }
  std::vector<AnalyticsEvent> events;
  std::vector<Parameter> properties;
  // Names of the logged events, in order.
  std::vector<std::string> Names() const;
};

// Posts {"event": name, "params": {...}, "device_id": id} to collectorUrl, and user
// properties as {"user_property": name, "value": v, "device_id": id}.
class HttpAnalyticsBackend final : public AnalyticsBackend {
 public:
  HttpAnalyticsBackend(std::shared_ptr<net::HttpClient> client, std::string collectorUrl, std::string deviceId);
  void LogEvent(const AnalyticsEvent& event) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  int Sent() const { return sent_; }

 private:
  void Post(std::string body);
  std::shared_ptr<net::HttpClient> client_;
  std::string url_;
  std::string deviceId_;
  int sent_ = 0;
  std::shared_ptr<bool> failureLogged_ = std::make_shared<bool>(false);
};

}  // namespace engine::cloud
