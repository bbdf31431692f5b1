#pragma once
// The one path by which the client talks to its REST server.
//
// Rules:
// - Every request ends in exactly one callback; a null HttpResponse* means that no answer
//   arrived. Callbacks run on the main loop (the HTTP client hands completions over in
//   frame step 2; the task that waits resumes in step 4 of that frame).
// - SendRequest runs its frame task on the loader's own object, which survives scene
//   loads. The other frame-task operations return a FrameTask that the caller starts on an
//   object of its choice; such a task lives as long as that object.
// - Parse reads the body at once and delivers one frame later.
// - A header or field whose value is missing is warned about and left out of the request.
// - Headers are never logged (Authorization is secret); only URIs are.
// - Inside these coroutines every awaited object is a named local: g++ 12 may destroy a
//   temporary with a destructor (a lambda, a std::function, a task) twice when it sits in a
//   co_await expression, which released captured shared_ptrs early.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/core/a_serialization_class.h"
#include "client/core/data_loader_conf.h"
#include "client/core/global_singleton.h"
#include "client/core/http_types.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/net/http_client.h"
#include "engine/net/request_await.h"

namespace Root::Modules::DataLoader {

// The callbacks, by what they receive:
// - RequestCallback: the request and its response (SendRequest, ProcessRequest).
// - RecordRequestCallback<T>: the record, the request and the response (SendRequest<T>).
// - RecordCallback<T>: the record and the response: how feature code receives a record
//   answer (GetRecord, LoadJsonAndParse, the DataHandler requests).
// - ParsedCallback<T>: the record alone (Parse).
using RequestCallback = std::function<void(const std::shared_ptr<HttpRequest>&, HttpResponse*)>;
template <class T>
using RecordRequestCallback = std::function<void(std::shared_ptr<T>, const std::shared_ptr<HttpRequest>&, HttpResponse*)>;
template <class T>
using RecordCallback = std::function<void(std::shared_ptr<T>, HttpResponse*)>;
template <class T>
using ParsedCallback = std::function<void(std::shared_ptr<T>)>;

// Reads a body into T; null (with the reader's reason) when it gives none. A record type
// with its own reading rules (a static ReadBody(body, reason) giving an optional T) is read
// by them.
template <class T>
std::shared_ptr<T> ReadRecord(std::string_view body, std::string* reason = nullptr) {
  std::optional<T> value;
  if constexpr (requires { T::ReadBody(body, reason); }) {
    value = T::ReadBody(body, reason);
  } else {
    value = engine::json::Read<T>(body, reason);
  }
  if (!value) return nullptr;
  return std::make_shared<T>(std::move(*value));
}

class DataLoaderModule : public Root::DesignPatterns::GlobalSingleton<DataLoaderModule> {
  ENGINE_COMPONENT(DataLoaderModule)
 public:
  static std::string FullTypeName() { return "Root.Modules.DataLoader.DataLoaderModule"; }

  DataLoaderModule() = default;
  DataLoaderModule(const DataLoaderModule& other);  // copies the configuration only
  ~DataLoaderModule() override;

  // Configured field.
  std::shared_ptr<const DataLoaderConf> dataLoaderConf;

  void Init() override;

  void SendRequest(HttpMethod _httpMethods, const std::string& _url, const std::optional<StringDictionary>& _dicoHeader,
                   const std::optional<StringDictionary>& _dicoField, RequestCallback _onComplete);

  template <class T>
  void SendRequest(HttpMethod _httpMethods, const std::string& _url, const std::optional<StringDictionary>& _dicoHeader,
                   const std::optional<StringDictionary>& _dicoField, RecordRequestCallback<T> _onComplete) {
    auto request = InitRequest(_httpMethods, _url, _dicoHeader, _dicoField);
    engine::Log::Info(request->Uri());
    StartTask(SendRecordTask<T>(request, std::move(_onComplete)));
  }

  // A GET whose answer is a record, as feature code receives it: the record only with a
  // present, successful answer that reads (none otherwise), and the response (none without
  // answer). `_dicoHeader` is the session header of the caller. Failures are logged as by
  // SendRequest<T>.
  template <class T>
  void GetRecord(const std::string& _url, const std::optional<StringDictionary>& _dicoHeader,
                 RecordCallback<T> _onComplete) {
    SendRequest<T>(HttpMethod::Get, _url, _dicoHeader, std::nullopt,
                   RecordRequestCallback<T>([_onComplete](std::shared_ptr<T> record, const std::shared_ptr<HttpRequest>&,
                                                          HttpResponse* response) {
                     if (!_onComplete) return;
                     _onComplete(response && response->IsSuccess() ? std::move(record) : nullptr, response);
                   }));
  }

  std::shared_ptr<HttpRequest> InitRequest(HttpMethod _httpMethods, const std::string& _url,
                                           const std::optional<StringDictionary>& _dicoHeader,
                                           const std::optional<StringDictionary>& _dicoField);

