#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/item_culling.h"
#include "engine/ui/layout/content_size_fitter.h"
#include "engine/ui/layout/horizontal_layout_group.h"
#include "engine/ui/layout/vertical_layout_group.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/scroll_rect.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

using testing::UiFixture;

// A vertical list: a 400 x 600 view at the canvas centre (540, 960); content anchored to
// the view's top, `items` rows of 100, laid out by a vertical group and a fitter.
struct List {
  ScrollRect* scroll;
  Transform* view;
  Transform* content;
  std::vector<Transform*> items;
};

class ScrollTest : public UiFixture {
 protected:
  List MakeList(Transform* parent, int items, Vector2 viewSize = {400, 600}) {
    List l;
    l.view = Rectangle("List", parent, viewSize);
    l.scroll = l.view->Owner()->AddComponent<ScrollRect>();
    l.scroll->horizontal = false;
    l.content = CreateUiObject("Content", l.view);
    l.content->SetAnchors({0, 1}, {1, 1});
    l.content->SetPivot({0.5f, 1});
    l.content->SetSizeDelta({0, 0});
    auto* g = l.content->Owner()->AddComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    g->childControlHeight = false;
    l.content->Owner()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < items; ++i) l.items.push_back(Rectangle("Item" + std::to_string(i), l.content, {10, 100}));
    l.scroll->content = l.content;
    Frame();
    return l;
  }
  float Y(const List& l) { return l.content->AnchoredPosition().y; }
};

TEST_F(ScrollTest, DragMovesContentOnItsAxisOnly) {
  auto l = MakeList(root, 20);  // 2000 tall in a 600 view: 1400 hidden
  ASSERT_FLOAT_EQ(l.content->Size().y, 2000);
  EXPECT_NEAR(l.scroll->VerticalNormalizedPosition(), 1, 1e-4);
  std::vector<Vector2> values;
  l.scroll->onValueChanged.AddListener([&](Vector2 v) { values.push_back(v); });
  l.scroll->inertia = false;
  // Up by 280 and 50 sideways in 10 moves; the drag begins at the first move (28 up,
  // past the threshold), so the content follows the remaining 252.
  Drag({540, 900}, {590, 1180}, 10);
  float moved = Y(l);
  EXPECT_NEAR(moved, 252, 0.01);
  EXPECT_EQ(l.content->AnchoredPosition().x, 0);  // not horizontal
  EXPECT_NEAR(l.scroll->VerticalNormalizedPosition(), 1 - moved / 1400, 1e-3);
  ASSERT_FALSE(values.empty());
  EXPECT_NEAR(values.back().y, l.scroll->VerticalNormalizedPosition(), 1e-4);
  loop.Advance(0.5);
  EXPECT_FLOAT_EQ(Y(l), moved);  // no inertia: stays
}

TEST_F(ScrollTest, ElasticPullPastEitherEndThenSpringsBack) {
  auto l = MakeList(root, 20);
  // At the top, pulled down: above 1, with resistance.
  Drag({540, 1100}, {540, 800}, 10, false);
  EXPECT_GT(l.scroll->VerticalNormalizedPosition(), 1.0f);
  EXPECT_LT(-Y(l), 290);  // resisted: less than the finger's 290
  EXPECT_GT(-Y(l), 50);
  Push(PointerPhase::Up, {540, 800});
  Frame();
  loop.Advance(1);
  EXPECT_NEAR(l.scroll->VerticalNormalizedPosition(), 1, 1e-3);
  EXPECT_EQ(l.scroll->Velocity(), Vector2(0, 0));

  // At the bottom, pulled up: below 0.
  l.scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(Y(l), 1400, 1e-2);
  Drag({540, 800}, {540, 1100}, 10, false);
  EXPECT_LT(l.scroll->VerticalNormalizedPosition(), 0.0f);
  Push(PointerPhase::Up, {540, 1100});
  Frame();
  loop.Advance(1);
  EXPECT_NEAR(l.scroll->VerticalNormalizedPosition(), 0, 1e-3);
}

TEST_F(ScrollTest, ClampedNeverPassesAnEnd) {
  auto l = MakeList(root, 20);
  l.scroll->movementType = ScrollRect::MovementType::Clamped;
  Drag({540, 1100}, {540, 800}, 10, false);
  EXPECT_FLOAT_EQ(l.scroll->VerticalNormalizedPosition(), 1);
  EXPECT_FLOAT_EQ(Y(l), 0);
  Push(PointerPhase::Up, {540, 800});
  Frame();
  // A fast fling towards the bottom stops exactly there.
  Drag({540, 700}, {540, 1200}, 3);
  loop.Advance(3);
  EXPECT_FLOAT_EQ(l.scroll->VerticalNormalizedPosition(), 0);
  EXPECT_NEAR(Y(l), 1400, 1e-2);
}

