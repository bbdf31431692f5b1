// What the client puts on the wire and what it makes of the answers.
#include <gtest/gtest.h>

#include <any>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/json/json.h"
#include "engine/net/http_client.h"
#include "net_support.h"

using namespace engine::net;
using nettest::DrainUntilDone;
using nettest::HttpServer;
using nettest::RawServer;

namespace {

// The main-thread queue is shared by the whole process, so it is emptied on both sides of a test;
// a callback left by one test would otherwise run in the next.
class NetWire : public ::testing::Test {
 protected:
  void SetUp() override { engine::MainThreadQueue::Clear(); }
  void TearDown() override { engine::MainThreadQueue::Clear(); }

  // Sends and waits; the request must end.
  std::shared_ptr<HttpRequest> Run(std::shared_ptr<HttpRequest> r) {
    client.Send(r);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a timeout the caller still gets the request and should check its state.
    EXPECT_TRUE(DrainUntilDone(r)) << r->Uri();
    return r;
  }

  // Held here, before the client, so that the client (and its kept-alive connections)
  // goes first; a server stopped under open connections waits out its keep-alive time.
  HttpServer& Serve(const std::function<void(httplib::Server&)>& routes) {
    // The servers sit behind unique_ptr so that a returned reference stays valid when the vector
    // grows.
    servers_.push_back(std::make_unique<HttpServer>(routes));
    return *servers_.back();
  }
  std::vector<std::unique_ptr<HttpServer>> servers_;
  HttpClient client;
};

// With no parameters the URL comes back untouched. Otherwise the first pair is joined with "?", or
// with "&" when the URL already has a query, and both keys and values are encoded byte by byte:
// "é" is two UTF-8 bytes and becomes %C3%A9.
TEST(NetQuery, BuildQueryKeepsOrderAndPercentEncodes) {
  EXPECT_EQ(BuildQuery("http://h/players/", {}), "http://h/players/");
  EXPECT_EQ(BuildQuery("http://h/players/", {{"search", "Zoé Müller"}, {"role", "1"}}),
            "http://h/players/?search=Zo%C3%A9%20M%C3%BCller&role=1");
  EXPECT_EQ(BuildQuery("http://h/p/?page=2", {{"a&b", "c=d/e?"}}), "http://h/p/?page=2&a%26b=c%3Dd%2Fe%3F");
  // Letters, digits and "-_.~" pass through. A space becomes %20, not "+", so a literal "+" has to
  // become %2B to stay distinct.
  EXPECT_EQ(PercentEncode("AZaz09-_.~ +%"), "AZaz09-_.~%20%2B%25");
}

TEST_F(NetWire, QueryStringArrivesInTheOrderGiven) {
  RawServer server(RawServer::Mode::Record);
  // The last pair has an empty value, which must still arrive as "a=" instead of being dropped.
  auto r = Run(HttpRequest::Create(
      BuildQuery(server.Url("/players/"), {{"role", "1"}, {"search", "Hélène"}, {"a", ""}})));
  ASSERT_EQ(r->State(), RequestState::Finished);
  const std::string head = server.FirstRequest();
  // rfind with position 0 can match only at the start, so comparing with 0 means "begins with".
  // The match runs through the line end and so covers the complete request line.
  EXPECT_EQ(head.rfind("GET /players/?role=1&search=H%C3%A9l%C3%A8ne&a= HTTP/1.1\r\n", 0), 0u) << head;
}

TEST_F(NetWire, HeadersGoInTheOrderAddedAndAreNeverLogged) {
  RawServer server(RawServer::Mode::Record);
  HttpClientOptions options;
  options.logUris = true;
  // The fixture's client has default options, so this test builds its own and calls Send and
  // DrainUntilDone directly instead of Run.
  HttpClient logging(options);
  // Capturing must start before Send, or lines logged early in the request would be missed and the
  // checks for absent text would prove less.
  engine::LogCapture log;
  auto r = HttpRequest::Create(server.Url("/me/"));
  r->AddHeader("X-Zeta", "1");
  r->AddHeader("Authorization", "Token s3cr3t-t0ken");
  r->AddHeader("X-Alpha", "2");
  r->AddHeader("X-Empty", "");
  logging.Send(r);
  ASSERT_TRUE(DrainUntilDone(r));
  const std::string head = server.FirstRequest();
  const auto zeta = head.find("X-Zeta: 1\r\n");
  const auto auth = head.find("Authorization: Token s3cr3t-t0ken\r\n");
  const auto alpha = head.find("X-Alpha: 2\r\n");
  // Matched without value or line end, so it makes no difference whether a space follows the colon
  // of an empty header.
  const auto empty = head.find("X-Empty:");
  ASSERT_NE(zeta, std::string::npos) << head;
  ASSERT_NE(auth, std::string::npos) << head;
  ASSERT_NE(alpha, std::string::npos) << head;
  ASSERT_NE(empty, std::string::npos) << head;
  // Names were added as Zeta, Authorization, Alpha, Empty, which is not alphabetical, so a client
  // that sorted its headers would fail here.
  EXPECT_LT(zeta, auth);
  EXPECT_LT(auth, alpha);
  EXPECT_LT(alpha, empty);
  EXPECT_TRUE(log.AnyContaining("/me/"));  // the URI, because it was asked for
  EXPECT_FALSE(log.AnyContaining("s3cr3t"));
  EXPECT_FALSE(log.AnyContaining("Authorization"));
}

TEST_F(NetWire, FormIsUrlEncodedUpTo256CharactersAndMultipartAbove) {
  // The handler writes these strings on a server thread while the test reads them on its own,
  // hence the lock on both sides.
  std::mutex m;
  std::string contentType, received;
  HttpServer& server = Serve([&](httplib::Server& s) {
    s.Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      contentType = req.get_header_value("Content-Type");
      // httplib files multipart parts and url-encoded fields in different places, so the handler
      // has to look where the encoding put the value.
      received = req.is_multipart_form_data() ? req.get_file_value("v").content : req.get_param_value("v");
      res.set_content("{}", "application/json");
    });
  });
  struct Case {
    std::string value;
    const char* contentTypeStart;
  };
  // Separates counting characters from counting bytes: a limit on bytes would see 512 here and
  // switch to multipart, while the test expects the url-encoded form.
  std::string accented;
  for (int i = 0; i < 256; ++i) accented += "é";  // 256 characters, 512 bytes
  const Case cases[] = {
      {std::string(256, 'a'), "application/x-www-form-urlencoded"},
      {std::string(257, 'b'), "multipart/form-data; boundary="},
      {std::string(300, 'c'), "multipart/form-data; boundary="},
      {accented, "application/x-www-form-urlencoded"},
      {"a b&c=d+é", "application/x-www-form-urlencoded"},
  };
  for (const auto& c : cases) {
    auto r = HttpRequest::Create(server.Url("/form"), HttpMethod::Post);
    // This field stays short in each case, so the length of "v" alone decides the encoding.
    r->AddField("k", "first");
    r->AddField("v", c.value);
    Run(r);
    ASSERT_EQ(r->State(), RequestState::Finished) << c.value.size();
    // Taken only after Run has returned. Holding it during Run would block the handler, which
    // needs the same mutex to answer.
    std::lock_guard lock(m);
    EXPECT_EQ(contentType.rfind(c.contentTypeStart, 0), 0u) << c.value.size() << ": " << contentType;
    EXPECT_EQ(received, c.value);
  }
}

