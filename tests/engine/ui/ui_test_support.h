#pragma once
// A loop with a portrait canvas for UI tests, and pointer helpers that go through
// engine::Input and the real event system.
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/scene/loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/transform.h"

namespace engine::ui::testing {

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Input::SetScreenSize(540, 960);  // half the reference resolution: scale 0.5
  }
  void TearDown() override {
    loop.UnloadScene();
    Input::Reset();
  }

  // A child with a Transform at a fixed rectangle of the parent, in canvas units
  // (bottom-left corner x, y; size w, h).
  Transform* Box(const std::string& name, Transform* parent, float x, float y, float w, float h) {
    Transform* t = CreateUiObject(name, parent);
    t->SetAnchors({0, 0}, {0, 0});
    t->SetPivot({0, 0});
    t->SetAnchoredPosition({x, y});
    t->SetSizeDelta({w, h});
    return t;
  }

  Loop loop;
};

}  // namespace engine::ui::testing
