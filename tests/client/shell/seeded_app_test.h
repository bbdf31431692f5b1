#pragma once
// A suite of app tests on one seeded server: the server starts before the suite's first test
// and stops after its last; each test gets its own app on it (a private data folder), started,
// on the real clock. A suite sets the harness's options (realPush, keyboardInput) in Prepare,
// which runs before the app starts.
#include <gtest/gtest.h>

#include <optional>

#include "tests/client/shell/app_harness.h"
#include "tests/support/seeded_server.h"

class SeededAppTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = testsupport::StartSeededServer().release(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    app_.emplace(server_->BaseUrl());
    Prepare(*app_);
    app_->Start();
    d().SetRealTime(true);
  }
  void TearDown() override { app_.reset(); }
  virtual void Prepare(AppHarness&) {}

  AppHarness& app() { return *app_; }
  engine::testing::Driver& d() { return app_->Driver(); }

  static inline palmares::server::Server* server_ = nullptr;
  std::optional<AppHarness> app_;
};