TEST_F(NetWire, MethodsBodiesAndRawData) {
  std::mutex m;
  std::string seen;
  HttpServer& server = Serve([&](httplib::Server& s) {
    auto echo = [&](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      // One string holds method, content type and body, separated by single spaces. A request with
      // neither type nor body therefore reads as "GET" followed by two spaces.
      seen = req.method + " " + req.get_header_value("Content-Type") + " " + req.body;
      res.set_content(req.method, "text/plain");
    };
    // httplib also answers HEAD through its GET handlers, which is what the HEAD request at the
    // end of the test relies on.
    s.Get("/x", echo);
    s.Post("/x", echo);
    s.Put("/x", echo);
    s.Patch("/x", echo);
    s.Delete("/x", echo);
    s.Options("/x", echo);
  });
  struct Case {
    HttpMethod method;
    bool raw;
    const char* expected;
  };
  const Case cases[] = {
      {HttpMethod::Get, false, "GET  "},
      {HttpMethod::Post, false, "POST application/x-www-form-urlencoded a=1&b=%C3%A9"},
      {HttpMethod::Put, false, "PUT application/x-www-form-urlencoded a=1&b=%C3%A9"},
      {HttpMethod::Delete, false, "DELETE application/x-www-form-urlencoded a=1&b=%C3%A9"},
      {HttpMethod::Patch, true, "PATCH application/json {\"pseudo\":\"Zoé\"}"},
      {HttpMethod::Options, false, "OPTIONS  "},
  };
  for (const auto& c : cases) {
    auto r = HttpRequest::Create(server.Url("/x"), c.method);
    if (c.raw) {
      r->SetHeader("Content-Type", "application/json");
      // Raw data goes out exactly as given, so "é" stays as UTF-8 here, while the same letter in a
      // form field arrives as %C3%A9.
      r->SetRawData("{\"pseudo\":\"Zoé\"}");
    } else if (c.method != HttpMethod::Options) {
      // GET gets these fields too, yet its expected line has no type and no body: fields on a GET
      // must not turn into a form.
      r->AddField("a", "1");
      r->AddField("b", "é");
    }
    Run(r);
    ASSERT_EQ(r->State(), RequestState::Finished) << HttpMethodName(c.method);
    std::lock_guard lock(m);
    EXPECT_EQ(seen, c.expected);
  }
  // Kept out of the table because a HEAD answer carries no body: the status must come through with
  // an empty string, although the handler sets content.
  auto head = Run(HttpRequest::Create(server.Url("/x"), HttpMethod::Head));
  ASSERT_TRUE(head->Response());
  EXPECT_EQ(head->Response()->statusCode, 200);
  EXPECT_EQ(head->Response()->body, "");
}

