/*
 * Holds what a request will send and moves it through its states. MarkQueued lets it be sent once,
 * Abort raises a flag and wakes the client's worker, and Complete stores the result and calls
 * back. The state and the abort flag are atomic because the worker and the caller both use them,
 * while wake_ has its own mutex.
 */
#include "engine/net/http_request.h"

#include <cmath>

namespace engine::net {

std::shared_ptr<HttpRequest> HttpRequest::Create(std::string uri, HttpMethod method, Callback onComplete) {
  return std::make_shared<HttpRequest>(std::move(uri), method, std::move(onComplete));
}

HttpRequest::HttpRequest(std::string uri, HttpMethod method, Callback onComplete)
    : uri_(std::move(uri)), method_(method), callback_(std::move(onComplete)) {}

void HttpRequest::AddHeader(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
}

// Later headers of the same name stay as they are, and the replaced one keeps its place and the
// spelling of its name.
void HttpRequest::SetHeader(std::string name, std::string value) {
  for (auto& [k, v] : headers_) {
    if (HeaderNameEquals(k, name)) {
      v = std::move(value);
      return;
    }
  }
  AddHeader(std::move(name), std::move(value));
}

void HttpRequest::AddField(std::string name, std::string value) {
  fields_.emplace_back(std::move(name), std::move(value));
}

// Only values count, in characters and not bytes: 256 stay URL-encoded, 257 switch the whole form
// to multipart.
bool HttpRequest::UsesMultipart() const {
  for (const auto& [k, v] : fields_)
    if (Utf8Length(v) > kMultipartThreshold) return true;
  return false;
}

namespace {
std::chrono::milliseconds FromSeconds(double s) {
  // Written as a negation so that NaN also gives 0, like zero and negative values. 1.5 gives 1500
  // ms.
  if (!(s > 0)) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(static_cast<int64_t>(std::llround(s * 1000.0)));
}
}  // namespace

void HttpRequest::SetConnectTimeoutSeconds(double s) { connectTimeout_ = FromSeconds(s); }
void HttpRequest::SetTimeoutSeconds(double s) { timeout_ = FromSeconds(s); }

void HttpRequest::Abort() {
  if (IsDone()) return;
  abortRequested_.store(true);
  if (state_.load() == RequestState::Initial) {
    // Never sent: nothing to stop, nobody to call back.
    state_.store(RequestState::Aborted);
    exception_ = RequestException{"Request aborted", "aborted before it was sent"};
    return;
  }
  std::function<void()> wake;
  {
    std::lock_guard lock(wakeMutex_);
    // Copied so that the call below runs without wakeMutex_, which SetWake also needs.
    wake = wake_;
  }
  if (wake) wake();
}

bool HttpRequest::MarkQueued() {
  RequestState expected = RequestState::Initial;
  // One atomic step: if two threads send the same request, one gets true and the other false.
  return state_.compare_exchange_strong(expected, RequestState::Queued);
}

void HttpRequest::SetWake(std::function<void()> wake) {
  std::lock_guard lock(wakeMutex_);
  wake_ = std::move(wake);
}

void HttpRequest::Complete(RequestState state, std::optional<HttpResponse> response,
                           std::optional<RequestException> exception) {
  response_ = std::move(response);
  exception_ = std::move(exception);
  SetWake({});
  // Stored after the response and the exception, so code that sees a final state here finds both
  // in place.
  state_.store(state);
  if (callback_) {
    // The callback may drop the last other reference to this request.
    auto callback = callback_;
    callback(*this, Response());
  }
}

}  // namespace engine::net
