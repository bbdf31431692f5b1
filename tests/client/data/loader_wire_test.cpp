// The loader over real HTTP on loopback: what goes on the wire and what the callbacks get.
#include "tests/client/data/data_test_support.h"

#include "engine/core/log.h"

using namespace datatest;
using engine::LogLevel;
using Root::Modules::DataLoader::DataLoaderModule;

namespace {

// Keeps the server as a fixture member, so it outlives TearDown and is still there when the loop
// is destroyed.
struct LoaderWire : SessionFixture {
  std::unique_ptr<TestServer> server;
  void Serve(const std::function<void(httplib::Server&)>& routes) {
    server = std::make_unique<TestServer>(routes);
    UseServer(server->Base());
  }
  void ServeEcho() {
    // Answers every GET and POST with an empty JSON object; the tests using it look at what the
    // server recorded, not at the answer.
    Serve([](httplib::Server& s) {
      auto ok = [](const httplib::Request&, httplib::Response& r) { r.set_content("{}", "application/json"); };
      s.Get(R"(/.*)", ok);
      s.Post(R"(/.*)", ok);
    });
  }
  // Sends through SendRequest and waits for its one callback.
  HttpResponse* Send(HttpMethod method, const std::string& url, std::optional<StringDictionary> headers,
                     std::optional<StringDictionary> fields) {
    // Reset for each call, so a second Send in one test waits for its own callback and not for the
    // earlier one.
    done = false;
    Loader().SendRequest(method, url, headers, fields,
                         [this](const std::shared_ptr<HttpRequest>& r, HttpResponse*) {
                           // Holding the request keeps it alive after the callback, so its
                           // response, state and exception can still be inspected.
                           last = r;
                           done = true;
                         });
    // A time-out here is reported but does not stop the test, as ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(RunUntil([&] { return done; }));
    return last ? last->Response() : nullptr;
  }
  bool done = false;
  std::shared_ptr<HttpRequest> last;
};

// Returns a reference into the list it is given. With a temporary list it holds only to the end of
// the full expression, so callers read one field at once or copy the whole Seen. The static empty
// one stands in when nothing arrived, so a failed count does not turn into a crash.
const Seen& Only(const std::vector<Seen>& seen) {
  EXPECT_EQ(seen.size(), 1u);
  static Seen none;
  return seen.empty() ? none : seen.back();
}

}  // namespace

TEST_F(LoaderWire, GetFieldsBecomeAPercentEncodedQueryInTheirOrder) {
  ServeEcho();
  // The accented letters leave as their UTF-8 bytes, é as C3 A9 and è as C3 A8, and the space as
  // %20 rather than a plus sign.
  Send(HttpMethod::Get, config.Url->Players(), std::nullopt, StringDictionary{{"role", "1"}, {"search", "Hélène B"}});
  EXPECT_EQ(Only(server->Requests()).target, "/api/players/?role=1&search=H%C3%A9l%C3%A8ne%20B");

  // An empty dictionary must not leave a bare question mark. The server has now seen two requests,
  // so the last one is read instead of going through Only.
  Send(HttpMethod::Get, config.Url->Players(), std::nullopt, StringDictionary{});
  EXPECT_EQ(server->Requests().back().target, "/api/players/");
}

TEST_F(LoaderWire, PostFieldsSwitchToMultipartAbove256Characters) {
  ServeEcho();
  struct Case {
    size_t length;
    const char* contentType;
  };
  // 256 is the last length that stays url-encoded. The limit is not on the whole body: the names,
  // the id and the separators add 28 characters, so that body has 284 and is still sent as a form.
  for (Case c : {Case{256, "application/x-www-form-urlencoded"}, Case{300, "multipart/form-data"}}) {
    Send(HttpMethod::Post, config.Url->SendMessage(), std::nullopt,
         StringDictionary{{"recipient_id", "4"}, {"message_text", std::string(c.length, 'a')}});
    const Seen seen = server->Requests().back();
    // Only the start is compared, since a multipart type carries its boundary after the name.
    EXPECT_TRUE(seen.contentType.starts_with(c.contentType)) << c.length << ": " << seen.contentType;
    if (c.length == 256) {
      EXPECT_EQ(seen.body, "recipient_id=4&message_text=" + std::string(256, 'a'));
    }
  }
}