TEST(NetResponse, SuccessIs2xxOr304) {
  // The values sit on both sides of each edge: 199 and 200, 299 and 300. 304 counts as success
  // because a revalidated cache entry is returned with that status.
  const std::pair<int, bool> cases[] = {{199, false}, {200, true}, {204, true}, {299, true}, {300, false},
                                        {304, true},  {400, false}, {404, false}, {500, false}};
  for (auto [status, success] : cases) {
    HttpResponse r;
    r.statusCode = status;
    EXPECT_EQ(r.IsSuccess(), success) << status;
  }
}

TEST_F(NetWire, ErrorStatusIsAnAnswerNotAFailure) {
  HttpServer& server = Serve([](httplib::Server& s) {
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_header("X-Why", "gone");
      res.set_content("{\"detail\":\"Not found.\"}", "application/json");
    });
  });
  auto r = Run(HttpRequest::Create(server.Url("/missing")));
  // An HTTP error still ends as Finished with no exception, so callers have to look at IsSuccess
  // or the status code to notice it.
  EXPECT_EQ(r->State(), RequestState::Finished);
  EXPECT_FALSE(r->Exception());
  ASSERT_TRUE(r->Response());
  EXPECT_EQ(r->Response()->statusCode, 404);
  EXPECT_EQ(r->Response()->reasonPhrase, "Not Found");
  EXPECT_FALSE(r->Response()->IsSuccess());
  EXPECT_EQ(r->Response()->body, "{\"detail\":\"Not found.\"}");
  // The server sent "X-Why"; looking it up in lower case shows that header names are compared
  // without regard to case.
  EXPECT_EQ(r->Response()->Header("x-why"), "gone");
}

// The type that the JSON reader fills: Visit hands the string member to the visitor, which can
// then write to it.
struct Token {
  std::string token;
  template <class V>
  void Visit(V& v) {
    v("token", "token", token);
  }
};

TEST_F(NetWire, SuccessfulAnswersWhoseBodyReadsAsNone) {
  HttpServer& server = Serve([](httplib::Server& s) {
    s.Get("/null", [](const httplib::Request&, httplib::Response& res) { res.set_content("null", "application/json"); });
    s.Get("/html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><body>Maintenance</body></html>", "text/html");
    });
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"token\":\"abc\"}", "application/json");
    });
  });
  // Both answers have status 200, so IsSuccess does not promise a readable body; Read gives an
  // empty result and puts the cause in `why`.
  const std::pair<const char*, const char*> cases[] = {{"/null", "the body is JSON null"},
                                                       {"/html", "the body is not JSON"}};
  for (auto [path, reason] : cases) {
    auto r = Run(HttpRequest::Create(server.Url(path)));
    ASSERT_TRUE(r->Response());
    EXPECT_TRUE(r->Response()->IsSuccess());
    std::string why;
    EXPECT_FALSE(engine::json::Read<Token>(r->Response()->body, &why)) << path;
    // Compares only the beginning of the reason, leaving room for details after it.
    EXPECT_EQ(why.rfind(reason, 0), 0u) << why;
  }
  auto ok = Run(HttpRequest::Create(server.Url("/ok")));
  auto token = engine::json::Read<Token>(ok->Response()->body);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->token, "abc");
}

