#pragma once
// One libcurl easy handle built from a request (internal to the client). Built on the
// sending thread from a copy of the request's settings; driven by the worker afterwards.
#include <curl/curl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/http_request.h"
#include "engine/net/response_cache.h"

namespace engine::net {

struct TransferOutcome {
  RequestState state = RequestState::Error;
  std::optional<HttpResponse> response;
  std::optional<RequestException> exception;
};

struct TransferSettings {
  size_t maxBodyBytes = 0;
  long maxRedirects = 8;
  std::string userAgent;
  std::string caBundle;
};

class CurlTransfer {
 public:
  using Deliver = std::function<void(TransferOutcome)>;

  // cached: the cache entry to revalidate (GET only), if any.
  CurlTransfer(std::shared_ptr<HttpRequest> request, const TransferSettings& settings,
               std::optional<CachedResponse> cached, Deliver deliver);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* Easy() const { return easy_; }
  // Empty when the handle is ready, else why it could not be built.
  const std::string& SetupError() const { return setupError_; }
  const std::shared_ptr<HttpRequest>& Request() const { return request_; }
  const std::string& Uri() const { return uri_; }
  HttpMethod Method() const { return method_; }

  // Turns libcurl's result into the request's outcome.
  TransferOutcome Finish(CURLcode code);
  static TransferOutcome AbortedOutcome(const std::string& why);
  void DeliverOutcome(TransferOutcome outcome);

 private:
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  void Setup(const HttpRequest& request, const TransferSettings& settings);
  void AddHeaderLine(const std::string& name, const std::string& value);
  bool HasHeader(const HttpRequest& request, const char* name) const;

  std::shared_ptr<HttpRequest> request_;
  Deliver deliver_;
  std::optional<CachedResponse> cached_;
  bool revalidating_ = false;
  std::string uri_;
  HttpMethod method_;
  size_t maxBodyBytes_;

  CURL* easy_ = nullptr;
  curl_slist* headerLines_ = nullptr;
  curl_mime* mime_ = nullptr;
  std::string requestBody_;
  std::string setupError_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};

  std::string body_;
  bool tooLarge_ = false;
  std::string reasonPhrase_;
  HeaderList headers_;
};

}  // namespace engine::net
