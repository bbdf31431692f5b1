/*
 * Checks small layout and scrolling helpers on a laid-out canvas: end-of-scroll events, a
 * back-to-top button, a filling grid, a reversed column, a sliding panel stack, a tab bar and a
 * width limit. Most tests build boxes, set the helper's fields and then advance the loop so that
 * layout and animations settle. Where a helper acts on its fields as soon as it wakes, its object
 * is kept inactive until they are filled.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "client/ui/content_size_fitter_max_width.h"
#include "client/ui/reverse_vertical_layout_group.h"
#include "client/ui/scroll_end_event.h"
#include "client/ui/scroll_rect_quick_up.h"
#include "client/ui/ui_choose_rect_position_by_index.h"
#include "client/ui/ui_flexible_grid_layout.h"
#include "client/ui/ui_tab.h"
#include "client/ui/ui_tab_system.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/layout/content_size_fitter.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/scroll_rect.h"
#include "uifw_test_support.h"

namespace {

using namespace Root::Modules::UI;
using engine::ui::Transform;
using engine::ui::Vector2;
using uifw_test::UiFrameworkTest;

class LayoutHelpersTest : public UiFrameworkTest {
 protected:
  // A vertical list: a 1000-tall view over 3000 units of content hanging from its top.
  engine::ui::ScrollRect* List() {
    auto* view = Widget<engine::ui::ScrollRect>("List", 0, 200, 1080, 1000);
    view->horizontal = false;
    // Without inertia the list stays where a test puts it and does not drift on between frames.
    view->inertia = false;
    auto* content = Box("Content", view->GetComponent<Transform>(), 0, 1000, 1080, 3000);
    // Pivot and anchors both sit at the top, so an anchored y of 0 is the start of the list and
    // the value grows as it scrolls down, to 2000 at the end (3000 of content less 1000 of view).
    content->SetPivot({0, 1});
    content->SetAnchors({0, 1}, {0, 1});
    content->SetAnchoredPosition({0, 0});
    view->content = content;
    return view;
  }
};

TEST_F(LayoutHelpersTest, ScrollEndEventPollsEveryThirdOfASecondOnlyPastTheEnd) {
  auto* view = List();
  auto* end = view->Owner()->AddComponent<ScrollEndEvent>();
  end->ScrollRect = view;
  int raised = 0;
  end->VerticalEvent.AddListener([&] { ++raised; });
  loop.Advance(1.0);
  EXPECT_EQ(raised, 0);  // inside its range
  // ... where a still list asks for no frame, not even a timed one.
  EXPECT_FALSE(loop.NextFrameDemand().now);
  EXPECT_EQ(loop.NextFrameDemand().at, std::numeric_limits<double>::infinity());
  // Unrestricted movement keeps the list from being pulled back into range, so it can rest past
  // its end.
  view->movementType = engine::ui::ScrollRect::MovementType::Unrestricted;
  // A position of 0 is the bottom end, so -0.1 lies beyond it.
  view->SetVerticalNormalizedPosition(-0.1f);  // held past the bottom end
  loop.Advance(3.0);
  EXPECT_EQ(raised, 10);  // every 0.3 s
  const int before = raised;
  view->Owner()->SetActive(false);
  loop.Advance(1.0);
  EXPECT_EQ(raised, before);
  view->Owner()->SetActive(true);  // shown again: it keeps watching
  // Long enough for one interval of 0.3 seconds but not for two, so watching must resume by itself
  // and raise the event once.
  loop.Advance(0.35);
  EXPECT_EQ(raised, before + 1);
}

TEST_F(LayoutHelpersTest, BackToTopButtonFadesInPastTheLimitAndBringsTheListBack) {
  auto* view = List();
  auto* up = Widget<engine::ui::Button>("UpButton", 900, 250, 150, 150);
  auto* quick = view->Owner()->AddComponent<ScrollRectQuickUp>();
  quick->upButton = up;
  loop.RunFrames(1);
  auto* image = up->GetComponent<engine::ui::Image>();
  EXPECT_FALSE(up->Owner()->ActiveSelf());
  Transform* content = view->content.Get();
  // 50 is under the limit of 100, so the button stays hidden; 150 below is past it.
  content->SetAnchoredPosition({0, 50});
  loop.Advance(0.3);
  EXPECT_FALSE(up->Owner()->ActiveSelf());
  content->SetAnchoredPosition({0, 150});
  loop.Advance(0.3);
  EXPECT_TRUE(up->Owner()->ActiveSelf());
  EXPECT_FLOAT_EQ(image->color.a, 1);
  Tap(up);
  loop.Advance(0.1);
  EXPECT_TRUE(up->Owner()->ActiveSelf());  // still above 100, or fading out
  // The half second in total must cover both the slide back to 0 and the button's fade-out.
  loop.Advance(0.4);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0);
  EXPECT_FALSE(up->Owner()->ActiveSelf());
}

TEST_F(LayoutHelpersTest, BackToTopWithoutAButtonWarns) {
  engine::LogCapture capture;
  List()->Owner()->AddComponent<ScrollRectQuickUp>();
  loop.RunFrames(1);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "ScrollRectQuickUp : missing button reference !"));
}

TEST_F(LayoutHelpersTest, FlexibleGridCellsFillTheContainer) {
  auto* container = Box("Container", root, 0, 0, 1000, 400);
  auto* gridObject = Box("Grid", container, 0, 0, 1000, 400);
  // Held inactive so that spacing, row count and cells are in place before the grid does its first
  // layout.
  gridObject->Owner()->SetActive(false);
  auto* grid = gridObject->Owner()->AddComponent<ui_FlexibleGridLayout>();
  grid->spacing = {10, 20};
  grid->rowCount = 2;
  grid->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
  for (int i = 0; i < 4; ++i) Box("Cell" + std::to_string(i), gridObject, 0, 0, 1, 1);
  gridObject->Owner()->SetActive(true);
  loop.RunFrames(1);
  EXPECT_EQ(grid->container.Get(), container);  // the grid itself is a layout controller
  // Ten columns have nine gaps of 10, which leaves 910 of the 1000 width, or 91 per cell. Two rows
  // have one gap of 20, which leaves 380 of 400, or 190 each.
  EXPECT_EQ(grid->cellSize, (Vector2{91, 190}));  // floor(910 / 10), floor(380 / 2)
  EXPECT_EQ(grid->constraintCount, 10);
  EXPECT_EQ(gridObject->ChildTransform(3)->Size(), (Vector2{91, 190}));
}

TEST_F(LayoutHelpersTest, ReverseVerticalLayoutPutsTheLastChildOnTop) {
  auto* list = Box("Messages", root, 0, 0, 400, 300);
  auto* group = list->Owner()->AddComponent<ReverseVerticalLayoutGroup>();
  // Rows must keep their preferred height of 100; three of them then fill the 300-tall list
  // exactly, so the last row's top edge meets the top of the list.
  group->childForceExpandHeight = false;
  std::vector<Transform*> rows;
  for (int i = 0; i < 3; ++i) {
    rows.push_back(Box("Row" + std::to_string(i), list, 0, 0, 400, 100));
    rows.back()->Owner()->AddComponent<engine::ui::LayoutElement>()->preferredHeight = 100;
  }
  loop.RunFrames(2);
  EXPECT_GT(rows[2]->WorldRect().y, rows[1]->WorldRect().y);
  EXPECT_GT(rows[1]->WorldRect().y, rows[0]->WorldRect().y);
  EXPECT_FLOAT_EQ(rows[2]->WorldRect().y + 100, list->WorldRect().y + 300);
}

TEST_F(LayoutHelpersTest, PanelStackGathersTheChosenPanelAndThoseBeforeItAtTheTop) {
  engine::SceneObject* stackObject = Box("Stack", root, 0, 0, 1, 1)->Owner();
  stackObject->SetActive(false);
  auto* stack = stackObject->AddComponent<UIChooseRectPositionByIndex>();
  std::vector<Transform*> panels;
  for (int i = 0; i < 4; ++i) {
    panels.push_back(Box("Panel" + std::to_string(i), root, 0, 0, 100, 100));
    stack->Buttons.push_back(panels.back());
  }
  // Three positions serve four panels: entry i belongs to panel i + 1. Panel 0 is not moved by the
  // stack, which is why it keeps the 1000 it is given below.
  stack->TopPositions = {{0, 900}, {0, 800}, {0, 700}};
  stack->BotPositions = {{0, 300}, {0, 200}, {0, 100}};
  stackObject->SetActive(true);  // created now: placed at once for index 0
  panels[0]->SetAnchoredPosition({0, 1000});
  std::vector<Vector2> expected = {{0, 1000}, {0, 300}, {0, 200}, {0, 100}};
  auto positions = [&] {
    std::vector<Vector2> out;
    for (auto* p : panels) out.push_back(p->AnchoredPosition());
    return out;
  };
  EXPECT_EQ(positions(), expected);
  // Panels 1 and 2 move to the top entries 900 and 800, while panel 3 stays on its bottom entry,
  // 100.
  stack->OnButtonClick(2);
  loop.Advance(0.1);
  EXPECT_NE(positions()[2], (Vector2{0, 800}));  // sliding
  loop.Advance(0.2);
  expected = {{0, 1000}, {0, 900}, {0, 800}, {0, 100}};
  EXPECT_EQ(positions(), expected);
}

TEST_F(LayoutHelpersTest, TabBarSelectsByClickAndIgnoresTheSelectedTab) {
  auto* bar = Box("TabBar", root, 0, 1700, 1080, 200);
  bar->Owner()->SetActive(false);
  auto* system = bar->Owner()->AddComponent<UITabSystem>();
  // The default index has to be set while the bar is inactive, since the bar picks its starting
  // tab once it is shown.
  system->DefaultSelectedTabIndex = 1;
  std::vector<UITab*> tabs;
  for (int i = 0; i < 3; ++i) {
    auto* tab = Widget<UITab>("Tab" + std::to_string(i), 360.0f * i, 0, 360, 200, bar);
    tab->mImage = tab->GetComponent<engine::ui::Image>();
    tabs.push_back(tab);
  }
  bar->Owner()->SetActive(true);
  loop.RunFrames(1);
  // The test does not fill tabList itself; the three child tabs have to be in it once the bar has
  // been active for a frame.
  ASSERT_EQ(system->tabList.size(), 3u);
  EXPECT_EQ(system->SelectedTab(), tabs[1]);
  EXPECT_TRUE(tabs[1]->isSelected);
  // Tapping the selected tab must leave it selected and not switch it off.
  Tap(tabs[1]);
  EXPECT_EQ(system->SelectedTab(), tabs[1]);
  Tap(tabs[2]);
  EXPECT_EQ(system->SelectedTab(), tabs[2]);
  EXPECT_FALSE(tabs[1]->isSelected);
  EXPECT_TRUE(tabs[2]->isSelected);
}

// One row of the width table: the width the text asks for, the width the label ends up with, and
// whether the fitter is still in charge of it.
struct WidthCase {
  float preferred;
  float expectedWidth;
  bool fitting;
};

class MaxWidthTest : public LayoutHelpersTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(MaxWidthTest, LabelGrowsWithItsTextUpToTheMaximum) {
  auto* label = Box("Name", root, 100, 100, 10, 50);
  label->Owner()->SetActive(false);
  label->Owner()->AddComponent<engine::ui::LayoutElement>()->preferredWidth = GetParam().preferred;
  auto* fitter = label->Owner()->AddComponent<engine::ui::ContentSizeFitter>();
  label->Owner()->AddComponent<ContentSizeFitterMaxWidth>()->maxWidth = 300;
  label->Owner()->SetActive(true);
  // Several frames are allowed because switching the fitter's mode and laying out again need not
  // finish in one.
  loop.RunFrames(3);
  EXPECT_FLOAT_EQ(label->Size().x, GetParam().expectedWidth);
  // Above the maximum the fitter must leave its preferred-size mode, or it would stretch the label
  // back to the full text width.
  EXPECT_EQ(fitter->horizontalFit == engine::ui::ContentSizeFitter::FitMode::PreferredSize, GetParam().fitting);
}

// 120 fits and is used as it is, 300 equals the maximum and still counts as fitting, and 450 is
// cut to 300 with the fitter switched over.
INSTANTIATE_TEST_SUITE_P(Widths, MaxWidthTest,
                         ::testing::Values(WidthCase{120, 120, true}, WidthCase{300, 300, true},
                                           WidthCase{450, 300, false}));

}  // namespace
