/*
 * Runs UI tweens on a test loop and checks the transform, colour and layout values they leave at
 * chosen moments. With linear easing, an expected value follows from elapsed time over duration.
 */
#include <gtest/gtest.h>

#include "engine/scene/loop.h"
#include "engine/ui/layout/horizontal_layout_group.h"
#include "engine/ui/ui_tweens.h"
#include "layout_fixture.h"

namespace engine::tween {
namespace {

using ui::Vector2;

class UiTweenTest : public ui::testing::LayoutFixture {};

TEST_F(UiTweenTest, TransformAndGraphicHelpers) {
  auto* t = Child(root, "Box");
  auto* g = t->Owner()->AddComponent<ui::Graphic>();
  // Halfway through one second each linear tween is at the mean of start and target: a width going
  // from 100 to 200 reads 150.
  AnchorPosTo(t, {100, 50}, 1).SetEase(Ease::Linear);
  SizeTo(t, {200, 300}, 1).SetEase(Ease::Linear);
  ScaleTo(t, {2, 2}, 1).SetEase(Ease::Linear);
  RotateTo(t, 90, 1).SetEase(Ease::Linear);
  ColorTo(g, ui::Color(0, 0, 0, 1), 1).SetEase(Ease::Linear);
  loop.Advance(0.5);
  EXPECT_TRUE(ui::NearlyEqual(t->AnchoredPosition(), {50, 25}));
  EXPECT_TRUE(ui::NearlyEqual(t->SizeDelta(), {150, 200}));
  EXPECT_TRUE(ui::NearlyEqual(t->LocalScale(), {1.5f, 1.5f}));
  EXPECT_NEAR(t->LocalRotation(), 45, 1e-3);
  EXPECT_NEAR(g->GetColor().r, 0.5f, 1e-3);
  // ColorTo, whose target alpha is 1, still has half its run left and ends together with this
  // fade. Alpha must finish at the fade's 0 while red still reaches 0.
  FadeTo(g, 0, 0.5).SetEase(Ease::Linear);
  loop.Advance(0.5);
  EXPECT_FLOAT_EQ(g->GetColor().a, 0);
  EXPECT_EQ(g->GetColor().r, 0);
}

TEST_F(UiTweenTest, PunchScaleReturnsAndDestroyedTargetStops) {
  auto* t = Child(root, "Box");
  auto punch = PunchScale(t, {0.3f, 0.3f}, 0.5, 6, 0.5);
  loop.Advance(0.1);
  EXPECT_NE(t->LocalScale(), Vector2(1, 1));
  loop.Advance(0.4);
  EXPECT_EQ(t->LocalScale(), Vector2(1, 1));
  EXPECT_TRUE(punch.IsComplete());

  auto move = AnchorPosTo(t, {500, 0}, 1);
  loop.Advance(0.2);
  Destroy(t->Owner());
  // Runs past the move's planned end, so a tween that had carried on would report itself complete.
  loop.Advance(1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(move.IsComplete());
}

TEST_F(UiTweenTest, TweenedSizeIsLaidOutInTheSameFrame) {
  auto* row = Panel({100, 100});
  row->Owner()->AddComponent<ui::HorizontalLayoutGroup>();
  auto* a = Child(row, "A");
  auto* b = Child(row, "B");
  Frame();
  SizeTo(row, {400, 100}, 0.05).SetEase(Ease::Linear);
  loop.RunFrames(3, 1.0 / 60);  // the tween ends in the third frame; layout follows at once
  EXPECT_FLOAT_EQ(row->Size().x, 400);
  // The 400 wide row is shared equally by two children, so B starts at 200.
  EXPECT_BOX(a, 0, 0, 200, 100);
  EXPECT_BOX(b, 200, 0, 200, 100);
}

}  // namespace
}  // namespace engine::tween