TEST_F(ScrollTest, InertiaDecaysOverFrames) {
  auto l = MakeList(root, 100);  // 10000 tall: room to glide
  Drag({540, 700}, {540, 1000}, 5);  // 300 in 5 frames: about 3600 units/s
  float v0 = l.scroll->Velocity().y;
  EXPECT_GT(v0, 1000);
  std::vector<float> steps;
  float prev = Y(l);
  for (int i = 0; i < 30; ++i) {
    Frame();
    steps.push_back(Y(l) - prev);
    prev = Y(l);
  }
  EXPECT_GT(steps.front(), 0);
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i], steps[i - 1]);
  // After 0.5 s the speed is down by decelerationRate^0.5.
  EXPECT_NEAR(l.scroll->Velocity().y, v0 * std::pow(0.135f, 0.5f), v0 * 0.02f);
  loop.Advance(5);
  EXPECT_EQ(l.scroll->Velocity().y, 0);
  float rest = Y(l);
  Frame();
  EXPECT_EQ(Y(l), rest);

  // A press stops a glide.
  Drag({540, 700}, {540, 1000}, 5);
  Frame();
  Push(PointerPhase::Down, {540, 900});
  Frame();
  EXPECT_EQ(l.scroll->Velocity().y, 0);
  Push(PointerPhase::Up, {540, 900});
  Frame();
}

// Pages side by side over the whole canvas; page 0 holds a vertical list.
class PageSnapTest : public ScrollTest {
 protected:
  PageSnap* snap = nullptr;
  Transform* pages = nullptr;
  List list;
  std::vector<int> changes;
  std::vector<int> currentSeen;
  void SetUp() override {
    ScrollTest::SetUp();
    auto* view = Rectangle("PageView", root, {0, 0});
    view->StretchToParent();
    pages = CreateUiObject("Pages", view);
    pages->SetAnchors({0, 0}, {0, 1});
    pages->SetPivot({0, 0.5f});
    pages->SetSizeDelta({3 * 1080, 0});
    pages->Owner()->AddComponent<HorizontalLayoutGroup>();
    for (int i = 0; i < 3; ++i) CreateUiObject("Page" + std::to_string(i), pages);
    snap = view->Owner()->AddComponent<PageSnap>();
    snap->content = pages;
    snap->ResetOrigin();
    list = MakeList(pages->ChildTransform(0), 40, {1080, 1920});
    snap->onPageChanged.AddListener([this](int p) {
      changes.push_back(p);
      currentSeen.push_back(snap->CurrentPage());
    });
  }
  float X() { return pages->AnchoredPosition().x; }
};

TEST_F(PageSnapTest, FastSwipeTurnsOnePageEventOnceWithPageUpdated) {
  ASSERT_EQ(snap->PageCount(), 3);
  Drag({800, 960}, {600, 960}, 4);  // 200 in 4 frames: a swipe
  EXPECT_EQ(snap->CurrentPage(), 1);
  EXPECT_EQ(changes, std::vector<int>{1});
  EXPECT_EQ(currentSeen, std::vector<int>{1});
  loop.Advance(0.5);
  EXPECT_FLOAT_EQ(X(), -1080);
  EXPECT_EQ(changes.size(), 1u);
  // Swipe back the other way.
  Drag({300, 960}, {500, 960}, 4);
  loop.Advance(0.5);
  EXPECT_EQ(snap->CurrentPage(), 0);
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_EQ(changes, (std::vector<int>{1, 0}));
}

TEST_F(PageSnapTest, SlowDragSnapsToNearestPage) {
  struct Case {
    float distance;
    int page;
  };
  for (Case c : {Case{300, 0}, Case{700, 1}}) {
    snap->SetPage(0, false);
    changes.clear();
    Drag({900, 960}, {900 - c.distance, 960}, 90);  // 1.5 s: slow
    loop.Advance(0.5);
    EXPECT_EQ(snap->CurrentPage(), c.page) << c.distance;
    EXPECT_FLOAT_EQ(X(), -1080.0f * c.page) << c.distance;
    EXPECT_EQ(changes.size(), c.page == 0 ? 0u : 1u);
  }
}

