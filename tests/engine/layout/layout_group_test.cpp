/*
 * Checks how layout groups, grids, size fitters and layout elements place and size children, by
 * comparing boxes after a frame with values worked out by hand. Each test puts components on a
 * panel, sets their public fields directly, runs a frame so the layout pass happens, and reads the
 * children back. Many then change a field, a size or an active flag and run another frame, since
 * the pass is expected to notice the change without being told. TextLike supplies a source whose
 * height depends on its width, which makes the order of the pass visible: widths are settled
 * before heights are computed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/layout/content_size_fitter.h"
#include "engine/ui/layout/grid_layout_group.h"
#include "engine/ui/layout/horizontal_layout_group.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/layout/layout_utility.h"
#include "engine/ui/layout/vertical_layout_group.h"
#include "engine/ui/text.h"
#include "layout_fixture.h"

namespace engine::ui {
namespace {

using testing::Box;
using testing::BoxOf;
using testing::LayoutFixture;
using Alignment = LayoutGroup::Alignment;

class LayoutTest : public LayoutFixture {};

TEST_F(LayoutTest, StretchedAnchorsFollowTheParent) {
  auto* panel = Panel({400, 300});
  auto* fill = Child(panel, "Fill");
  // The insets go left, bottom, right, top: the width is 400 - 10 - 30 = 360, the height 300 - 20
  // - 40 = 240, and the box starts 40 below the top. No frame is run in this test, because
  // stretched anchors follow the parent without a layout pass.
  fill->StretchToParent(10, 20, 30, 40);
  EXPECT_BOX(fill, 10, 40, 360, 240);
  panel->SetSizeDelta({500, 200});
  EXPECT_BOX(fill, 10, 40, 460, 140);
}

// Three 100 x 50 children in a 400 x 300 vertical group.
struct VerticalCase {
  const char* name;
  // Initialised in the order left, right, top, bottom: {10, 20, 30, 40} puts the first child at
  // left 10 and top 30, and {0, 10, 0, 10} in the lower right case leaves 400 - 10 - 100 = 290
  // across and 300 - 10 - 150 = 140 down.
  LayoutGroup::Padding padding;
  float spacing;
  Alignment alignment;
  // Control lets the group set the child's size on that axis; expand hands out the spare room.
  // With expand alone only the cells grow, so the children move apart but keep their size.
  bool controlWidth, controlHeight, expandWidth, expandHeight;
  Box expected[3];
};

TEST_F(LayoutTest, VerticalGroupCases) {
  const VerticalCase cases[] = {
      // Children keep their sizes, stacked from the top-left inside the padding.
      {"keep sizes", {10, 20, 30, 40}, 5, Alignment::UpperLeft, false, false, false, false,
       {{10, 30, 100, 50}, {10, 85, 100, 50}, {10, 140, 100, 50}}},
      // Centred block: (300 - 160) / 2 = 70 from the top, (400 - 100) / 2 across.
      {"middle center", {}, 5, Alignment::MiddleCenter, false, false, false, false,
       {{150, 70, 100, 50}, {150, 125, 100, 50}, {150, 180, 100, 50}}},
      {"lower right", {0, 10, 0, 10}, 0, Alignment::LowerRight, false, false, false, false,
       {{290, 140, 100, 50}, {290, 190, 100, 50}, {290, 240, 100, 50}}},
      // Controlled width with force expand: children fill the inner width.
      {"fill width", {10, 10, 0, 0}, 0, Alignment::UpperLeft, true, false, true, false,
       {{10, 0, 380, 50}, {10, 50, 380, 50}, {10, 100, 380, 50}}},
      // Controlled height, expand: (300 - 2 * 6) / 3 = 96 each (no sources: min = pref = 0).
      {"expand height", {}, 6, Alignment::UpperLeft, false, true, false, true,
       {{0, 0, 100, 96}, {0, 102, 100, 96}, {0, 204, 100, 96}}},
      // Force expand without control spreads the children out, each at the top of its cell.
      {"spread", {}, 0, Alignment::UpperCenter, false, false, false, true,
       {{150, 0, 100, 50}, {150, 100, 100, 50}, {150, 200, 100, 50}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own panel and group, so no setting or child carries over from the
    // previous row of the table.
    auto* panel = Panel({400, 300});
    auto* g = panel->Owner()->AddComponent<VerticalLayoutGroup>();
    g->padding = c.padding;
    g->spacing = c.spacing;
    g->childAlignment = c.alignment;
    g->childControlWidth = c.controlWidth;
    g->childControlHeight = c.controlHeight;
    g->childForceExpandWidth = c.expandWidth;
    g->childForceExpandHeight = c.expandHeight;
    Transform* kids[3];
    // The 100 x 50 size survives only on an axis the group does not control. On a controlled axis
    // these children have no layout source, so their size comes from expansion alone.
    for (int i = 0; i < 3; ++i) kids[i] = Child(panel, "Item" + std::to_string(i), {100, 50});
    Frame();
    for (int i = 0; i < 3; ++i)
      EXPECT_BOX(kids[i], c.expected[i].left, c.expected[i].top, c.expected[i].width, c.expected[i].height);
    DestroyNow(panel->Owner());
  }
}

TEST_F(LayoutTest, HorizontalGroupSharesRoomByMinPreferredFlexible) {
  auto* panel = Panel({500, 100});
  auto* g = panel->Owner()->AddComponent<HorizontalLayoutGroup>();
  // Without this, A would get a share of the spare width too, and the split could not be read from
  // the flexible weights alone.
  g->childForceExpandWidth = false;
  g->spacing = 10;
  auto* a = Child(panel, "A");
  auto* b = Child(panel, "B");
  auto* c = Child(panel, "C");
  // A negative value leaves that property unset. A passes -1 as its flexible width, adds nothing
  // to the flexible total of 1 + 3 = 4, and stays at its preferred 100.
  auto element = [](Transform* t, float min, float pref, float flex) {
    auto* e = t->Owner()->AddComponent<LayoutElement>();
    e->minWidth = min;
    e->preferredWidth = pref;
    e->flexibleWidth = flex;
    return e;
  };
  element(a, 50, 100, -1);
  element(b, 50, 100, 1);
  element(c, 50, 100, 3);
  Frame();
  // Preferred total 320; 180 spare shared 1:3 between B and C.
  EXPECT_BOX(a, 0, 0, 100, 100);
  // B gets 100 + 180 * 1/4 = 145 and C gets 100 + 180 * 3/4 = 235. C starts at 110 + 145 + 10 =
  // 265.
  EXPECT_BOX(b, 110, 0, 145, 100);
  EXPECT_BOX(c, 265, 0, 235, 100);
  // The totals include the two gaps: 3 * 50 + 20 = 170 and 3 * 100 + 20 = 320. Flexible weights
  // are summed without spacing.
  EXPECT_FLOAT_EQ(LayoutUtility::GetMinWidth(panel), 170);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(panel), 320);
  EXPECT_FLOAT_EQ(LayoutUtility::GetFlexibleWidth(panel), 4);

  // Between min (170) and preferred (320) totals: half way gives each 75.
  panel->SetSizeDelta({245, 100});
  // The factor is (245 - 170) / (320 - 170) = 0.5, so each child gets 50 + 0.5 * (100 - 50) = 75.
  // Flexible weights play no part while the preferred sizes do not fit.
  Frame();
  EXPECT_BOX(a, 0, 0, 75, 100);
  EXPECT_BOX(b, 85, 0, 75, 100);
  EXPECT_BOX(c, 170, 0, 75, 100);
}

TEST_F(LayoutTest, ReverseArrangementIgnoredAndInactiveChildren) {
  auto* panel = Panel({300, 100});
  auto* g = panel->Owner()->AddComponent<HorizontalLayoutGroup>();
  g->childControlWidth = false;
  g->childForceExpandWidth = false;
  // Placement runs from the last child to the first, so B comes before A. Skipped children leave
  // no gap in that order.
  g->reverseArrangement = true;
  auto* a = Child(panel, "A");
  auto* hidden = Child(panel, "Hidden");
  auto* b = Child(panel, "B");
  auto* floating = Child(panel, "Floating", {30, 30});
  hidden->Owner()->SetActive(false);
  // An ignored child keeps its own position and size and takes no slot, whereas an inactive one
  // takes no slot only until it is switched on.
  floating->Owner()->AddComponent<LayoutElement>()->ignoreLayout = true;
  floating->SetAnchoredPosition({7, 7});
  Frame();
  EXPECT_BOX(b, 0, 0, 100, 100);
  EXPECT_BOX(a, 100, 0, 100, 100);
  EXPECT_EQ(floating->AnchoredPosition(), Vector2(7, 7));
  // Switching a child on is picked up by the next pass without any call.
  hidden->Owner()->SetActive(true);
  Frame();
  EXPECT_BOX(b, 0, 0, 100, 100);
  EXPECT_BOX(hidden, 100, 0, 100, 100);
  // Three widths of 100 fill the 300 panel exactly, and Hidden returns to its place between B and
  // A in the reversed order.
  EXPECT_BOX(a, 200, 0, 100, 100);
}

TEST_F(LayoutTest, PublicSettingsChangedAtRunTimeAreLaidOut) {
  auto* panel = Panel({300, 300});
  auto* g = panel->Owner()->AddComponent<VerticalLayoutGroup>();
  // Height control is off so that each child's own height is what gets stacked; that is why
  // resizing A further down can push B.
  g->childControlHeight = false;
  g->childForceExpandHeight = false;
  g->childControlWidth = false;
  auto* a = Child(panel, "A", {50, 50});
  auto* b = Child(panel, "B", {50, 50});
  Frame();
  EXPECT_BOX(b, 0, 50, 50, 50);
  // These are plain field writes with no setter to raise a flag, so the pass has to detect the
  // difference itself. B then sits at 5 + 50 + 20 = 75, and at 5 + 80 + 20 = 105 once A is 80
  // tall.
  g->spacing = 20;
  g->padding.top = 5;
  Frame();
  EXPECT_BOX(a, 0, 5, 50, 50);
  EXPECT_BOX(b, 0, 75, 50, 50);
  // A child resized by code moves its followers.
  a->SetSizeDelta({50, 80});
  Frame();
  EXPECT_BOX(b, 0, 105, 50, 50);
}

TEST_F(LayoutTest, DisabledGroupStopsDriving) {
  auto* panel = Panel({300, 300});
  auto* g = panel->Owner()->AddComponent<VerticalLayoutGroup>();
  auto* a = Child(panel, "A");
  auto* b = Child(panel, "B");
  Frame();
  // Both axes are controlled and expanded by default: the two children fill the width and share
  // the height, 300 / 2 = 150 each, whatever size they were created with.
  EXPECT_BOX(a, 0, 0, 300, 150);
  g->SetEnabled(false);
  Frame();
  // Resizing the panel and adding a child would both cause a new arrangement if the group were
  // still on. The old boxes stay at the top-left corner although the panel grows around its
  // centre, because the group left the children anchored to that corner.
  panel->SetSizeDelta({600, 600});
  auto* c = Child(panel, "C", {10, 10});
  Frame();
  EXPECT_BOX(a, 0, 0, 300, 150);  // where the group left them
  EXPECT_BOX(b, 0, 150, 300, 150);
  EXPECT_EQ(c->SizeDelta(), Vector2(10, 10));
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(panel), 0);  // no longer a source
  g->SetEnabled(true);
  Frame();
  // Turning the group on again is enough to lay out everything missed meanwhile: three cells of
  // 600 / 3 = 200, the third starting at 400.
  EXPECT_BOX(c, 0, 400, 600, 200);
}

TEST_F(LayoutTest, DisabledLayoutElementStopsCounting) {
  auto* panel = Panel({300, 300});
  auto* g = panel->Owner()->AddComponent<HorizontalLayoutGroup>();
  g->childForceExpandWidth = false;
  auto* a = Child(panel, "A");
  auto* e = a->Owner()->AddComponent<LayoutElement>();
  e->preferredWidth = 120;
  Frame();
  EXPECT_BOX(a, 0, 0, 120, 300);
  e->SetEnabled(false);
  Frame();
  // With its only source disabled, A has a preferred width of 0. The width is controlled, so
  // neither the 100 it was created with nor the 120 it had last is used as a fallback.
  EXPECT_BOX(a, 0, 0, 0, 300);
}

struct GridCase {
  const char* name;
  GridLayoutGroup::Constraint constraint;
  int count;
  GridLayoutGroup::Corner corner;
  GridLayoutGroup::StartAxis axis;
  // Expected column and row counts, not inputs. The rows also give the expected preferred height:
  // 3 * 55 - 5 = 160 or 2 * 55 - 5 = 105, with no gap after the last row.
  int columns, rows;
  Box first, last;  // boxes of child 0 and child 4
};

TEST_F(LayoutTest, GridConstraintsCornersAndAxes) {
  using C = GridLayoutGroup::Constraint;
  using K = GridLayoutGroup::Corner;
  using A = GridLayoutGroup::StartAxis;
  // Five 100 x 50 cells, spacing 10 x 5, in a 400 x 300 group.
  const GridCase cases[] = {
      {"fixed 2 columns", C::FixedColumnCount, 2, K::UpperLeft, A::Horizontal, 2, 3, {0, 0, 100, 50}, {0, 110, 100, 50}},
      {"fixed 2 rows", C::FixedRowCount, 2, K::UpperLeft, A::Horizontal, 3, 2, {0, 0, 100, 50}, {110, 55, 100, 50}},
      {"flexible", C::Flexible, 0, K::UpperLeft, A::Horizontal, 3, 2, {0, 0, 100, 50}, {110, 55, 100, 50}},
      {"lower right", C::FixedColumnCount, 2, K::LowerRight, A::Horizontal, 2, 3, {110, 110, 100, 50}, {110, 0, 100, 50}},
      {"vertical axis", C::FixedRowCount, 2, K::UpperLeft, A::Vertical, 3, 2, {0, 0, 100, 50}, {220, 0, 100, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In the flexible case the column count follows from the width: (350 + 10) / (100 + 10) is
    // just over 3, so three columns fit and five cells need two rows.
    auto* panel = Panel({350, 300});
    auto* g = panel->Owner()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    g->constraint = c.constraint;
    g->constraintCount = c.count;
    g->startCorner = c.corner;
    g->startAxis = c.axis;
    std::vector<Transform*> kids;
    // The 10 x 10 size must not show up in the results, since a grid gives each child the cell
    // size. Five children leave the last line partly filled in each of these cases.
    for (int i = 0; i < 5; ++i) kids.push_back(Child(panel, "Cell" + std::to_string(i), {10, 10}));
    Frame();
    EXPECT_EQ(g->ColumnCount(), c.columns);
    EXPECT_EQ(g->RowCount(), c.rows);
    EXPECT_BOX(kids[0], c.first.left, c.first.top, c.first.width, c.first.height);
    // The last child shows both fill order and corner. With two columns from the lower right,
    // index 4 is the third row up in the rightmost column, at (110, 0). Filling two rows
    // vertically puts it at the top of the third column, at (220, 0).
    EXPECT_BOX(kids[4], c.last.left, c.last.top, c.last.width, c.last.height);
    // Preferred size of the used block.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(panel), c.rows * 55 - 5);
    DestroyNow(panel->Owner());
  }
}

TEST_F(LayoutTest, GridBlockIsAlignedByChildAlignment) {
  auto* panel = Panel({400, 300});
  auto* g = panel->Owner()->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 100};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 2;
  // Alignment shifts the used block as a whole; the cells keep their places relative to each
  // other.
  g->childAlignment = Alignment::MiddleCenter;
  auto* a = Child(panel, "A");
  Child(panel, "B");
  Frame();
  // Block of 200 x 100 centred: (400 - 200) / 2, (300 - 100) / 2.
  EXPECT_BOX(a, 100, 100, 100, 100);
}

// A source like a text label: preferred width unwrapped, height from the current width.
class TextLike : public Component, public ILayoutSource {
  ENGINE_COMPONENT(TextLike)
 public:
  float textWidth = 250;  // unwrapped
  float lineHeight = 20;
  float height = 0;
  // Must run after the width has been set for this pass, because the wrapped height is derived
  // from it. At width 100 the text of 250 needs ceil(2.5) = 3 lines, so 60. A width of zero or
  // less counts as one line, which also avoids dividing by zero.
  void CalculateLayoutInputVertical() override {
    float w = GetComponent<Transform>()->Size().x;
    int lines = w <= 0 ? 1 : static_cast<int>(std::ceil(textWidth / w));
    height = lines * lineHeight;
  }
  // With a minimum of 0 on both axes, a parent may shrink this source completely, and a fitter in
  // MinSize mode collapses it to 0.
  float MinWidth() const override { return 0; }
  float PreferredWidth() const override { return textWidth; }
  float MinHeight() const override { return 0; }
  float PreferredHeight() const override { return height; }
};

TEST_F(LayoutTest, ContentSizeFitterFromTextLikeSource) {
  auto* label = Child(root, "Label", {10, 10});
  label->Owner()->AddComponent<TextLike>();
  auto* fit = label->Owner()->AddComponent<ContentSizeFitter>();
  fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Frame();
  // Shows that the width is fitted first. At the original width of 10 the text would need 25 lines
  // and a height of 500; at the fitted 250 it is one line of 20.
  EXPECT_EQ(label->Size(), Vector2(250, 20));
  // Fit modes change at run time: width fixed at 100 wraps the text onto 3 lines.
  fit->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
  // The width can be set by code only because the horizontal fit is now unconstrained; otherwise
  // the fitter would put 250 back in the next pass.
  label->SetSizeWithCurrentAnchors(Transform::Axis::Horizontal, 100);
  Frame();
  EXPECT_EQ(label->Size(), Vector2(100, 60));
  fit->verticalFit = ContentSizeFitter::FitMode::MinSize;
  Frame();
  EXPECT_EQ(label->Size(), Vector2(100, 0));
}

TEST_F(LayoutTest, ContentSizeFitterFromChildrenAndNestedText) {
  // A list whose height follows its rows; each row is a text that wraps at the list width.
  auto* list = Child(root, "List", {200, 10});
  list->SetPivot({0.5f, 1});
  auto* g = list->Owner()->AddComponent<VerticalLayoutGroup>();
  g->padding = {0, 0, 10, 10};
  g->spacing = 5;
  // The fitter sizes the list to what its rows prefer, so the rows should take just their
  // preferred heights and no share of extra room.
  g->childForceExpandHeight = false;
  auto* fit = list->Owner()->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  auto* row1 = Child(list, "Row1");
  row1->Owner()->AddComponent<TextLike>()->textWidth = 150;  // one line at 200
  auto* row2 = Child(list, "Row2");
  row2->Owner()->AddComponent<TextLike>()->textWidth = 500;  // three lines
  // Taken before the pass so that the growth can be shown to leave the pivot where it was. With
  // the pivot at the top edge, a taller list extends downwards only.
  Vector2 topBefore = list->LocalPosition();
  Frame();
  EXPECT_FLOAT_EQ(list->Size().y, 10 + 20 + 5 + 60 + 10);
  EXPECT_EQ(list->LocalPosition(), topBefore);  // grew downwards from its top pivot
  EXPECT_BOX(row2, 0, 35, 200, 60);
  // Preferred size query, current without a pass.
  row1->Owner()->GetComponent<TextLike>()->textWidth = 1000;  // five lines
  EXPECT_FLOAT_EQ(LayoutUtility::CalculatePreferredSize(list, Transform::Axis::Vertical), 10 + 100 + 5 + 60 + 10);
}

TEST_F(LayoutTest, SourceSizeChangeIsLaidOutWithoutAMark) {
  // A label whose text changes (its preferred width grows) with no call to the layout.
  auto* row = Panel({1000, 50});
  auto* g = row->Owner()->AddComponent<HorizontalLayoutGroup>();
  g->childForceExpandWidth = false;
  auto* label = Child(row, "Label");
  auto* text = label->Owner()->AddComponent<TextLike>();
  // After has no source, so its controlled width is 0. It serves as a marker whose left edge shows
  // where Label ends.
  auto* after = Child(row, "After");
  Frame();
  EXPECT_BOX(after, 250, 0, 0, 50);
  text->textWidth = 400;
  Frame();
  EXPECT_BOX(label, 0, 0, 400, 50);
  EXPECT_BOX(after, 400, 0, 0, 50);
  // Same for a fitter over the label alone.
  auto* lone = Child(root, "Lone", {10, 10});
  auto* lt = lone->Owner()->AddComponent<TextLike>();
  // No group is involved here, so the fitter alone has to react when its source reports another
  // width, and it must shrink as well as grow.
  lone->Owner()->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  Frame();
  EXPECT_FLOAT_EQ(lone->Size().x, 250);
  lt->textWidth = 90;
  Frame();
  EXPECT_FLOAT_EQ(lone->Size().x, 90);
}

TEST_F(LayoutTest, ForceRebuildImmediateLaysOutWithoutAFrame) {
  auto* panel = Panel({300, 200});
  panel->Owner()->AddComponent<HorizontalLayoutGroup>();
  auto* a = Child(panel, "A");
  auto* b = Child(panel, "B");
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  EXPECT_BOX(a, 0, 0, 150, 200);
  EXPECT_BOX(b, 150, 0, 150, 200);
  // The immediate rebuild must also clear the pending work for this panel, or the frame would lay
  // it out a second time and the count would be 1.
  Frame();
  EXPECT_EQ(LayoutRebuilder::LastPassRebuildCount(), 0);  // nothing left to do
}

TEST_F(LayoutTest, PassRunsOnlyWhenSomethingChanged) {
  auto* panel = Panel({300, 200});
  panel->Owner()->AddComponent<VerticalLayoutGroup>();
  Child(panel, "A");
  Frame();
  // The count covers just the latest pass and does not accumulate, so it is read after each frame.
  EXPECT_EQ(LayoutRebuilder::LastPassRebuildCount(), 1);
  Frame();
  EXPECT_EQ(LayoutRebuilder::LastPassRebuildCount(), 0);
  panel->SetAnchoredPosition({5, 5});  // moving is not a layout change
  Frame();
  EXPECT_EQ(LayoutRebuilder::LastPassRebuildCount(), 0);
}

// Subclasses use the hooks before each pass: order children by name descending, and
// size grid cells to fit three columns in the current width.
class SortedVerticalGroup : public VerticalLayoutGroup {
  ENGINE_COMPONENT(SortedVerticalGroup)
 public:
  void CalculateLayoutInputHorizontal() override {
    // Calls the LayoutGroup version and not the direct base, because the sort has to fall between
    // collecting rectChildren_ and measuring them. Later steps place children in the order of this
    // list, so sorting it is enough and the scene hierarchy stays as it was.
    LayoutGroup::CalculateLayoutInputHorizontal();
    std::sort(rectChildren_.begin(), rectChildren_.end(),
              [](Transform* a, Transform* b) { return a->Owner()->Name() > b->Owner()->Name(); });
    CalcAlongAxis(0, true);
  }
};

class ThreeColumnGrid : public GridLayoutGroup {
  ENGINE_COMPONENT(ThreeColumnGrid)
 public:
  void CalculateLayoutInputHorizontal() override {
    float w = GetComponent<Transform>()->Size().x;
    // Must be set before the base call, which works from cellSize. Using the current width keeps
    // exactly three columns when the panel is resized: 600 gives cells of 200, 900 gives cells of
    // 300.
    cellSize = {w / 3, w / 3};
    GridLayoutGroup::CalculateLayoutInputHorizontal();
  }
};

TEST_F(LayoutTest, SubclassHooksRunBeforeThePass) {
  auto* panel = Panel({300, 300});
  auto* g = panel->Owner()->AddComponent<SortedVerticalGroup>();
  g->childControlHeight = false;
  g->childForceExpandHeight = false;
  // Created as A, C, B, so neither creation order nor its reverse matches the expected C, B, A.
  auto* a = Child(panel, "A", {10, 40});
  auto* c = Child(panel, "C", {10, 40});
  auto* b = Child(panel, "B", {10, 40});
  Frame();
  EXPECT_BOX(c, 0, 0, 300, 40);
  EXPECT_BOX(b, 0, 40, 300, 40);
  EXPECT_BOX(a, 0, 80, 300, 40);

  auto* gridPanel = Child(root, "Grid", {600, 600});
  auto* grid = gridPanel->Owner()->AddComponent<ThreeColumnGrid>();
  grid->constraint = GridLayoutGroup::Constraint::Flexible;
  std::vector<Transform*> cells;
  for (int i = 0; i < 4; ++i) cells.push_back(Child(gridPanel, "G" + std::to_string(i)));
  Frame();
  // The fourth cell wraps to the first column of the second row, so its top equals one cell height
  // and its size follows the panel width.
  EXPECT_BOX(cells[3], 0, 200, 200, 200);
  gridPanel->SetSizeDelta({900, 600});
  Frame();
  EXPECT_BOX(cells[3], 0, 300, 300, 300);
}

TEST_F(LayoutTest, NestedGroupsAndLayoutElementPriority) {
  auto* column = Panel({400, 400});
  auto* v = column->Owner()->AddComponent<VerticalLayoutGroup>();
  v->childForceExpandHeight = false;
  auto* row = Child(column, "Row");
  auto* h = row->Owner()->AddComponent<HorizontalLayoutGroup>();
  h->childForceExpandWidth = false;
  h->childForceExpandHeight = false;  // else the row would take the column's spare height
  auto* icon = Child(row, "Icon");
  auto* ie = icon->Owner()->AddComponent<LayoutElement>();
  ie->preferredWidth = 64;
  ie->preferredHeight = 64;
  auto* label = Child(row, "Label");
  // The label has two sources. The LayoutElement sets only a preferred width, so the preferred
  // height still comes from the text.
  label->Owner()->AddComponent<TextLike>()->textWidth = 100;
  // The element overrides the label's own preferred width (priority 1 over 0).
  auto* le = label->Owner()->AddComponent<LayoutElement>();
  le->preferredWidth = 200;
  Frame();
  // The column fills the row to its own width of 400, while the row's height is its tallest
  // child's: max(64, 20) = 64.
  EXPECT_BOX(row, 0, 0, 400, 64);
  EXPECT_BOX(icon, 0, 0, 64, 64);
  EXPECT_BOX(label, 64, 0, 200, 20);  // one line of text at 200 wide
  // A deep change marks the outer root: the row grows with its icon.
  ie->preferredHeight = 90;
  Frame();
  EXPECT_BOX(row, 0, 0, 400, 90);
}


TEST_F(LayoutTest, ARealTextLabelSizesItsFitterAndWrapsAtAFixedWidth) {
  auto* label = Child(root, "Label", {10, 10});
  auto* text = label->Owner()->AddComponent<Text>();
  text->fontSize = 40;
  text->SetText("Bonjour tout le monde, voici un texte assez long");
  auto* fit = label->Owner()->AddComponent<ContentSizeFitter>();
  fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Frame();
  // Kept as the unwrapped reference for the second half: its width is divided by three and its
  // height is the unit for counting lines.
  Vector2 oneLine = label->Size();
  EXPECT_NEAR(oneLine.x, text->PreferredWidth(), 0.5f);
  EXPECT_GT(oneLine.x, 400);
  fit->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
  label->SetSizeWithCurrentAnchors(Transform::Axis::Horizontal, oneLine.x / 3);
  Frame();
  // A third of the width cannot hold the text in fewer than three lines, and breaking between
  // words may need more. The factor 2.5 rules out two lines without depending on exact line
  // spacing.
  EXPECT_GT(label->Size().y, oneLine.y * 2.5f);  // wrapped onto at least three lines
}

}  // namespace
}  // namespace engine::ui
