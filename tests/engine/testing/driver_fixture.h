#pragma once
// A loop with a portrait canvas at half the reference resolution (scale 0.5), an
// EventSystem, and small recording components for the driver's tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/scene/loop.h"
#include "engine/testing/driver.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/transform.h"

namespace engine::testing::tests {

// Counts the clicks it gets.
class ClickCounter : public Component, public ui::IPointerClickHandler {
  ENGINE_COMPONENT(ClickCounter)
 public:
  int clicks = 0;
  void OnPointerClick(ui::PointerEventData&) override { ++clicks; }
};

// Selectable by a press; records the text and keys it is given.
class KeyboardSink : public Component, public ui::ISelectHandler, public ui::IKeyboardHandler {
  ENGINE_COMPONENT(KeyboardSink)
 public:
  std::string text;
  std::vector<Key> keys;
  bool selected = false;
  void OnSelect() override { selected = true; }
  void OnTextInput(const std::string& utf8) override { text += utf8; }
  void OnKey(const KeyEvent& k) override {
    if (k.down) keys.push_back(k.key);
  }
};

// Records the drag it gets (window pixels).
class DragRecorder : public Component, public ui::IBeginDragHandler, public ui::IDragHandler, public ui::IEndDragHandler {
  ENGINE_COMPONENT(DragRecorder)
 public:
  int begins = 0, ends = 0;
  ui::Vector2 total;
  void OnBeginDrag(ui::PointerEventData&) override { ++begins; }
  void OnDrag(ui::PointerEventData& e) override { total += e.delta; }
  void OnEndDrag(ui::PointerEventData&) override { ++ends; }
};

// Counts the frames in which Escape went down.
class EscapeWatcher : public Component {
  ENGINE_COMPONENT(EscapeWatcher)
 public:
  int downs = 0, ups = 0;

 protected:
  void OnFrame() override {
    downs += Input::GetKeyDown(Key::Escape) ? 1 : 0;
    ups += Input::GetKeyUp(Key::Escape) ? 1 : 0;
  }
};

class DriverFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Input::SetScreenSize(540, 960);
    canvas = ui::CreateCanvas("Canvas");
    loop.CreateObject("EventSystem")->AddComponent<ui::EventSystem>();
    loop.RunFrames(1);
  }
  void TearDown() override {
    loop.UnloadScene();
    Input::Reset();
  }
  // A raycast target at a rectangle of the parent (bottom-left x, y; size), canvas units.
  ui::Transform* Box(const std::string& name, SceneObject* parent, float x, float y, float w, float h) {
    ui::Transform* t = ui::CreateUiObject(name, parent);
    t->SetAnchors({0, 0}, {0, 0});
    t->SetPivot({0, 0});
    t->SetAnchoredPosition({x, y});
    t->SetSizeDelta({w, h});
    t->Owner()->AddComponent<ui::Graphic>();
    return t;
  }
  SceneObject* Root() const { return canvas->Owner(); }

  Loop loop;
  ui::Canvas* canvas = nullptr;
  Driver driver{loop};
};

}  // namespace engine::testing::tests