TEST_F(PageSnapTest, DisabledIgnoresSwipes) {
  snap->SetEnabled(false);
  Drag({800, 960}, {500, 960}, 4);
  loop.Advance(0.5);
  EXPECT_EQ(snap->CurrentPage(), 0);
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_TRUE(changes.empty());
  // From code it still turns.
  snap->SetPage(2, false);
  EXPECT_FLOAT_EQ(X(), -2160);
  EXPECT_EQ(changes, std::vector<int>{2});
  snap->SetEnabled(true);
  Drag({800, 960}, {600, 960}, 4);
  EXPECT_EQ(snap->CurrentPage(), 2);  // last page: stays
  Drag({400, 960}, {600, 960}, 4);
  EXPECT_EQ(snap->CurrentPage(), 1);
}

TEST_F(PageSnapTest, HorizontalSwipeOverVerticalListTurnsThePage) {
  // The press lands on an item of the list inside page 0.
  Drag({800, 1200}, {600, 1210}, 4);
  EXPECT_EQ(snap->CurrentPage(), 1);
  EXPECT_EQ(Y(list), 0);  // the list did not scroll
  snap->SetPage(0, false);
  changes.clear();
  // A vertical swipe scrolls the list and leaves the page alone.
  list.scroll->inertia = false;
  Drag({540, 800}, {545, 1100}, 6);
  EXPECT_GT(Y(list), 200);
  EXPECT_EQ(snap->CurrentPage(), 0);
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(PageSnapTest, SetPageAnimatesAndClamps) {
  snap->SetPage(1);
  EXPECT_EQ(snap->CurrentPage(), 1);
  EXPECT_TRUE(snap->IsMoving());
  loop.Advance(0.1);
  EXPECT_LT(X(), 0);
  EXPECT_GT(X(), -1080);
  loop.Advance(0.2);
  EXPECT_FLOAT_EQ(X(), -1080);
  snap->SetPage(1);  // same page: no event
  snap->SetPage(9, false);
  EXPECT_EQ(snap->CurrentPage(), 2);
  EXPECT_EQ(changes, (std::vector<int>{1, 2}));
}

class CullProbe : public Component, public ICullable {
  ENGINE_COMPONENT(CullProbe)
 public:
  std::vector<bool> calls;
  void OnVisibilityChanged(bool visible) override { calls.push_back(visible); }
};

TEST_F(ScrollTest, ItemCullingReportsVisibilityWhenScrolled) {
  auto l = MakeList(root, 20);
  std::vector<CullProbe*> probes;
  for (auto* item : l.items) probes.push_back(item->Owner()->AddComponent<CullProbe>());
  auto* culling = l.view->Owner()->AddComponent<ItemCulling>();
  Frame();
  // The view shows 0..600 of the content: items 0 to 5.
  EXPECT_EQ(culling->VisibleCount(), 6);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(probes[i]->calls, std::vector<bool>{i < 6}) << i;

  l.scroll->content->SetAnchoredPosition({0, 250});  // shows 250..850: items 2 to 8
  Frame();
  EXPECT_EQ(culling->VisibleCount(), 7);
  EXPECT_EQ(probes[0]->calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(probes[1]->calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(probes[2]->calls, (std::vector<bool>{true}));  // unchanged: not told again
  EXPECT_EQ(probes[8]->calls, (std::vector<bool>{false, true}));
  EXPECT_EQ(probes[9]->calls, (std::vector<bool>{false}));
  // Nothing was deactivated: the layout still holds every item.
  for (auto* item : l.items) EXPECT_TRUE(item->Owner()->ActiveSelf());
  EXPECT_FLOAT_EQ(l.content->Size().y, 2000);

  // Refilled list: Init reports every new item once.
  for (auto* item : l.items) DestroyNow(item->Owner());
  std::vector<CullProbe*> fresh;
  for (int i = 0; i < 3; ++i)
    fresh.push_back(Rectangle("New" + std::to_string(i), l.content, {10, 100})->Owner()->AddComponent<CullProbe>());
  l.scroll->content->SetAnchoredPosition({0, 0});
  culling->Init();
  Frame();
  for (auto* p : fresh) EXPECT_EQ(p->calls, std::vector<bool>{true});
  EXPECT_EQ(culling->VisibleCount(), 3);
}

}  // namespace
}  // namespace engine::ui
