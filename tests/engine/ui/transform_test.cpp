/*
 * Checks how rectangles are worked out from anchors, pivot, offsets, rotation and scale, and how a
 * canvas derives its scale from the screen. The tests place transforms under a root canvas and
 * compare world rectangles or corners, which are in canvas units with y up. Screen size is global
 * input state, so it is set before the canvas is created or followed by a frame of the loop or an
 * explicit scale update. The closing tests cover size change callbacks, screen resizing and the
 * order in which canvases are shown.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/transform.h"
#include "ui_test_support.h"

namespace engine::ui {
namespace {

using testing::UiFixture;

// Compares each axis on its own with a tolerance of 1e-3, and the label tells which of the two
// failed.
void ExpectNear(Vector2 a, Vector2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3) << "x";
  EXPECT_NEAR(a.y, b.y, 1e-3) << "y";
}

class TransformTest : public UiFixture {
 protected:
  void SetUp() override {
    // The base goes first: it resets the input and sets the 540 x 960 screen from which the canvas
    // created next takes its scale.
    UiFixture::SetUp();
    canvas = CreateCanvas("Canvas");
    root = canvas->GetTransform();
  }
  Canvas* canvas = nullptr;
  Transform* root = nullptr;
};

TEST_F(TransformTest, CanvasOriginIsBottomLeftInCanvasUnits) {
  // 540 x 960 screen, 1080 x 1920 reference: scale 0.5, canvas 1080 x 1920 units.
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
  ExpectNear(canvas->CanvasSize(), {1080, 1920});
  auto c = root->GetWorldCorners();
  ExpectNear(c[0], {0, 0});
  ExpectNear(c[2], {1080, 1920});
  // Screen pixels are divided by the scale: 270 / 0.5 = 540 and 960 / 0.5 = 1920.
  ExpectNear(canvas->ScreenToCanvas({270, 960}), {540, 1920});
}

// Anchors and pivot are fractions, of the parent's rectangle and of the own one. The size is the
// anchor span times the parent's size plus sizeDelta, and the pivot lands at its reference point
// between the anchors plus anchoredPosition. For "StretchWithMargins" the width is 400 - 20 = 380,
// and x is 300 - 190 = 110.
struct AnchorCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expectedWorld;  // in canvas units, y up
};

class AnchorTest : public TransformTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTest, WorldRectangle) {
  const auto& p = GetParam();
  // Parent: 400 x 200 at (100, 300).
  Transform* parent = Box("Parent", root, 100, 300, 400, 200);
  Transform* t = CreateUiObject("Child", parent);
  t->SetAnchors(p.anchorMin, p.anchorMax);
  t->SetPivot(p.pivot);
  t->SetAnchoredPosition(p.anchoredPosition);
  t->SetSizeDelta(p.sizeDelta);
  Rect r = t->WorldRect();
  EXPECT_NEAR(r.x, p.expectedWorld.x, 1e-3);
  EXPECT_NEAR(r.y, p.expectedWorld.y, 1e-3);
  EXPECT_NEAR(r.width, p.expectedWorld.width, 1e-3);
  EXPECT_NEAR(r.height, p.expectedWorld.height, 1e-3);
}

// Worked rows: the centred child has its pivot at (300, 400), so it starts at (300 - 25, 400 -
// 10). The top left one has its corner at (110, 490), and its height of 20 puts the bottom at 470.
// The lambda turns each name into a test name, so names must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorTest,
    ::testing::Values(
        AnchorCase{"CentreAnchorCentrePivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20},
                   {275, 390, 50, 20}},
        AnchorCase{"TopLeftCornerDownwards", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 20}, {110, 470, 50, 20}},
        AnchorCase{"StretchWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 320, 380, 160}},
        AnchorCase{"StretchHorizontallyAtBottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {100, 305, 400, 30}},
        AnchorCase{"PivotTopRightMovesRect", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40}, {460, 460, 40, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, RotationAndScaleMoveCornersAroundThePivot) {
  Transform* t = Box("Box", root, 100, 100, 200, 100);
  t->SetPivot({0, 0});
  // Degrees, counter-clockwise. The pivot corner is the fixed point, so it stays at (100, 100)
  // while the others turn around it.
  t->SetLocalRotation(90);
  auto c = t->GetWorldCorners();  // bl, tl, tr, br
  ExpectNear(c[0], {100, 100});
  ExpectNear(c[1], {0, 100});     // (0, 100) local -> rotated to (-100, 0)
  ExpectNear(c[3], {100, 300});   // (200, 0) -> (0, 200)
  t->SetLocalRotation(0);
  t->SetLocalScale({2, 0.5f});
  // The world rectangle includes the scale: 200 x 2 = 400 and 100 x 0.5 = 50.
  Rect r = t->WorldRect();
  EXPECT_NEAR(r.width, 400, 1e-3);
  EXPECT_NEAR(r.height, 50, 1e-3);
}

TEST_F(TransformTest, SetSizeWithCurrentAnchorsKeepsAnchors) {
  Transform* parent = Box("Parent", root, 0, 0, 400, 200);
  Transform* t = CreateUiObject("Stretched", parent);
  t->StretchToParent(10, 10, 10, 10);
  EXPECT_NEAR(t->Size().x, 380, 1e-3);
  // The anchors span the parent's 400 units, so a size of 100 can only be stored as a delta of
  // -300. This is what makes the last check come out at 500 - 300 = 200.
  t->SetSizeWithCurrentAnchors(Transform::Axis::Horizontal, 100);
  EXPECT_NEAR(t->Size().x, 100, 1e-3);
  EXPECT_EQ(t->AnchorMin(), Vector2(0, 0));
  EXPECT_EQ(t->AnchorMax(), Vector2(1, 1));
  // Still stretched: the parent growing by 100 grows the child by 100.
  parent->SetSizeDelta({500, 200});
  EXPECT_NEAR(t->Size().x, 200, 1e-3);
}

TEST_F(TransformTest, InsetFromParentEdge) {
  Transform* parent = Box("Parent", root, 0, 0, 400, 200);
  Transform* t = CreateUiObject("Strip", parent);
  // Each call settles one axis only, so a vertical and a horizontal inset can be combined.
  // Measured from the parent's top at 200, an inset of 20 puts the upper edge at 180.
  t->SetInsetAndSizeFromParentEdge(Transform::Edge::Top, 20, 50);
  t->SetInsetAndSizeFromParentEdge(Transform::Edge::Left, 30, 100);
  Rect r = t->WorldRect();
  EXPECT_NEAR(r.YMax(), 180, 1e-3);
  EXPECT_NEAR(r.height, 50, 1e-3);
  EXPECT_NEAR(r.x, 30, 1e-3);
  EXPECT_NEAR(r.width, 100, 1e-3);
}

TEST_F(TransformTest, ReparentKeepsWorldRectangleOrLocalValues) {
  Transform* a = Box("A", root, 100, 100, 400, 400);
  Transform* b = Box("B", root, 600, 800, 300, 300);
  // The pivot of B is its bottom-left corner, so scaling leaves that corner at (600, 800). A child
  // that keeps its world size in here needs a local scale of 1 / 2.
  b->SetLocalScale({2, 2});
  Transform* child = CreateUiObject("Child", a);
  child->StretchToParent(50, 50, 50, 50);  // 300 x 300 at (150, 150)
  Rect before = child->WorldRect();

  child->Owner()->SetParent(b->Owner(), true);
  Rect kept = child->WorldRect();
  EXPECT_NEAR(kept.x, before.x, 1e-2);
  EXPECT_NEAR(kept.y, before.y, 1e-2);
  EXPECT_NEAR(kept.width, before.width, 1e-2);
  EXPECT_NEAR(kept.height, before.height, 1e-2);
  EXPECT_NEAR(child->LocalScale().x, 0.5f, 1e-4);

  // Without keeping the world position the local values stay: stretched in B with the same offsets.
  Transform* other = CreateUiObject("Other", a);
  other->StretchToParent(50, 50, 50, 50);
  other->Owner()->SetParent(b->Owner(), false);
  // Size is local and leaves out the parent's scale: 300 - 50 - 50 = 200. In the world rectangle
  // the left margin of 50 counts double.
  EXPECT_NEAR(other->Size().x, 200, 1e-3);
  Rect r = other->WorldRect();
  EXPECT_NEAR(r.x, 600 + 50 * 2, 1e-2);
}

struct ChildRectListener : Component, IRectChangedHandler {
  ENGINE_COMPONENT(ChildRectListener)
 public:
  int calls = 0;
  void OnRectTransformDimensionsChange() override { ++calls; }
};

TEST_F(TransformTest, SizeChangeReachesStretchedChildrenOnly) {
  Transform* parent = Box("Parent", root, 0, 0, 400, 200);
  Transform* stretched = CreateUiObject("Stretched", parent);
  stretched->StretchToParent();
  Transform* fixed = Box("Fixed", parent, 0, 0, 10, 10);
  // The listeners are attached once both children have their rectangles, so that setup is not
  // counted.
  auto* ls = stretched->Owner()->AddComponent<ChildRectListener>();
  auto* lf = fixed->Owner()->AddComponent<ChildRectListener>();
  uint64_t v = Transform::GlobalVersion();
  parent->SetSizeDelta({300, 200});
  // The version is shared by all transforms, so the test asks only that it grew, not by how much.
  EXPECT_GT(Transform::GlobalVersion(), v);
  EXPECT_EQ(ls->calls, 1);
  // Both anchors of the fixed child are at the same point, so its size does not depend on the
  // parent.
  EXPECT_EQ(lf->calls, 0);
  parent->SetAnchoredPosition({5, 5});  // a move is not a size change
  EXPECT_EQ(ls->calls, 1);
}

// match 0 takes the scale from the width and 1 from the height; the expected size is the screen
// divided by that scale.
struct ScalerCase {
  int screenW, screenH;
  float match;
  float expectedScale;
  Vector2 expectedSize;
};

class ScalerTest : public UiFixture, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(ScalerTest, ScalesToReferenceResolution) {
  const auto& p = GetParam();
  Input::SetScreenSize(p.screenW, p.screenH);
  Canvas* canvas = CreateCanvas("Canvas");
  canvas->matchWidthOrHeight = p.match;
  // The match value is changed after creation and no frame is run here, so the scale has to be
  // updated by hand.
  canvas->UpdateScale();
  EXPECT_NEAR(canvas->ScaleFactor(), p.expectedScale, 1e-4);
  EXPECT_NEAR(canvas->CanvasSize().x, p.expectedSize.x, 1e-2);
  EXPECT_NEAR(canvas->CanvasSize().y, p.expectedSize.y, 1e-2);
  EXPECT_NEAR(canvas->GetTransform()->WorldRect().YMax(), p.expectedSize.y, 1e-2);
}

// With height matched, 2400 / 1920 = 1.25 and the width becomes 1080 / 1.25 = 864. A 0 x 0 screen
// gives scale 1 and the reference size, not a scale of zero.
INSTANTIATE_TEST_SUITE_P(Cases, ScalerTest,
                         ::testing::Values(ScalerCase{1080, 1920, 0, 1, {1080, 1920}},
                                           ScalerCase{540, 960, 0, 0.5f, {1080, 1920}},
                                           ScalerCase{1080, 2400, 0, 1, {1080, 2400}},   // taller phone, width matched
                                           ScalerCase{1080, 2400, 1, 1.25f, {864, 1920}},  // height matched
                                           ScalerCase{0, 0, 0, 1, {1080, 1920}}));         // no screen yet

TEST_F(UiFixture, ScreenResizeResizesCanvasAtNextFrame) {
  Canvas* canvas = CreateCanvas("Canvas");
  Transform* full = CreateUiObject("Full", canvas->GetTransform());
  full->StretchToParent();
  loop.RunFrames(1);
  EXPECT_NEAR(full->Size().y, 1920, 1e-2);
  // The width is unchanged, so the scale stays 0.5 and the height becomes 1200 / 0.5 = 2400. The
  // canvas picks this up when the next frame runs.
  Input::SetScreenSize(540, 1200);  // taller: width matched, more canvas height
  loop.RunFrames(1);
  EXPECT_NEAR(full->Size().y, 2400, 1e-2);
}

TEST_F(UiFixture, DisabledCanvasIsNotShown) {
  Canvas* a = CreateCanvas("A");
  Canvas* b = CreateCanvas("B");
  // B is created second but gets the lower order, so its place in the list shows that sortOrder
  // decides and not the order of creation.
  b->sortOrder = -1;
  Canvas* nested = CreateCanvas("Nested", a->Owner());
  loop.RunFrames(1);
  auto shown = Canvas::ShownRootCanvases();
  // The nested canvas is shown too but is not a root, so it is missing from this list.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], b);  // lower sort order first (drawn below)
  EXPECT_TRUE(nested->IsShown());
  a->SetEnabled(false);
  // The nested canvas was not disabled itself; it follows the canvas above it.
  EXPECT_FALSE(nested->IsShown());
  EXPECT_EQ(Canvas::ShownRootCanvases().size(), 1u);
}

}  // namespace
}  // namespace engine::ui
