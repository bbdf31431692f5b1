/*
 * Forwards analytics calls to one process-wide backend and posts them as JSON when that backend is
 * the HTTP one. Static calls look up the shared pointer in Current() and do nothing while it is
 * null. The HTTP backend builds a JSON body and hands it to Post, which sends it and leaves the
 * outcome to a callback that only logs.
 */
#include "engine/cloud/analytics_client.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/net/http_client.h"

namespace engine::cloud {
namespace {
// Returns a reference, so SetBackend can assign through it. The pointer starts out null, which is
// the silent state.
std::shared_ptr<AnalyticsBackend>& Current() {
  static std::shared_ptr<AnalyticsBackend> backend;
  return backend;
}
}  // namespace

void AnalyticsClient::LogEvent(const std::string& name) { LogEvent(name, {}); }

void AnalyticsClient::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  // The local copy keeps the backend alive through the call even if the call itself replaces it.
  if (auto b = Current()) b->LogEvent({name, parameters});
}

void AnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
  if (auto b = Current()) b->SetUserProperty(name, value);
}

std::shared_ptr<AnalyticsBackend> AnalyticsClient::SetBackend(std::shared_ptr<AnalyticsBackend> backend) {
  auto previous = std::move(Current());
  Current() = std::move(backend);
  return previous;
}

std::shared_ptr<AnalyticsBackend> AnalyticsClient::Backend() { return Current(); }

std::vector<std::string> RecordingAnalyticsBackend::Names() const {
  std::vector<std::string> out;
  for (auto& e : events) out.push_back(e.name);
  return out;
}

HttpAnalyticsBackend::HttpAnalyticsBackend(std::shared_ptr<net::HttpClient> client, std::string collectorUrl,
                                           std::string deviceId)
    : client_(std::move(client)), url_(std::move(collectorUrl)), deviceId_(std::move(deviceId)) {}

void HttpAnalyticsBackend::LogEvent(const AnalyticsEvent& event) {
  // Starts as an object so that an event with no parameters sends {} and not null. A repeated
  // parameter name keeps its last value.
  nlohmann::json params = nlohmann::json::object();
  for (auto& [k, v] : event.parameters) params[k] = v;
  nlohmann::json body = {{"event", event.name}, {"params", params}, {"device_id", deviceId_}};
  // Invalid UTF-8 in a name or value is replaced; the default handler would throw out of the
  // logging call.
  Post(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void HttpAnalyticsBackend::SetUserProperty(const std::string& name, const std::string& value) {
  nlohmann::json body = {{"user_property", name}, {"value", value}, {"device_id", deviceId_}};
  Post(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void HttpAnalyticsBackend::Post(std::string body) {
  if (!client_ || url_.empty()) return;
  // The callback holds the shared flag and not this, so an answer may arrive after the backend is
  // destroyed.
  auto logged = failureLogged_;
  auto request = net::HttpRequest::Create(url_, net::HttpMethod::Post, [logged](net::HttpRequest& r, net::HttpResponse* resp) {
    bool ok = resp && resp->IsSuccess();
    if (!ok && !*logged) {
      *logged = true;
      Log::Warning("Analytics collector unreachable: " +
                   (resp ? std::to_string(resp->statusCode) : (r.Exception() ? r.Exception()->message : std::string("no answer"))));
    }
    // A success arms the warning again: fail, fail, success, fail logs two warnings.
    if (ok) *logged = false;
  });
  request->AddHeader("Content-Type", "application/json; charset=UTF-8");
  request->SetRawData(std::move(body));
  request->SetTimeoutSeconds(10);
  request->SetConnectTimeoutSeconds(5);
  client_->Send(request);
  ++sent_;
}

}  // namespace engine::cloud
