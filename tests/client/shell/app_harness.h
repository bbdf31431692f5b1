#pragma once
// The real app scene on its own loop, driven through engine::testing::Driver, with a
// private data folder, a recording audio backend and a recording analytics backend.
// Restart() tears the loop down and starts the app again on the same data folder, as a
// person closing and reopening the app.
#include <filesystem>
#include <memory>
#include <string>

#include "client/scene/app_scene.h"
#include "engine/audio/audio_backend.h"
#include "engine/cloud/analytics_client.h"
#include "engine/cloud/http_push_backend.h"
#include "engine/cloud/push_client.h"
#include "engine/scene/loop.h"
#include "engine/testing/driver.h"

class AppHarness {
 public:
  explicit AppHarness(std::string serverUrl = "http://127.0.0.1:1/");
  ~AppHarness();

  // Set before Start: the input singleton reads the keyboard, as on a desktop window.
  bool keyboardInput = false;
  // Set before Start: the reference server's push channel instead of the local one.
  bool realPush = false;

  void Start();
  void Restart();
  void Stop();

  engine::Loop& Loop() { return *loop_; }
  engine::testing::Driver& Driver() { return *driver_; }
  engine::audio::RecordingBackend& Audio() { return *audio_; }
  engine::cloud::RecordingAnalyticsBackend& Analytics() { return *analytics_; }
  engine::cloud::LocalPushBackend& Push() { return *push_; }
  engine::cloud::HttpPushBackend* HttpPush() { return httpPush_.get(); }
  const std::filesystem::path& DataDir() const { return dataDir_; }
  const SceneAssets& Assets() const { return *assets_; }
  // Number of analytics events of that name logged since the start.
  int EventCount(const std::string& name) const;

 private:
  std::string serverUrl_;
  std::filesystem::path dataDir_;
  std::shared_ptr<SceneAssets> assets_;
  std::unique_ptr<engine::Loop> loop_;
  std::unique_ptr<engine::testing::Driver> driver_;
  engine::audio::RecordingBackend* audio_ = nullptr;
  std::shared_ptr<engine::cloud::RecordingAnalyticsBackend> analytics_;
  std::shared_ptr<engine::cloud::LocalPushBackend> push_;
  std::shared_ptr<engine::cloud::HttpPushBackend> httpPush_;
};