TEST_F(NetWire, CacheRevalidatesAndA304ComesBackAsSuccessWithTheCachedBody) {
  std::mutex m;
  // Gets one entry per request in order of arrival, and an empty string when the validator header
  // is absent. The order is fixed because each get waits for its answer before the next is sent.
  std::vector<std::string> validators;
  HttpServer& server = Serve([&](httplib::Server& s) {
    s.Get("/etag", [&](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      validators.push_back(req.get_header_value("If-None-Match"));
      if (req.get_header_value("If-None-Match") == "\"v1\"") {
        // A 304 leaves without a body, so the body the test later sees with this status can only
        // come from the client's cache.
        res.status = 304;
        return;
      }
      res.set_header("ETag", "\"v1\"");
      res.set_content("[1,2,3]", "application/json");
    });
    s.Get("/dated", [&](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      validators.push_back(req.get_header_value("If-Modified-Since"));
      if (req.has_header("If-Modified-Since")) {
        res.status = 304;
        return;
      }
      res.set_header("Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT");
      res.set_content("dated body", "text/plain");
    });
  });
  auto get = [&](const std::string& path) { return Run(HttpRequest::Create(server.Url(path))); };

  // Off by default: no validator is ever sent.
  get("/etag");
  get("/etag");
  // Caching starts here, so the two earlier answers were not stored and the next request must
  // still go out without a validator.
  client.SetCacheEnabled(true);
  auto first = get("/etag");  // stores
  auto second = get("/etag"); // revalidates
  ASSERT_TRUE(second->Response());
  // The status stays 304 and is not rewritten to 200; fromCache and the filled-in body tell the
  // caller where the content came from.
  EXPECT_EQ(second->Response()->statusCode, 304);
  EXPECT_TRUE(second->Response()->IsSuccess());
  EXPECT_TRUE(second->Response()->fromCache);
  EXPECT_EQ(second->Response()->body, "[1,2,3]");
  EXPECT_FALSE(first->Response()->fromCache);
  client.ClearCache();
  get("/etag");  // nothing to revalidate after clearing
  get("/dated");
  auto dated = get("/dated");
  EXPECT_EQ(dated->Response()->statusCode, 304);
  EXPECT_EQ(dated->Response()->body, "dated body");

  std::lock_guard lock(m);
  // In order: two requests with the cache off, the one that stores, the one that revalidates with
  // "v1", the one after clearing, then the first and second requests for the dated address. The
  // last one sends back the Last-Modified text unchanged.
  const std::vector<std::string> expected = {"", "", "", "\"v1\"", "", "", "Wed, 21 Oct 2015 07:28:00 GMT"};
  EXPECT_EQ(validators, expected);
}

// The worker step runs on the HTTP worker, before the callback, on the whole answer (the
// cached body of a 304 too), and not when no answer came; a forgotten address is asked in full.
TEST_F(NetWire, AWorkerStepPreparesTheAnswerOffTheMainThreadAndAForgottenAddressIsAskedInFull) {
  std::mutex m;
  std::vector<std::string> validators;
  HttpServer& server = Serve([&](httplib::Server& s) {
    s.Get("/picture", [&](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      validators.push_back(req.get_header_value("If-None-Match"));
      if (req.get_header_value("If-None-Match") == "\"p\"") {
        res.status = 304;
        return;
      }
      res.set_header("ETag", "\"p\"");
      res.set_content("pixels", "image/png");
    });
  });
  client.SetCacheEnabled(true);
  const auto mainThread = std::this_thread::get_id();
  // The worker thread writes `steps` and `offMain`, the callback writes the remaining flag. The
  // test reads them after Run has seen the request done, and each Seen outlives its request.
  struct Seen {
    bool offMain = false;
    bool preparedBeforeCallback = false;
    int steps = 0;
  };
  auto get = [&](const std::string& url, Seen& seen) {
    auto r = HttpRequest::Create(url, HttpMethod::Get, [&seen](HttpRequest&, HttpResponse* response) {
      // The response pointer is tested first because a request without an answer has none to
      // offer. The pointer form of any_cast gives null for an empty or differently typed value
      // instead of throwing.
      seen.preparedBeforeCallback = response && std::any_cast<std::string>(&response->prepared) &&
                                    *std::any_cast<std::string>(&response->prepared) == "decoded " + response->body;
    });
    r->SetWorkerStep([&seen, mainThread](HttpResponse& response) {
      ++seen.steps;
      seen.offMain = std::this_thread::get_id() != mainThread;
      // Built from the body, so on the 304 it can only become "decoded pixels" if the cached body
      // was already in place when the step ran.
      response.prepared = "decoded " + response.body;
    });
    return Run(r);
  };
  Seen first, second, third, refused;
  get(server.Url("/picture"), first);
  auto revalidated = get(server.Url("/picture"), second);
  EXPECT_EQ(revalidated->Response()->statusCode, 304);
  // Removes this one address, so the third request carries no If-None-Match and the server sends
  // the full picture again.
  client.ForgetCached(server.Url("/picture"));
  get(server.Url("/picture"), third);
  for (const Seen* seen : {&first, &second, &third}) {
    EXPECT_EQ(seen->steps, 1);
    EXPECT_TRUE(seen->offMain);
    EXPECT_TRUE(seen->preparedBeforeCallback);
  }
  get("http://127.0.0.1:1/none", refused);
  // Port 1 is expected to have no listener, so no answer exists and the step must be skipped.
  EXPECT_EQ(refused.steps, 0);
  std::lock_guard lock(m);
  const std::vector<std::string> expected = {"", "\"p\"", ""};
  EXPECT_EQ(validators, expected);
}

}  // namespace
