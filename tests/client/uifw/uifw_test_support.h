#pragma once
// A loop with a portrait canvas, the real event system and the input singleton fed by the
// keyboard source; keys and pointers go through engine::Input, time through the manual
// clock of the loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/keyboard_player_input.h"
#include "client/ui/ui_input.h"
#include "engine/core/input.h"
#include "engine/scene/loop.h"
#include "engine/scene/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/transform.h"

namespace uifw_test {

using engine::Key;
using engine::ui::Transform;
using engine::ui::Vector2;

class UiFrameworkTest : public ::testing::Test {
 protected:
  static constexpr double Frame = 1.0 / 60.0;

  void SetUp() override {
    engine::Input::Reset();
    engine::Input::SetScreenSize(540, 960);  // half the reference resolution: scale 0.5
    Root::Modules::UI::KeyboardPlayerInput::RegisterAsInputSource();
    canvas = engine::ui::CreateCanvas("Canvas");
    root = canvas->GetTransform();
    events = canvas->Owner()->AddComponent<engine::ui::EventSystem>();
    input = Root::Modules::UI::ui_Input::Instance();
    loop.RunFrames(1);
  }
  void TearDown() override {
    loop.UnloadScene();
    engine::Resources::Clear();
    engine::Input::Reset();
  }

  // A child at a fixed rectangle of the parent (bottom-left x, y; size w, h), canvas units.
  Transform* Box(const std::string& name, Transform* parent, float x, float y, float w, float h) {
    Transform* t = engine::ui::CreateUiObject(name, parent ? parent : root);
    t->SetAnchors({0, 0}, {0, 0});
    t->SetPivot({0, 0});
    t->SetAnchoredPosition({x, y});
    t->SetSizeDelta({w, h});
    return t;
  }
  // A box with an image (a raycast target) and a component W on it.
  template <class W>
  W* Widget(const std::string& name, float x, float y, float w = 200, float h = 100, Transform* parent = nullptr) {
    Transform* t = Box(name, parent, x, y, w, h);
    t->Owner()->AddComponent<engine::ui::Image>();
    return t->Owner()->template AddComponent<W>();
  }

  static Vector2 CenterOf(const engine::Component* c) {
    return c->Owner()->GetComponent<Transform>()->WorldRect().Center();
  }
  void Push(engine::PointerPhase phase, Vector2 canvasPoint) {
    engine::Input::PushPointer({0, phase, canvasPoint.x * 0.5f, canvasPoint.y * 0.5f});
  }
  void Tap(Vector2 canvasPoint) {
    Push(engine::PointerPhase::Down, canvasPoint);
    loop.RunFrames(1);
    Push(engine::PointerPhase::Up, canvasPoint);
    loop.RunFrames(1);
  }
  void Tap(const engine::Component* c) { Tap(CenterOf(c)); }
  void Swipe(Vector2 from, Vector2 to, int steps = 5) {
    Push(engine::PointerPhase::Down, from);
    loop.RunFrames(1);
    for (int i = 1; i <= steps; ++i) {
      Push(engine::PointerPhase::Move, from + (to - from) * (float(i) / steps));
      loop.RunFrames(1);
    }
    Push(engine::PointerPhase::Up, to);
    loop.RunFrames(1);
  }
  // Keys pressed and released within one frame.
  void Press(const std::vector<Key>& keys) {
    for (Key k : keys) engine::Input::PushKey({k, true});
    for (Key k : keys) engine::Input::PushKey({k, false});
    loop.RunFrames(1);
  }
  void Hold(Key k) { engine::Input::PushKey({k, true}); }
  void Release(Key k) { engine::Input::PushKey({k, false}); }

  engine::Loop loop;
  engine::ui::Canvas* canvas = nullptr;
  Transform* root = nullptr;
  engine::ui::EventSystem* events = nullptr;
  Root::Modules::UI::ui_Input* input = nullptr;
};

}  // namespace uifw_test