TEST_F(LoaderWire, AKeyWithoutValueIsWarnedAboutAndLeftOut) {
  ServeEcho();
  engine::LogCapture log;
  // The same rule is tried on a header and on a field. The field sits between two others, so the
  // body also shows that no empty pair or doubled separator is left behind.
  Send(HttpMethod::Post, config.Url->Battles(), StringDictionary{{"Authorization", std::nullopt}},
       StringDictionary{{"player", "7"}, {"token", std::nullopt}, {"gauge", "2"}});
  const Seen seen = Only(server->Requests());
  EXPECT_EQ(seen.body, "player=7&gauge=2");
  // get_header_value gives an empty string for a header that was not sent.
  EXPECT_EQ(seen.authorization, "");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "This key has no value : token"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "This key has no value : Authorization"));
}

TEST_F(LoaderWire, RequestsKeepTheClientDefaultTimeOuts) {
  ServeEcho();
  // The request is only built, not sent, so the time-outs are read as InitRequest leaves them.
  auto r = Loader().InitRequest(HttpMethod::Get, config.Url->Me(), std::nullopt, std::nullopt);
  EXPECT_EQ(r->ConnectTimeout(), std::chrono::seconds(20));
  EXPECT_EQ(r->Timeout(), std::chrono::seconds(60));
}

TEST_F(LoaderWire, HeadersAreSentButNeverLogged) {
  ServeEcho();
  engine::LogCapture log;
  Send(HttpMethod::Get, config.Url->Me(), StringDictionary{{"Authorization", "Token s3cr3t-value"}}, std::nullopt);
  EXPECT_EQ(Only(server->Requests()).authorization, "Token s3cr3t-value");
  EXPECT_TRUE(log.Contains(LogLevel::Info, config.Url->Me()));
  // Searches for a fragment of the value, at any level, so a shortened or partly masked token
  // would be caught too.
  EXPECT_FALSE(log.AnyContaining("s3cr3t"));
}

// ---- record answers ----

namespace {
struct RecordOutcome {
  int calls = 0;
  std::shared_ptr<Job> record;
  int status = 0;  // 0: no response
};
}  // namespace

struct LoaderRecords : LoaderWire {
  // The base SetUp has to come first: Serve applies the server's address to the config loaded
  // there.
  void SetUp() override {
    LoaderWire::SetUp();
    Serve([](httplib::Server& s) {
      // The extra key has no place in Job; the record must be read in spite of it.
      s.Get("/api/jobs/1/", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(R"({"id": 1, "name": "Vente", "enabled": true, "extra": [1, 2]})", "application/json");
      });
      s.Get("/api/jobs/404/", [](const httplib::Request&, httplib::Response& r) {
        r.status = 404;
        r.set_content(R"({"detail": "Not found."})", "application/json");
      });
      s.Get("/api/jobs/null/", [](const httplib::Request&, httplib::Response& r) { r.set_content("null", "application/json"); });
      s.Get("/api/jobs/html/", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("<html>maintenance</html>", "text/html");
      });
      // Valid JSON with the right key but a string where a number belongs, unlike the HTML answer,
      // which fails as JSON.
      s.Get("/api/jobs/kind/", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(R"({"id": "one"})", "application/json");
      });
      s.Get("/api/jobs/304/", [](const httplib::Request&, httplib::Response& r) { r.status = 304; });
    });
  }
  RecordOutcome SendFor(const std::string& path) {
    // Shared with the callback, which may still run after this function has given up waiting and
    // returned.
    auto out = std::make_shared<RecordOutcome>();
    Loader().SendRequest<Job>(HttpMethod::Get, server->Base() + path, std::nullopt, std::nullopt,
                              [out](std::shared_ptr<Job> job, const std::shared_ptr<HttpRequest>&, HttpResponse* r) {
                                ++out->calls;
                                out->record = job;
                                out->status = r ? r->statusCode : 0;
                              });
    EXPECT_TRUE(RunUntil([&] { return out->calls > 0; }));
    RunFor(0.05);  // a second callback would show here
    return *out;
  }
};

