#pragma once
// A 1080 x 1920 canvas (scale 1: window pixels are canvas units) with an EventSystem,
// and pointer gestures pushed through engine::Input one frame per step, as a finger does.
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/scene/loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/transform.h"

namespace engine::ui::testing {

class UiFixture : public ::testing::Test {
 protected:
  Loop loop;
  Canvas* canvas = nullptr;
  Transform* root = nullptr;
  void SetUp() override {
    Input::Reset();
    Input::SetScreenSize(1080, 1920);
    canvas = CreateCanvas("Canvas");
    root = canvas->GetTransform();
    loop.CreateObject("EventSystem")->AddComponent<EventSystem>();
    loop.RunFrames(1);
  }
  void TearDown() override { Input::Reset(); }

  // A rectangle with a raycast target, centred at `center` (canvas units from the
  // canvas's bottom-left), anchored to the parent's centre.
  Transform* Rectangle(const std::string& name, Transform* parent, Vector2 size) {
    auto* t = CreateUiObject(name, parent);
    t->SetSizeDelta(size);
    t->Owner()->AddComponent<Graphic>();
    return t;
  }

  void Frame() { loop.RunFrames(1); }
  void Push(PointerPhase phase, Vector2 p) { Input::PushPointer({0, phase, p.x, p.y}); }
  // Press at `from`, move to `to` in `frames` equal steps (one per frame), optionally release.
  void Drag(Vector2 from, Vector2 to, int frames, bool release = true) {
    Push(PointerPhase::Down, from);
    Frame();
    for (int i = 1; i <= frames; ++i) {
      Push(PointerPhase::Move, from + (to - from) * (static_cast<float>(i) / frames));
      Frame();
    }
    if (release) {
      Push(PointerPhase::Up, to);
      Frame();
    }
  }
};

}  // namespace engine::ui::testing
