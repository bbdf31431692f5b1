#pragma once
// One HTTP request: built on the main loop, sent through an HttpClient, completed on the
// main loop. Requests are shared (std::shared_ptr): the caller, the client and a frame
// task waiting on it may all hold one.
//
// Rules:
// - Build (headers, fields, body, time-outs) before Send; changes after Send are ignored.
// - Headers go on the wire in the order added. Form fields go as the body of methods
//   other than Get and Head: URL-encoded, or multipart when a value is longer than
//   kMultipartThreshold characters. A raw body, when set, replaces the form fields.
// - The final state, the response and the exception are set on the main loop, in the
//   same step (MainThreadQueue::Drain) in which the completion callback runs, so IsDone()
//   turns true exactly when the callback is called. The callback runs once per send.
// - Abort() before Send ends the request at once (state Aborted, no callback). After
//   Send it asks the client to stop the transfer; the request then completes as usual,
//   normally in state Aborted (or Finished if the answer had already arrived).
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/net/http_method.h"
#include "engine/net/http_response.h"
#include "engine/net/query.h"
#include "engine/net/request_state.h"

namespace engine::net {

class HttpClient;

// Why a request ended without an answer.
struct RequestException {
  std::string message;
  std::string stackTrace;  // where it failed inside the client (the transport's error code)
};

class HttpRequest {
 public:
  using Callback = std::function<void(HttpRequest&, HttpResponse*)>;
  static constexpr size_t kMultipartThreshold = 256;
  static constexpr std::chrono::milliseconds kDefaultConnectTimeout{20'000};
  static constexpr std::chrono::milliseconds kDefaultTimeout{60'000};

  static std::shared_ptr<HttpRequest> Create(std::string uri, HttpMethod method = HttpMethod::Get,
                                             Callback onComplete = {});

  HttpRequest(std::string uri, HttpMethod method, Callback onComplete);
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& Uri() const { return uri_; }
  void SetUri(std::string uri) { uri_ = std::move(uri); }
  HttpMethod Method() const { return method_; }
  void SetMethod(HttpMethod method) { method_ = method; }

  void AddHeader(std::string name, std::string value);
  // Replaces the first header of that name (compared without case), else adds it.
  void SetHeader(std::string name, std::string value);
  const HeaderList& Headers() const { return headers_; }

  void AddField(std::string name, std::string value);
  const FieldList& Fields() const { return fields_; }
  // True when the fields would go as multipart (a value longer than the threshold).
  bool UsesMultipart() const;

  void SetRawData(std::string bytes) { rawData_ = std::move(bytes); }
  const std::optional<std::string>& RawData() const { return rawData_; }

  // Zero (or less) leaves libcurl's own limits: none for the whole request, 300 s to connect.
  void SetConnectTimeout(std::chrono::milliseconds t) { connectTimeout_ = t; }
  void SetTimeout(std::chrono::milliseconds t) { timeout_ = t; }
  void SetConnectTimeoutSeconds(double s);
  void SetTimeoutSeconds(double s);
  std::chrono::milliseconds ConnectTimeout() const { return connectTimeout_; }
  std::chrono::milliseconds Timeout() const { return timeout_; }

  void SetCallback(Callback onComplete) { callback_ = std::move(onComplete); }

  // Work on the answer done on the HTTP worker thread, so the main thread's frame never pays
  // for it (a picture decoded from its bytes). It runs once the answer is whole (a 304 with
  // the cached body included), before the completion is posted, and never when no answer came
  // (error, abort). It may read the response and leave its result in response.prepared for
  // the callback; it must touch nothing owned by the main thread, and it holds up the other
  // transfers while it runs (one worker). Set it before Send.
  using WorkerStep = std::function<void(HttpResponse&)>;
  void SetWorkerStep(WorkerStep step) { workerStep_ = std::move(step); }
  const WorkerStep& GetWorkerStep() const { return workerStep_; }

  RequestState State() const { return state_.load(); }
  bool IsDone() const { return IsFinalState(state_.load()); }
  const std::optional<RequestException>& Exception() const { return exception_; }
  HttpResponse* Response() { return response_ ? &*response_ : nullptr; }
  const HttpResponse* Response() const { return response_ ? &*response_ : nullptr; }

  void Abort();
  bool AbortRequested() const { return abortRequested_.load(); }

 private:
  friend class HttpClient;
  // Called by the client on the thread that delivers the completion.
  void Complete(RequestState state, std::optional<HttpResponse> response,
                std::optional<RequestException> exception);
  bool MarkQueued();  // false when already sent or done
  void MarkProcessing() { state_.store(RequestState::Processing); }
  void SetWake(std::function<void()> wake);

  std::string uri_;
  HttpMethod method_;
  Callback callback_;
  WorkerStep workerStep_;
  HeaderList headers_;
  FieldList fields_;
  std::optional<std::string> rawData_;
  std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
  std::chrono::milliseconds timeout_ = kDefaultTimeout;

  std::atomic<RequestState> state_{RequestState::Initial};
  std::atomic<bool> abortRequested_{false};
  std::optional<HttpResponse> response_;
  std::optional<RequestException> exception_;
  std::mutex wakeMutex_;
  std::function<void()> wake_;  // tells the client's worker to look at aborts
};

}  // namespace engine::net