TEST_F(LoaderRecords, ASuccessfulBodyIsReadIntoTheRecord) {
  auto out = SendFor("api/jobs/1/");
  ASSERT_TRUE(out.record);
  EXPECT_EQ(out.record->Name, "Vente");
  EXPECT_EQ(out.status, 200);
  // The fields are written in the order Enabled, Id, Name, not in the order of the JSON, and the
  // unknown key leaves no trace.
  EXPECT_EQ(out.record->ToString(), "\n - Enabled : true\n - Id : 1\n - Name : Vente\n");
}

TEST_F(LoaderRecords, A404ReachesTheCallbackWithoutRecordAndIsNeverRead) {
  engine::LogCapture log;
  auto out = SendFor("api/jobs/404/");
  EXPECT_EQ(out.calls, 1);
  EXPECT_FALSE(out.record);
  EXPECT_EQ(out.status, 404);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "Error on request (" + server->Base() + "api/jobs/404/) : 404:{\"detail\": \"Not found.\"}"));
  // This is the line a failed read writes, as the null body below shows. Its absence means the
  // error body was not handed to the reader.
  EXPECT_FALSE(log.AnyContaining("Unable to load"));
}

TEST_F(LoaderRecords, AJsonNullBodyGivesNoRecordAfterThreeLogLines) {
  engine::LogCapture log;
  auto out = SendFor("api/jobs/null/");
  EXPECT_FALSE(out.record);
  EXPECT_EQ(out.status, 200);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Unable to load Job"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "null"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Error on parsing json : null"));
  // An exact count, so any line added to or removed from this path has to be reflected here.
  EXPECT_EQ(log.Lines().size(), 4u);  // the URI, then the three lines
}

TEST_F(LoaderRecords, ABodyThatIsNotJsonOrOfAnotherShapeGivesNoRecordAndSaysWhy) {
  for (const char* path : {"api/jobs/html/", "api/jobs/kind/"}) {
    engine::LogCapture log;
    auto out = SendFor(path);
    EXPECT_EQ(out.calls, 1) << path;
    EXPECT_FALSE(out.record) << path;
    EXPECT_EQ(out.status, 200);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unable to load Job")) << path;
    // Both kinds of failure, text that is not JSON and a value of the wrong kind, give the
    // reader's reason exactly once.
    EXPECT_EQ(log.CountContaining(LogLevel::Error, "JSON reader : "), 1) << path;
  }
}

TEST_F(LoaderRecords, A304CountsAsSuccess) {
  engine::LogCapture log;
  // Uses the untyped Send, since only the status matters here and a 304 has no body to read.
  HttpResponse* r = Send(HttpMethod::Get, server->Base() + "api/jobs/304/", std::nullopt, std::nullopt);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->statusCode, 304);
  EXPECT_TRUE(r->IsSuccess());
  EXPECT_FALSE(log.AnyContaining("Error on request"));
}

