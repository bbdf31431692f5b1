// The loader over real HTTP on loopback: what goes on the wire and what the callbacks get.
#include "tests/client/data/data_test_support.h"

#include "engine/core/log.h"

using namespace datatest;
using Root::Modules::DataLoader::DataLoaderModule;

namespace {

struct LoaderWire : SessionFixture {
  std::unique_ptr<TestServer> server;
  void Serve(const std::function<void(httplib::Server&)>& routes) {
    server = std::make_unique<TestServer>(routes);
    UseServer(server->Base());
  }
};

}  // namespace

TEST_F(LoaderWire, LoadJsonAndParseDeliversTheRecord) {
  Serve([](httplib::Server& s) {
    s.Get("/api/jobs/", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(R"([{"id": 3, "name": "Conseiller", "enabled": true}])", "application/json");
    });
  });
  int calls = 0;
  std::shared_ptr<std::vector<Job>> jobs;
  auto* h = &Handler();
  h->StartTask(Loader().LoadJsonAndParse<std::vector<Job>>(
      config.Url->Jobs(), StringDictionary{}, [&](std::shared_ptr<std::vector<Job>> r, HttpResponse*) {
        ++calls;
        jobs = r;
      }));
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  ASSERT_TRUE(jobs);
  ASSERT_EQ(jobs->size(), 1u);
  EXPECT_EQ((*jobs)[0].Name, "Conseiller");
}
