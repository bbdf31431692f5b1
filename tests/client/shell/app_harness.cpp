/*
 * Runs the real app for tests, with process-wide services pointed at one harness's folder and
 * backends. The constructor makes the folder and the analytics backend once, so both outlast a
 * Restart. Start sets up the services before it loads the scene, then builds the driver over the
 * loop. Stop goes the other way: push is detached first, and the driver goes before the loop it
 * refers to.
 */
#include "tests/client/shell/app_harness.h"

#include <atomic>
#include <unistd.h>

#include "client/scene/push_channel.h"
#include "engine/core/input.h"
#include "engine/device/data_folder.h"
#include "engine/device/device_services.h"

AppHarness::AppHarness(std::string serverUrl) : serverUrl_(std::move(serverUrl)) {
  static std::atomic<int> counter{0};
  // Process id plus counter gives each harness its own folder, even with several test processes
  // running at once.
  dataDir_ = std::filesystem::temp_directory_path() /
             ("palmares-shell-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dataDir_);
  analytics_ = std::make_shared<engine::cloud::RecordingAnalyticsBackend>();
}

AppHarness::~AppHarness() {
  Stop();
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

void AppHarness::Start() {
  engine::device::SetDataFolder(dataDir_);
  engine::device::ClearQuitRequest();
  assets_ = LoadSceneAssets(serverUrl_);
  loop_ = std::make_unique<engine::Loop>();
  engine::Input::Reset();
  engine::Input::SetScreenSize(1080, 1920);
  auto audio = std::make_unique<engine::audio::RecordingBackend>();
  // Taken before the move below, which hands over ownership.
  audio_ = audio.get();
  engine::audio::Audio::SetBackend(std::move(audio));
  engine::cloud::AnalyticsClient::SetBackend(analytics_);
  engine::cloud::PushClient::Reset();
  InstallAppServices(assets_, keyboardInput);
  if (realPush) {
    httpPush_ = InstallPushChannel(assets_->app, std::nullopt);
  } else {
    push_ = std::make_shared<engine::cloud::LocalPushBackend>("test-push-token");
    engine::cloud::PushClient::SetBackend(push_);
  }
  auto assets = assets_;
  loop_->LoadScene([assets](engine::Loop& l) { BuildAppScene(l, *assets); });
  driver_ = std::make_unique<engine::testing::Driver>(*loop_);
  driver_->Frames(2);
}

void AppHarness::Stop() {
  engine::cloud::PushClient::SetBackend(nullptr);
  httpPush_.reset();
  driver_.reset();
  loop_.reset();
  engine::cloud::PushClient::Reset();
}

void AppHarness::Restart() {
  Stop();
  Start();
}

int AppHarness::EventCount(const std::string& name) const {
  int n = 0;
  for (const auto& e : analytics_->events) n += e.name == name ? 1 : 0;
  return n;
}