TEST_F(LoaderRecords, LoadJsonAndParseCallsBackExactlyOnceOnFailure) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/api/jobs/";
  // One failure at each stage: an error status, a body without a record, and no connection at all.
  // The callback gets a response in the first two and null in the last.
  for (const std::string& url : {server->Base() + "api/jobs/404/", server->Base() + "api/jobs/null/", refused}) {
    int calls = 0;
    // Starts as true, so the check below passes only if the callback really received an empty
    // record.
    bool record = true;
    bool present = false;
    auto task = Loader().LoadJsonAndParse<Job>(url, StringDictionary{}, [&](std::shared_ptr<Job> job, HttpResponse* r) {
      ++calls;
      record = static_cast<bool>(job);
      present = r != nullptr;
    });
    auto handle = Handler().StartTask(std::move(task));
    // Waits for the task to end rather than for the callback, so a task that ends without calling
    // back fails on the count instead of on the time limit.
    ASSERT_TRUE(RunUntil([&] { return !handle.Running(); })) << url;
    RunFor(0.05);
    EXPECT_EQ(calls, 1) << url;
    EXPECT_FALSE(record) << url;
    EXPECT_EQ(present, url != refused) << url;
  }
}

// ---- no answer ----

TEST_F(LoaderWire, ARefusedConnectionEndsWithoutResponse) {
  // No TestServer is started here; the endpoints point at a port that refuses the connection.
  UseServer("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
  engine::LogCapture log;
  HttpResponse* r = Send(HttpMethod::Get, config.Url->Me(), std::nullopt, std::nullopt);
  EXPECT_FALSE(r);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->State(), RequestState::Error);
  ASSERT_TRUE(last->Exception());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Error on request : " + last->Exception()->message));
  EXPECT_TRUE(DataLoaderModule::RequestOrResponseContainsError(*last, r).starts_with("Request Finished with Error! "));
}

TEST_F(LoaderWire, AServerThatNeverAnswersTimesOut) {
  // The connection is accepted, so it is the wait for an answer that runs out, not the connect.
  SilentServer silent;
  UseServer(silent.Base());
  auto request = Loader().InitRequest(HttpMethod::Get, config.Url->Me(), std::nullopt, std::nullopt);
  // Far below the 5 seconds allowed further down; with the default of 60 the test would give up
  // first.
  request->SetTimeoutSeconds(0.3);
  bool called = false;
  // A non-null marker that is never dereferenced: the null check then proves that the callback
  // passed null.
  HttpResponse* response = reinterpret_cast<HttpResponse*>(1);
  Handler().StartTask(Loader().ProcessRequest(request, [&](const std::shared_ptr<HttpRequest>&, HttpResponse* r) {
    called = true;
    response = r;
  }));
  ASSERT_TRUE(RunUntil([&] { return called; }, 5));
  EXPECT_EQ(response, nullptr);
  EXPECT_EQ(request->State(), RequestState::TimedOut);
  EXPECT_EQ(DataLoaderModule::RequestOrResponseContainsError(*request, nullptr), "Processing the request Timed Out!");
}

TEST_F(LoaderWire, HttpRequestSendsTheRawBodyWithItsContentTypeAndTheConfiguredTimeOut) {
  ServeEcho();
  // Differs from the default of 60 seconds, so the value seen in the callback can only come from
  // the config.
  config.DataLoader->requestTimeout = 7;
  bool called = false;
  std::chrono::milliseconds timeout{};
  Handler().StartTask(Loader().HTTP_Request(config.Url->Me(), R"({"a":1})", HttpMethod::Post, "application/json",
                                            StringDictionary{{"X-Extra", "1"}},
                                            [&](HttpRequest& r, HttpResponse*) {
                                              called = true;
                                              timeout = r.Timeout();
                                            }));
  ASSERT_TRUE(RunUntil([&] { return called; }));
  EXPECT_EQ(timeout, std::chrono::seconds(7));
  const Seen seen = Only(server->Requests());
  EXPECT_EQ(seen.contentType, "application/json");
  EXPECT_EQ(seen.body, R"({"a":1})");

  engine::LogCapture log;
  // No frame runs before the check, so the warning must be written while StartTask is still on the
  // stack. The server's count stays at the one request sent above.
  Handler().StartTask(Loader().GetJsonData("", HttpMethod::Post, "{}", {}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can't find url... Skipping JsonLoading..."));
  EXPECT_EQ(server->Requests().size(), 1u);
}
