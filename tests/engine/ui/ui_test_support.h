#pragma once
// A loop with a portrait canvas for UI tests, and pointer helpers that go through
// engine::Input and the real event system (window pixels, frames of the loop).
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

// A canvas with an event system, 1080 x 1920 units on a 540 x 960 window.
class EventFixture : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = CreateCanvas("Canvas");
    root = canvas->GetTransform();
    events = canvas->Owner()->AddComponent<EventSystem>();
    loop.RunFrames(1);
  }

  template <class G = Graphic>
  G* GraphicBox(const std::string& name, Transform* parent, float x, float y, float w, float h) {
    return Box(name, parent, x, y, w, h)->Owner()->template AddComponent<G>();
  }

  static Vector2 Pixels(Vector2 canvasPoint) { return canvasPoint * 0.5f; }
  static Vector2 CenterOf(Component* c) { return c->GetComponent<Transform>()->WorldRect().Center(); }

  void Push(PointerPhase phase, Vector2 canvasPoint, int id = 0) {
    Vector2 p = Pixels(canvasPoint);
    Input::PushPointer({id, phase, p.x, p.y});
  }
  void Tap(Vector2 canvasPoint) {
    Push(PointerPhase::Down, canvasPoint);
    loop.RunFrames(1);
    Push(PointerPhase::Up, canvasPoint);
    loop.RunFrames(1);
  }
  void Tap(Component* c) { Tap(CenterOf(c)); }
  // Press, move in `steps` frames, release.
  void Swipe(Vector2 from, Vector2 to, int steps = 5) {
    Push(PointerPhase::Down, from);
    loop.RunFrames(1);
    for (int i = 1; i <= steps; ++i) {
      Push(PointerPhase::Move, from + (to - from) * (float(i) / steps));
      loop.RunFrames(1);
    }
    Push(PointerPhase::Up, to);
    loop.RunFrames(1);
  }
  void Type(const std::string& text) {
    Input::PushText(text);
    loop.RunFrames(1);
  }
  void Press(Key k) {
    Input::PushKey({k, true});
    Input::PushKey({k, false});
    loop.RunFrames(1);
  }

  Canvas* canvas = nullptr;
  Transform* root = nullptr;
  EventSystem* events = nullptr;
};

}  // namespace engine::ui::testing
