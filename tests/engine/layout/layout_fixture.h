/*
 * Gives layout tests a running loop, a 1000 x 1000 root and helpers that add sized children to it.
 * A test builds its tree with Panel and Child, calls Frame so that the loop runs one layout pass,
 * and reads the result through EXPECT_BOX, which converts transforms with BoxOf.
 */
#pragma once
// A loop with a root UI rectangle, and readings of children's boxes measured from the
// parent's top-left corner, y down (the way layout groups place them).
#include <gtest/gtest.h>

#include "engine/scene/loop.h"
#include "engine/ui/layout/layout_rebuilder.h"
#include "engine/ui/transform.h"

namespace engine::ui::testing {

struct Box {
  float left, top, width, height;
};

inline Box BoxOf(const Transform* t) {
  Rect parent = t->ParentTransform() ? t->ParentTransform()->GetRect() : Rect{};
  Rect r = t->GetRect();
  Vector2 p = t->LocalPosition();
  // Each rect is relative to its own pivot with y up, so top is a distance down from the parent's
  // upper edge. In a 400 x 300 parent with a centred pivot, a 100 x 50 child centred at (-140, 95)
  // gives left = -140 - 50 + 200 = 10 and top = 150 - (95 + 25) = 30.
  return {p.x + r.x - parent.x, parent.YMax() - (p.y + r.YMax()), r.width, r.height};
}

#define EXPECT_BOX(t, l, tp, w, h)                                    \
  do {                                                                \
    auto b_ = ::engine::ui::testing::BoxOf(t);                        \
    EXPECT_NEAR(b_.left, (l), 0.01f) << "left of " << (t)->Owner()->Name();   \
    EXPECT_NEAR(b_.top, (tp), 0.01f) << "top of " << (t)->Owner()->Name();    \
    EXPECT_NEAR(b_.width, (w), 0.01f) << "width of " << (t)->Owner()->Name(); \
    EXPECT_NEAR(b_.height, (h), 0.01f) << "height of " << (t)->Owner()->Name(); \
  } while (0)

class LayoutFixture : public ::testing::Test {
 protected:
  Loop loop;
  Transform* root = nullptr;
  void SetUp() override {
    root = CreateUiObject("Root", static_cast<SceneObject*>(nullptr));
    root->SetSizeDelta({1000, 1000});
  }
  Transform* Child(Transform* parent, const std::string& name, Vector2 size = {100, 100}) {
    auto* t = CreateUiObject(name, parent);
    t->SetSizeDelta(size);
    return t;
  }
  Transform* Panel(Vector2 size) {
    auto* t = Child(root, "Panel", size);
    t->SetPivot({0.5f, 0.5f});
    return t;
  }
  void Frame() { loop.RunFrames(1); }
};

}  // namespace engine::ui::testing
