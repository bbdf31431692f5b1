/*
 * Builds HTTP requests, hands them to one lazily created client and waits for their end inside
 * frame tasks. SendRequest runs InitRequest, then starts ProcessRequest on this object, with a
 * callback that logs a failure before passing the result on. The raw-body path, GetJsonData
 * through HTTP_Request, builds its own request and applies the configured time-out. A request is
 * fully filled in before Send, and its response pointer is read only after the wait.
 */
#include "client/core/data_loader_module.h"

#include "engine/net/query.h"

namespace Root::Modules::DataLoader {

// The client is held by a unique_ptr and is not carried over, so a copy creates its own on first
// use.
DataLoaderModule::DataLoaderModule(const DataLoaderModule& other)
    : GlobalSingleton(other), dataLoaderConf(other.dataLoaderConf) {}

DataLoaderModule::~DataLoaderModule() = default;

// A missing asset is only warned about, because the request methods fall back to the class
// defaults where they need a value.
void DataLoaderModule::Init() {
  GlobalSingleton::Init();
  if (!dataLoaderConf) engine::Log::Warning("Can't find DataLoaderConf asset...");
}

engine::net::HttpClient& DataLoaderModule::Client() {
  if (!client_) client_ = std::make_unique<engine::net::HttpClient>();
  return *client_;
}

// A value that is present but empty is still passed on; only a missing one is skipped.
void DataLoaderModule::AddEntries(const StringDictionary& entries,
                                  const std::function<void(std::string, std::string)>& add) {
  for (const auto& [key, value] : entries) {
    if (!value) {
      engine::Log::Warning("This key has no value : " + key);
      continue;  // left out: an empty value would tell the server something we do not know
    }
    add(key, *value);
  }
}

std::shared_ptr<HttpRequest> DataLoaderModule::InitRequest(HttpMethod _httpMethods, const std::string& _url,
                                                           const std::optional<StringDictionary>& _dicoHeader,
                                                           const std::optional<StringDictionary>& _dicoField) {
  auto request = HttpRequest::Create(_url, _httpMethods);
  const bool hasBody = _httpMethods == HttpMethod::Post || _httpMethods == HttpMethod::Put ||
                       _httpMethods == HttpMethod::Patch;
  // Fields become body fields for Post, Put and Patch, and query parameters for Get. With other
  // methods they are not used.
  if (_dicoField && hasBody) {
    AddEntries(*_dicoField, [&](std::string k, std::string v) { request->AddField(std::move(k), std::move(v)); });
  } else if (_dicoField && _httpMethods == HttpMethod::Get) {
    engine::net::FieldList query;
    AddEntries(*_dicoField, [&](std::string k, std::string v) { query.emplace_back(std::move(k), std::move(v)); });
    request = HttpRequest::Create(engine::net::BuildQuery(_url, query), HttpMethod::Get);
  }
  // Headers must come last: the Get branch replaces the request object, so headers added earlier
  // would be lost with the first one.
  if (_dicoHeader)
    AddEntries(*_dicoHeader, [&](std::string k, std::string v) { request->AddHeader(std::move(k), std::move(v)); });
  return request;
}

engine::FrameTask DataLoaderModule::ProcessRequest(std::shared_ptr<HttpRequest> _request, RequestCallback _onComplete) {
  Client().Send(_request);
  auto answer = engine::net::Await(_request);
  co_await answer;
  // The callback runs for an ended request in any state, so it must check the response for null
  // before reading it.
  if (_onComplete) _onComplete(_request, _request->Response());
}

// An answer takes precedence over an exception. With withStatus, a 404 gives "404:" followed by an
// excerpt of the body; without it, the excerpt alone.
std::string DataLoaderModule::FailureDetail(const HttpRequest& request, bool withStatus) {
  if (const HttpResponse* response = request.Response()) {
    if (withStatus) return std::to_string(response->statusCode) + ":" + engine::Log::Excerpt(response->body);
    return engine::Log::Excerpt(response->body);
  }
  if (request.Exception()) return request.Exception()->message;
  // The engine gives every state without an answer an exception; keep a readable line anyway.
  return "no answer (" + std::string(engine::net::RequestStateName(request.State())) + ")";
}

void DataLoaderModule::SendRequest(HttpMethod _httpMethods, const std::string& _url,
                                   const std::optional<StringDictionary>& _dicoHeader,
                                   const std::optional<StringDictionary>& _dicoField, RequestCallback _onComplete) {
  auto request = InitRequest(_httpMethods, _url, _dicoHeader, _dicoField);
  engine::Log::Info(request->Uri());
  // The caller's callback is moved into the wrapper, which lives in the task's frame, so it
  // outlasts this call. The warning covers both no answer and an unsuccessful status, and comes
  // before the caller's code runs.
  StartTask(ProcessRequest(request, [onComplete = std::move(_onComplete)](const std::shared_ptr<HttpRequest>& r,
                                                                          HttpResponse* response) {
    if (!response || !response->IsSuccess()) engine::Log::Warning("Error on request : " + FailureDetail(*r, false));
    if (onComplete) onComplete(r, response);
  }));
}

// Two reasons are left out as the excerpt already shows them: a null body and an empty one. They
// are matched by exact text, so a change in the JSON reader's wording must be repeated here.
void DataLoaderModule::LogParseFailure(const std::string& typeName, const std::string& body,
                                       const std::string& reason) {
  engine::Log::Error("Unable to load " + typeName);
  engine::Log::Error(engine::Log::Excerpt(body));
  // A body that is not JSON, or not of the record's shape, also says why.
  if (!reason.empty() && reason != "the body is JSON null" && reason != "the body is empty")
    engine::Log::Error("JSON reader : " + reason);
}

engine::FrameTask DataLoaderModule::GetJsonData(std::string _url, HttpMethod _httpMethod, std::string _rawData,
                                                HttpRequest::Callback mDelegate) {
  // With an empty address no request is made, so mDelegate is not called; a caller must not count
  // on it to learn that the task is over.
  if (_url.empty()) {
    engine::Log::Warning("Can't find url... Skipping JsonLoading...");
    co_return;
  }
  auto send = HTTP_Request(_url, _rawData, _httpMethod, "application/json; charset=UTF-8", std::move(mDelegate));
  co_await send;
}

engine::FrameTask DataLoaderModule::HTTP_Request(std::string url, std::string rawData, HttpMethod _httpMethod,
                                                 std::string _header, HttpRequest::Callback mDelegate) {
  auto send = HTTP_Request(std::move(url), std::move(rawData), _httpMethod, std::move(_header), StringDictionary{},
                           std::move(mDelegate));
  co_await send;
}

engine::FrameTask DataLoaderModule::HTTP_Request(std::string url, std::string rawData, HttpMethod _httpMethod,
                                                 std::string _contentType, StringDictionary _additionalHeader,
                                                 HttpRequest::Callback mDelegate) {
  // Must be read before mDelegate is moved into the request. With a delegate the task ends right
  // after Send and the delegate reports the outcome; without one the task lasts until the request
  // has ended.
  const bool waits = !mDelegate;
  auto request = HttpRequest::Create(url, _httpMethod, std::move(mDelegate));
  request->SetHeader("Content-Type", _contentType);
  AddEntries(_additionalHeader, [&](std::string k, std::string v) { request->AddHeader(std::move(k), std::move(v)); });
  if (!rawData.empty()) request->SetRawData(std::move(rawData));
  // Without the asset the class default applies rather than no time-out at all.
  const DataLoaderConf conf = dataLoaderConf ? *dataLoaderConf : DataLoaderConf{};
  request->SetTimeoutSeconds(conf.REQUEST_TIME_OUT());
  Client().Send(request);
  if (!waits) co_return;
  auto answer = engine::net::Await(request);
  co_await answer;
  // Reached only without a delegate. Just the Error state is logged here; a time-out or an abort
  // ends the task without a line.
  if (request->State() == RequestState::Error && request->Exception())
    engine::Log::Info(request->Exception()->message);
}

engine::FrameTask DataLoaderModule::CheckForInternetReachability() {
  const DataLoaderConf defaults;
  // Without the asset only the address falls back to the class default; neither time-out is set on
  // the request.
  auto request = HttpRequest::Create(dataLoaderConf ? dataLoaderConf->reachabilityUrl : defaults.reachabilityUrl);
  if (dataLoaderConf) {
    request->SetTimeoutSeconds(dataLoaderConf->REQUEST_TIME_OUT());
    request->SetConnectTimeoutSeconds(dataLoaderConf->CONNECTION_TIME_OUT());
  }
  Client().Send(request);
  auto answer = engine::net::Await(request);
  co_await answer;
}

// Judges by the request's state alone and ignores the response. A request that finished with
// status 500 therefore gives an empty string, and callers must check the status themselves.
std::string DataLoaderModule::RequestOrResponseContainsError(const HttpRequest& _request, const HttpResponse*) {
  switch (_request.State()) {
    case RequestState::Error: {
      std::string text = "Request Finished with Error! ";
      if (const auto& e = _request.Exception())
        text += e->message + "\n" + e->stackTrace;
      else
        text += "No Exception";
      return text;
    }
    case RequestState::Aborted: return "Request Aborted!";
    case RequestState::ConnectionTimedOut: return "Connection Timed Out!";
    case RequestState::TimedOut: return "Processing the request Timed Out!";
    default: return {};
  }
}

}  // namespace Root::Modules::DataLoader
