#pragma once
// The HTTP client: libcurl's multi interface on one worker thread.
//
// Rules:
// - Send() may be called from the main loop; the transfer runs on the worker, and the
//   completion is posted to engine::MainThreadQueue, so the request's final state and its
//   callback are applied in frame step 2 (MainThreadQueue::Drain), on the main loop.
// - SendAndWait() blocks the calling thread instead and runs the callback on it (tools).
// - Outcomes: an answer (any status) -> Finished with a response; the connection time-out
//   -> ConnectionTimedOut; the whole-request time-out -> TimedOut; Abort -> Aborted; any
//   other failure (refused, DNS, TLS, a body over the size cap, a broken answer) -> Error.
//   Every state without an answer carries a RequestException with the reason.
// - TLS peers and host names are verified; connections are kept and reused (at most six at
//   once to one host; further requests wait for one); redirects are followed (at most
//   maxRedirects).
// - Bodies larger than maxBodyBytes end the request in Error; nothing is buffered past it.
// - Response cache (off by default): GET answers with an ETag or Last-Modified are kept
//   (not those marked "Cache-Control: no-store"), and the next GET of the same URI asks
//   with If-None-Match / If-Modified-Since. A 304 then reaches the caller as a success,
//   status 304, with the cached body and fromCache true, so a 304 can be read like the
//   200 it confirms. ForgetCached drops one URI's entry: a body the caller could not read
//   (a picture no decoder takes) is then asked again in full, not confirmed by a 304 forever.
// - Nothing about a request is logged unless options.logUris is set (then the method, the
//   URI and the outcome; never a header: Authorization is secret).
// - Destroying the client aborts the transfers still running (they complete as Aborted
//   through the queue) and joins the worker.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/net/http_request.h"

namespace engine::net {

struct HttpClientOptions {
  size_t maxBodyBytes = 32u * 1024 * 1024;
  size_t cacheCapacityBytes = 64u * 1024 * 1024;
  bool cacheEnabled = false;
  bool logUris = false;
  long maxRedirects = 8;
  std::string userAgent = "Palmares";
  std::string caBundle;  // empty: the system's certificate store
};

class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts the request. A request already sent or done is left as it is (warning).
  void Send(const std::shared_ptr<HttpRequest>& request);
  // Sends and blocks until the request is done; the callback runs on the calling thread.
  void SendAndWait(const std::shared_ptr<HttpRequest>& request);

  void SetCacheEnabled(bool enabled);
  bool CacheEnabled() const;
  void ClearCache();
  void ForgetCached(const std::string& uri);
  void SetMaxBodyBytes(size_t bytes);
  size_t MaxBodyBytes() const;

  // Requests sent and not yet ended on the worker.
  size_t InFlight() const;

  struct Impl;

 private:
  void Start(const std::shared_ptr<HttpRequest>& request, bool wait);
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine::net