  // Frame task: sends, waits until the request has ended in any state, calls back.
  engine::FrameTask ProcessRequest(std::shared_ptr<HttpRequest> _request, RequestCallback _onComplete);

  // Frame task: GET and read into T; ends after its callback ran (exactly once).
  template <class T>
  engine::FrameTask LoadJsonAndParse(std::string _linkString, std::optional<StringDictionary> _dicoHeader,
                                     RecordCallback<T> _onComplete) {
    struct Outcome {
      std::shared_ptr<HttpRequest> request;
      bool finished = false;
    };
    auto outcome = std::make_shared<Outcome>();
    SendRequest(HttpMethod::Get, _linkString, _dicoHeader, std::nullopt,
                [outcome](const std::shared_ptr<HttpRequest>& r, HttpResponse*) {
                  outcome->request = r;
                  outcome->finished = true;
                });
    if (!outcome->finished) {
      std::function<bool()> finished = [outcome] { return outcome->finished; };
      auto wait = engine::Until(finished);
      co_await wait;
    }
    HttpResponse* response = outcome->request ? outcome->request->Response() : nullptr;
    if (response && response->IsSuccess()) {
      auto request = outcome->request;
      ParsedCallback<T> deliver = [request, _onComplete](std::shared_ptr<T> record) {
        if (_onComplete) _onComplete(std::move(record), request->Response());
      };
      auto parse = ParseRequest<T>(request, deliver);
      co_await parse;
    } else if (_onComplete) {
      _onComplete(nullptr, response);
    }
  }

  // Frame task: reads the body into T, waits one frame, calls back (null when none).
  template <class T>
  engine::FrameTask Parse(HttpResponse _response, ParsedCallback<T> _onComplete) {
    std::string reason;
    auto record = ReadRecord<T>(_response.body, &reason);
    auto frame = engine::NextFrame();
    co_await frame;
    if (!record) LogParseFailure(ShortTypeName<T>(), _response.body, reason);
    if (_onComplete) _onComplete(std::move(record));
  }

  // Frame task: a raw-body request with content type "application/json; charset=UTF-8".
  engine::FrameTask GetJsonData(std::string _url, HttpMethod _httpMethod, std::string _rawData,
                                HttpRequest::Callback mDelegate);
  // Frame tasks: a raw-body request with the given content type (and further headers).
  engine::FrameTask HTTP_Request(std::string url, std::string rawData, HttpMethod _httpMethod, std::string _header,
                                 HttpRequest::Callback mDelegate);
  engine::FrameTask HTTP_Request(std::string url, std::string rawData, HttpMethod _httpMethod,
                                 std::string _contentType, StringDictionary _additionalHeader,
                                 HttpRequest::Callback mDelegate);
  // Frame task: one GET to the configured probe address; the outcome is not looked at.
  engine::FrameTask CheckForInternetReachability();

  // A description of the request's failure from its final state, or an empty string.
  static std::string RequestOrResponseContainsError(const HttpRequest& _request, const HttpResponse* _response);

  // The HTTP client (started on first use): response cache switch, body cap.
  engine::net::HttpClient& Client();

 private:
  template <class T>
  engine::FrameTask SendRecordTask(std::shared_ptr<HttpRequest> request, RecordRequestCallback<T> onComplete) {
    RequestCallback none;
    auto process = ProcessRequest(request, none);
    co_await process;
    HttpResponse* response = request->Response();
    if (response && response->IsSuccess()) {
      ParsedCallback<T> deliver = [request, onComplete](std::shared_ptr<T> record) {
        if (!record) engine::Log::Warning("Error on parsing json : " + engine::Log::Excerpt(request->Response()->body));
        if (onComplete) onComplete(std::move(record), request, request->Response());
      };
      auto parse = ParseRequest<T>(request, deliver);
      co_await parse;
      co_return;
    }
    engine::Log::Warning("Error on request (" + request->Uri() + ") : " + FailureDetail(*request, true));
    if (onComplete) onComplete(nullptr, request, response);
  }

  // Parse over the answer a request holds (no copy of the body).
  template <class T>
  engine::FrameTask ParseRequest(std::shared_ptr<HttpRequest> request, ParsedCallback<T> onComplete) {
    const HttpResponse* response = request->Response();
    std::string reason;
    auto record = ReadRecord<T>(response ? std::string_view(response->body) : std::string_view(), &reason);
    auto frame = engine::NextFrame();
    co_await frame;
    if (!record) LogParseFailure(ShortTypeName<T>(), response ? response->body : std::string(), reason);
    if (onComplete) onComplete(std::move(record));
  }

  static void LogParseFailure(const std::string& typeName, const std::string& body, const std::string& reason);
  // "status:body" with an answer (withStatus), else the exception's message.
  static std::string FailureDetail(const HttpRequest& request, bool withStatus);
  static void AddEntries(const StringDictionary& entries, const std::function<void(std::string, std::string)>& add);

  std::unique_ptr<engine::net::HttpClient> client_;
};

}  // namespace Root::Modules::DataLoader
