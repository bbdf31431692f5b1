/*
 * Checks which object a canvas point hits and which pointer, drag, selection and key events follow
 * from input. The raycast tests place overlapping boxes, change one condition at a time and
 * compare the name of the topmost hit. The event tests attach small recording components to boxes,
 * feed taps, swipes and raw pointer events through the input queue, and read back logs and
 * counters after the frames have run. Positions are in canvas units; the raycast helper converts
 * them to window pixels before querying.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/raycast.h"
#include "ui_test_support.h"

namespace engine::ui {
namespace {

using testing::EventFixture;

// Records the pointer events it receives, by object name.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IPointerEnterHandler,
                  IPointerExitHandler {
  ENGINE_COMPONENT(Recorder)
 public:
  std::vector<std::string>* log = nullptr;
  std::string tag;
  void Add(const char* what) {
    // An empty tag falls back to the owner's name, so a tag is needed only where several recorders
    // sit on one object. With no log set, events are dropped.
    if (log) log->push_back((tag.empty() ? Owner()->Name() : tag) + ":" + what);
  }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
};

// Drags on the axes it is told.
struct Dragger : Component, IBeginDragHandler, IDragHandler, IEndDragHandler, IPointerClickHandler {
  ENGINE_COMPONENT(Dragger)
 public:
  // Both axes are accepted by default; a test turns one off to make this component refuse drags
  // along it.
  bool horizontal = true, vertical = true;
  int begins = 0, drags = 0, ends = 0, clicks = 0;
  // Sum of the per-event deltas in canvas units, so it compares directly with the distance given
  // to Swipe.
  Vector2 moved;
  void OnBeginDrag(PointerEventData&) override { ++begins; }
  void OnDrag(PointerEventData& e) override {
    ++drags;
    moved += e.canvasDelta;
  }
  void OnEndDrag(PointerEventData&) override { ++ends; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
  bool CanDragHorizontally() const override { return horizontal; }
  bool CanDragVertically() const override { return vertical; }
};

class RaycastTest : public EventFixture {
 protected:
  // Returns an empty string when nothing is hit, which cannot be confused with a box since each
  // box in these tests has a name.
  std::string TopName(Vector2 canvasPoint) {
    auto hit = RaycastTop(Pixels(canvasPoint));
    return hit ? hit->object->Name() : "";
  }
};

TEST_F(RaycastTest, LaterSiblingsAndChildrenAreHitFirst) {
  auto* back = GraphicBox("Back", root, 0, 0, 500, 500);
  GraphicBox("Front", root, 100, 100, 100, 100);
  // Child's position is relative to Back, whose corner is at the origin, so it covers 300..400 on
  // both axes and does not overlap Front at 100..200.
  GraphicBox("Child", back->GetTransform(), 300, 300, 100, 100);
  EXPECT_EQ(TopName({150, 150}), "Front");
  EXPECT_EQ(TopName({350, 350}), "Child");
  EXPECT_EQ(TopName({50, 50}), "Back");
  EXPECT_EQ(TopName({600, 600}), "");
  // The point lies in Back and Front but outside Child, hence two hits.
  EXPECT_EQ(RaycastAll(Pixels({150, 150})).size(), 2u);
}

TEST_F(RaycastTest, TargetsThatDoNotCountPassThrough) {
  GraphicBox("Back", root, 0, 0, 500, 500);
  auto* front = GraphicBox("Front", root, 0, 0, 500, 500);
  EXPECT_EQ(TopName({10, 10}), "Front");

  // Each switch below is put back before the next one is tried, so a change of the top hit has a
  // single cause.
  front->raycastTarget = false;
  EXPECT_EQ(TopName({10, 10}), "Back");
  front->raycastTarget = true;

  front->SetEnabled(false);
  EXPECT_EQ(TopName({10, 10}), "Back");
  front->SetEnabled(true);

  auto* group = front->Owner()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(TopName({10, 10}), "Back");
  group->blocksRaycasts = true;
  group->interactable = false;  // not interactable still blocks
  EXPECT_EQ(TopName({10, 10}), "Front");

  front->Owner()->SetActive(false);
  EXPECT_EQ(TopName({10, 10}), "Back");
  front->Owner()->SetActive(true);
  // Front is active again here, so both boxes could be hit; disabling the canvas takes out both.
  canvas->SetEnabled(false);
  EXPECT_EQ(TopName({10, 10}), "");
}

TEST_F(RaycastTest, GroupWithoutRaycastsCoversItsWholeSubtree) {
  GraphicBox("Back", root, 0, 0, 500, 500);
  auto* panel = Box("Panel", root, 0, 0, 500, 500);
  // The group sits two levels above the graphic, and Inner has no group of its own, so the setting
  // has to carry down through it.
  panel->Owner()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  GraphicBox("Deep", Box("Inner", panel, 0, 0, 500, 500), 0, 0, 500, 500);
  EXPECT_EQ(TopName({10, 10}), "Back");
}

TEST_F(RaycastTest, MasksClipHitsOfTheirChildren) {
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind == 0 ? "Mask" : "RectMask");
    auto* viewport = GraphicBox("Viewport" + std::to_string(kind), root, 0, 0, 200, 200);
    if (kind == 0)
      viewport->Owner()->AddComponent<Mask>()->showMaskGraphic = false;
    else
      viewport->Owner()->AddComponent<RectMask>();
    // The item spans x 100..400 and y 0..100 while the viewport spans 0..200 both ways, so x = 300
    // is inside the item but clipped.
    auto* item = GraphicBox("Item" + std::to_string(kind), viewport->GetTransform(), 100, 0, 300, 100);
    EXPECT_EQ(TopName({150, 50}), item->Owner()->Name());          // inside both
    EXPECT_EQ(TopName({300, 50}), "");                              // outside the mask
    // Holds for the Mask pass too, where showMaskGraphic is false: a mask graphic that is not
    // shown still takes hits.
    EXPECT_EQ(TopName({150, 150}), viewport->Owner()->Name());     // mask's own graphic
    // Destroyed at once, so the second pass finds only its own viewport under the test points.
    DestroyNow(viewport->Owner());
  }
}

TEST_F(RaycastTest, HigherSortOrderCanvasIsHitFirst) {
  GraphicBox("Base", root, 0, 0, 500, 500);
  Canvas* popup = CreateCanvas("Popup");
  popup->sortOrder = 10;
  GraphicBox("PopupPanel", popup->GetTransform(), 0, 0, 300, 300);
  loop.RunFrames(1);
  EXPECT_EQ(TopName({10, 10}), "PopupPanel");
  // No frame runs before the next raycast, so a changed sort order has to count immediately.
  popup->sortOrder = -10;
  EXPECT_EQ(TopName({10, 10}), "Base");
}

TEST_F(EventFixture, TapGivesDownUpClickAndDragPastThresholdCancelsClick) {
  std::vector<std::string> log;
  auto* g = GraphicBox("Target", root, 0, 0, 400, 400);
  auto* r = g->Owner()->AddComponent<Recorder>();
  r->log = &log;
  Tap({100, 100});
  // Comparing the whole log fixes the order, click after up, and shows that no exit is sent while
  // the pointer rests on the target.
  EXPECT_EQ(log, (std::vector<std::string>{"Target:enter", "Target:down", "Target:up", "Target:click"}));

  // Moving less than the threshold (10 units) is still a tap.
  log.clear();
  Swipe({100, 100}, {108, 100});
  EXPECT_EQ(std::count(log.begin(), log.end(), "Target:click"), 1);

  // Beyond it, no click (even without any drag handler).
  log.clear();
  // The 30-unit move ends well inside the 400-unit target, so distance alone cancels the click;
  // the up event still arrives.
  Swipe({100, 100}, {130, 100});
  EXPECT_EQ(std::count(log.begin(), log.end(), "Target:click"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Target:up"), 1);

  // Released elsewhere: no click either.
  log.clear();
  // Both events are queued before the single frame, so press and release are handled together with
  // no move between them.
  Push(PointerPhase::Down, {100, 100});
  Push(PointerPhase::Up, {700, 700});
  loop.RunFrames(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Target:click"), 0);
}

TEST_F(EventFixture, ClickReachesEveryClickHandlerOfTheHitObjectOnly) {
  std::vector<std::string> log;
  auto* parent = GraphicBox("Parent", root, 0, 0, 400, 400);
  auto* p = parent->Owner()->AddComponent<Recorder>();
  p->log = &log;
  auto* child = GraphicBox("Child", parent->GetTransform(), 0, 0, 200, 200);
  auto* a = child->Owner()->AddComponent<Recorder>();
  auto* b = child->Owner()->AddComponent<Recorder>();
  auto* disabled = child->Owner()->AddComponent<Recorder>();
  a->log = b->log = disabled->log = &log;
  // The three recorders share one owner and one log, so without tags their entries would look the
  // same.
  a->tag = "A";
  b->tag = "B";
  disabled->tag = "Off";
  disabled->SetEnabled(false);
  Tap({50, 50});
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:click"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "B:click"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Off:click"), 0);
  // Parent also lies under the tapped point and has a handler, yet the click stops at the child.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Parent:click"), 0);
  // A press on the parent's own area reaches the parent.
  log.clear();
  Tap({300, 300});
  EXPECT_EQ(std::count(log.begin(), log.end(), "Parent:click"), 1);
}

TEST_F(EventFixture, DragGoesToNearestAncestorHandlingItsAxis) {
  // A horizontal page view holding a vertical list whose item is a button-like target.
  auto* pager = GraphicBox("Pager", root, 0, 0, 1080, 1000);
  auto* pagerDrag = pager->Owner()->AddComponent<Dragger>();
  // Pager takes only horizontal drags and List only vertical ones, so the direction of a swipe
  // decides which of the two nested handlers gets it.
  pagerDrag->vertical = false;
  auto* list = GraphicBox("List", pager->GetTransform(), 0, 0, 1080, 1000);
  auto* listDrag = list->Owner()->AddComponent<Dragger>();
  listDrag->horizontal = false;
  auto* item = GraphicBox("Item", list->GetTransform(), 0, 400, 1080, 200);
  std::vector<std::string> log;
  item->Owner()->AddComponent<Recorder>()->log = &log;

  // The move is -400 across and 20 up, so the nearer List refuses it and the search goes on to
  // Pager.
  Swipe({600, 500}, {200, 520});  // horizontal swipe on the item
  EXPECT_EQ(pagerDrag->begins, 1);
  EXPECT_EQ(pagerDrag->ends, 1);
  // The sum equals the full swipe, so the distance covered before the drag was recognised is not
  // lost.
  EXPECT_NEAR(pagerDrag->moved.x, -400, 1e-2);
  EXPECT_EQ(listDrag->begins, 0);

  Swipe({500, 300}, {520, 800});  // vertical swipe
  EXPECT_EQ(listDrag->begins, 1);
  EXPECT_GT(listDrag->drags, 0);
  EXPECT_EQ(pagerDrag->begins, 1);
  // The log has not been cleared since the first swipe, which began on the item, so this covers
  // both drags.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Item:click"), 0);

  Tap({500, 500});
  EXPECT_EQ(std::count(log.begin(), log.end(), "Item:click"), 1);
  // Both draggers handle clicks as well, but the item's own handler takes the tap.
  EXPECT_EQ(listDrag->clicks + pagerDrag->clicks, 0);
}

struct SelectRecorder : Component, ISelectHandler, IDeselectHandler {
  ENGINE_COMPONENT(SelectRecorder)
 public:
  // Must be set before the object can be selected; unlike Recorder, the handlers use it without a
  // null check.
  std::vector<std::string>* log = nullptr;
  void OnSelect() override { log->push_back(Owner()->Name() + ":select"); }
  void OnDeselect() override { log->push_back(Owner()->Name() + ":deselect"); }
};

TEST_F(EventFixture, PressSelectsAndPressElsewhereDeselects) {
  std::vector<std::string> log;
  auto* a = GraphicBox("A", root, 0, 0, 100, 100);
  auto* b = GraphicBox("B", root, 200, 0, 100, 100);
  GraphicBox("Plain", root, 400, 0, 100, 100);
  a->Owner()->AddComponent<SelectRecorder>()->log = &log;
  b->Owner()->AddComponent<SelectRecorder>()->log = &log;
  Tap(a);
  EXPECT_EQ(events->CurrentSelected(), a->Owner());
  Tap(b);
  EXPECT_EQ(events->CurrentSelected(), b->Owner());
  // This lands on Plain, which has no select handler, so pressing it clears the selection instead
  // of moving it.
  Tap({450, 50});
  EXPECT_EQ(events->CurrentSelected(), nullptr);
  // The old object is told of its deselection before the new one is told of its selection.
  EXPECT_EQ(log, (std::vector<std::string>{"A:select", "A:deselect", "B:select", "B:deselect"}));
}

TEST_F(EventFixture, KeyStatesAreOnePerFrame) {
  Input::PushKey({Key::Escape, true});
  loop.RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKey(Key::Escape));
  // No key event is pushed for this frame, so the pressed edge must lapse by itself after one
  // frame.
  loop.RunFrames(1);
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  Input::PushKey({Key::Escape, false});
  loop.RunFrames(1);
  EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
}

}  // namespace
}  // namespace engine::ui
