// Frame tasks waiting on HTTP requests, over real HTTP on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/net/http_client.h"
#include "engine/net/request_await.h"
#include "engine/scene/loop.h"

namespace {

struct Host final : engine::Component {
  ENGINE_COMPONENT(Host)
 public:
  int pauses = 0, resumes = 0;

 protected:
  // The conditional picks one of the two counters by reference, so a notice raises just that one.
  void OnAppPause(bool paused) override { ++(paused ? pauses : resumes); }
};

struct SlowServer {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  SlowServer() {
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // The delay keeps the request pending over several frames, so a task can be stopped or left
      // waiting before the answer comes.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      res.set_content("done", "text/plain");
    });
    // Binding comes before the thread starts, so port is set by the time Url() is used.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~SlowServer() {
    // The order matters: stop() ends listen_after_bind(), and without it join() would keep
    // waiting.
    server.stop();
    thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/slow"; }
};

template <class Pred>
bool RunUntil(engine::Loop& loop, Pred pred, double seconds = 5) {
  // The limit is real time, while each frame is handed a fixed 0.016 s. pred is first asked after
  // a frame has run.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    loop.Frame(0.016);
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

}  // namespace

TEST(TaskAndRequest, StoppingATaskThatAwaitsARequestLeavesTheRequestsOwnCallbackInPlace) {
  SlowServer server;
  engine::Loop loop;
  engine::net::HttpClient client;
  auto* host = loop.CreateObject("Host")->AddComponent<Host>();
  bool callback = false, taskResumed = false;
  auto request = engine::net::HttpRequest::Create(server.Url(), engine::net::HttpMethod::Get,
                                                  [&](engine::net::HttpRequest&, engine::net::HttpResponse* r) {
                                                    callback = r && r->body == "done";
                                                  });
  // The lambda captures nothing: its arguments go into the coroutine frame, where the shared_ptr
  // keeps the request alive. resumed is a reference and must outlive the task.
  auto task = [](std::shared_ptr<engine::net::HttpRequest> r, bool& resumed) -> engine::FrameTask {
    co_await r;
    resumed = true;
  };
  client.Send(request);
  auto handle = host->StartTask(task(request, taskResumed));
  loop.Frame(0.016);
  host->StopTask(handle);
  // Waiting on the request rather than on callback makes a lost callback fail the check below
  // instead of running out the time.
  ASSERT_TRUE(RunUntil(loop, [&] { return request->IsDone(); }));
  EXPECT_TRUE(callback);
  EXPECT_FALSE(taskResumed);
}

TEST(TaskAndRequest, AnAwaitingTaskResumesInTheFrameOfTheCompletion) {
  SlowServer server;
  engine::Loop loop;
  engine::net::HttpClient client;
  auto* host = loop.CreateObject("Host")->AddComponent<Host>();
  // -1 means not reached yet. If the callback never ran, completedFrame would stay -1 and differ
  // from resumedFrame.
  int64_t completedFrame = -1, resumedFrame = -1;
  auto request = engine::net::HttpRequest::Create(
      server.Url(), engine::net::HttpMethod::Get,
      [&](engine::net::HttpRequest&, engine::net::HttpResponse*) { completedFrame = engine::Time::frameCount(); });
  auto task = [](std::shared_ptr<engine::net::HttpRequest> r, int64_t& frame) -> engine::FrameTask {
    co_await r;
    frame = engine::Time::frameCount();
  };
  client.Send(request);
  host->StartTask(task(request, resumedFrame));
  ASSERT_TRUE(RunUntil(loop, [&] { return resumedFrame >= 0; }));
  EXPECT_EQ(resumedFrame, completedFrame);  // completion at step 2, the task at step 4
}

TEST(TaskAndRequest, NoResumeNoticeAtStartUp) {
  engine::Loop loop;
  auto* host = loop.CreateObject("Host")->AddComponent<Host>();
  loop.RunFrames(5);
  EXPECT_EQ(host->pauses + host->resumes, 0);
  // No frame runs between these calls and the checks, so the notices have to arrive within
  // SetAppPaused().
  loop.SetAppPaused(true);
  loop.SetAppPaused(false);
  EXPECT_EQ(host->pauses, 1);
  EXPECT_EQ(host->resumes, 1);
}
