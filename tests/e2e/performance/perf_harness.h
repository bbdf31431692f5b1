#pragma once
// The two performance pages in a minimal canvas, against the in-process reference server
// seeded with the fixture organisation, logged in through DataHandler. Shared by the
// end-to-end tests and the performance-view benchmark.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "client/core/app_config.h"
#include "engine/scene/loop.h"
#include "server/src/server.h"

class ui_PanelHome;
class ui_PanelPerformance;

namespace perfe2e {

// One reference server for the whole process, seeded at the first call: the fixture
// organisation with `players` players (enough for several ranking pages in one job).
palmares::server::Server& SharedServer(int players = 160);

class PerfHarness {
 public:
  // The client talks to SharedServer(), or to the server at `serverUrl` (a recording proxy
  // in front of it): "http://host:port/" followed by the JSON path.
  explicit PerfHarness(const std::string& serverUrl = "");
  // SharedServer's JSON base with another port (where a proxy listens).
  static std::string BaseUrlOnPort(int port);
  ~PerfHarness();

  // Logs in (true when the whole load succeeded), then builds the scene: a canvas with a
  // header band, "HomePage" and "PerformancePage" (only `showPerformance` decides which
  // one is active), and the app's message box ("PopupHandler") on a canvas above them.
  bool Login(const std::string& user, const std::string& password = "palmares");
  void BuildPages(bool showPerformance);

  // Frames on the real clock (HTTP completes on its own thread) until pred() or the limit.
  bool RunUntil(const std::function<bool()>& pred, double seconds = 10.0);
  void RunFor(double seconds);
  // Frames until the performance page has settled: no ranking request wanted or running, no
  // filters request running, the spinner down (a player's details are on the spinner).
  bool WaitSettled(double seconds = 15.0);

  engine::Loop& Loop() { return *loop_; }
  ui_PanelHome* Home() const { return home_; }
  ui_PanelPerformance* Performance() const { return performance_; }
  engine::SceneObject* HomePage() const { return homePage_; }
  engine::SceneObject* PerformancePage() const { return performancePage_; }

 private:
  std::filesystem::path dataDir_;
  AppConfig config_;
  std::unique_ptr<engine::Loop> loop_;
  ui_PanelHome* home_ = nullptr;
  ui_PanelPerformance* performance_ = nullptr;
  engine::SceneObject* homePage_ = nullptr;
  engine::SceneObject* performancePage_ = nullptr;
};

}  // namespace perfe2e
