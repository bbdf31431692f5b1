/*
 * Tests windows through the events they raise, the focus changes their elements are told about and
 * the steps their processors log. A window accepts input only 0.1 s after Open, which at 60 frames
 * per second is six frames, so many tests first advance the loop by that time and then clear the
 * records. Keys and taps are queued and take effect in the next frame that runs. The later tests
 * cover show and hide processors, a window sequence that feeds a menu, and a group handler that
 * freezes paging and the footer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/i_footer_selection.h"
#include "client/ui/ui_button_element.h"
#include "client/ui/ui_coroutine.h"
#include "client/ui/ui_dynamic_menu.h"
#include "client/ui/ui_simple_window.h"
#include "client/ui/ui_window.h"
#include "client/ui/ui_window_group_handler.h"
#include "client/ui/ui_window_sequence.h"
#include "engine/ui/button.h"
#include "engine/ui/layout/horizontal_layout_group.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/toggle.h"
#include "uifw_test_support.h"

namespace {

using namespace Root::Modules::UI;
using engine::Key;
using uifw_test::UiFrameworkTest;
using engine::ui::Transform;

// An element that records what the window tells it.
struct RecordingElement : ui_Element {
  ENGINE_COMPONENT(RecordingElement)
 public:
  // Null until the fixture's Element sets it, so calls that arrive while the component is being
  // created are ignored.
  std::vector<std::string>* log = nullptr;
  void Select(bool _select) override {
    // The entry is the name plus "+" for highlighted or "-" for not, for example "B-".
    if (log) log->push_back(Owner()->Name() + (_select ? "+" : "-"));
  }
};

// A processor that logs its start and end and takes `seconds`.
struct TimedProcessor : ui_Coroutine {
  ENGINE_COMPONENT(TimedProcessor)
 public:
  std::vector<std::string>* log = nullptr;
  double seconds = 0;
  engine::FrameTask Run() override {
    if (log) log->push_back(Owner()->Name() + " start");
    // With 0 seconds there is no suspension, so start and end are logged in the same call. If the
    // task is stopped during the wait, the end entry is never written, which the test of closing
    // during a slow opening relies on.
    if (seconds > 0) co_await engine::Seconds(seconds);
    if (log) log->push_back(Owner()->Name() + " end");
  }
};

class WindowTest : public UiFrameworkTest {
 protected:
  // Configured before it is created, as the scene assembly does.
  template <class W = ui_Window>
  W* MakeWindow(const std::string& name, std::vector<ui_Element*> elements = {}) {
    engine::SceneObject* o = Box(name, root, 0, 0, 1080, 1920)->Owner();
    // Kept inactive while the elements are added, so that the window already has its full list
    // when it becomes active. The listeners come after the activation, so raised holds nothing
    // from it.
    o->SetActive(false);
    auto* w = o->AddComponent<W>();
    for (auto* e : elements) w->Elements.push_back(e);
    o->SetActive(true);
    w->Nav_EventSystem = events;
    w->OnOpen.AddListener([this, name] { raised.push_back(name + ":open"); });
    w->OnClose.AddListener([this, name] { raised.push_back(name + ":close"); });
    w->On_Press_Submit.AddListener([this] { raised.push_back("submit"); });
    w->On_Press_Cancel.AddListener([this] { raised.push_back("cancel"); });
    w->On_Press_Fire1.AddListener([this] { raised.push_back("fire1"); });
    return w;
  }
  // The elements share one record, which keeps the order of calls across them. They also share one
  // rectangle, so they are meant for tests that set the focus by code, not by tapping.
  RecordingElement* Element(const std::string& name) {
    auto* e = Widget<RecordingElement>(name, 100, 100);
    e->log = &selects;
    return e;
  }
  std::vector<std::string> raised, selects;
};

TEST_F(WindowTest, AcceptsInputExactlyATenthOfASecondAfterOpenWithoutTouchingTheSelection) {
  auto* other = Widget<engine::ui::Button>("Other", 600, 600);
  events->SetSelected(other->Owner());
  auto* w = MakeWindow("W");
  EXPECT_FALSE(w->IsEnabled());
  // Press runs a whole frame, so this key is used up before Open and cannot leak into the checks
  // that follow.
  Press({Key::Return});  // a closed, never opened window
  w->Open();
  EXPECT_EQ(raised, (std::vector<std::string>{"W:open"}));
  loop.RunFrames(5);  // 5/60 s
  EXPECT_FALSE(w->IsEnabled());
  loop.RunFrames(1);  // 6/60 = 0.1 s
  EXPECT_TRUE(w->IsEnabled());
  // This window has no elements, so becoming enabled leaves the event system's selection where it
  // was.
  EXPECT_EQ(events->CurrentSelected(), other->Owner());
  Press({Key::Return});
  EXPECT_EQ(raised, (std::vector<std::string>{"W:open", "submit"}));
}

TEST_F(WindowTest, AButtonPressedInTheFrameOfOpenRaisesNothing) {
  auto* w = MakeWindow("W");
  // The key is queued but no frame runs before Open, so it is handled in the window's first frame,
  // inside the input delay. Advancing 0.2 s passes the moment of enabling and shows that the press
  // is not delivered late.
  engine::Input::PushKey({Key::Escape, true});
  engine::Input::PushKey({Key::Escape, false});
  w->Open();
  loop.Advance(0.2);
  EXPECT_EQ(raised, (std::vector<std::string>{"W:open"}));
}

// One row of the key table. The name becomes part of the test's name, so it must be unique and use
// only letters, digits or underscores; an empty expected list means that the keys raise nothing.
struct KeyCase {
  const char* name;
  std::vector<Key> keys;
  std::vector<std::string> expected;
};

class WindowKeyTest : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WindowKeyTest, OneEventByTheInputsKeyOrder) {
  auto* w = MakeWindow("W");
  w->Open();
  loop.Advance(0.1);
  // Removes "W:open", so that the expected list names just the key events.
  raised.clear();
  Press(GetParam().keys);
  EXPECT_EQ(raised, GetParam().expected);
}

// The two-key rows push Escape first and still expect the other key's event, so the result depends
// on the input's own order of keys and not on which was pressed first. An axis key or an unrelated
// key raises nothing.
INSTANTIATE_TEST_SUITE_P(Keys, WindowKeyTest,
                         ::testing::Values(KeyCase{"Return", {Key::Return}, {"submit"}},
                                           KeyCase{"Escape", {Key::Escape}, {"cancel"}},
                                           KeyCase{"Space", {Key::Space}, {"fire1"}},
                                           KeyCase{"SubmitBeforeCancel", {Key::Escape, Key::Return}, {"submit"}},
                                           KeyCase{"Fire1BeforeCancel", {Key::Escape, Key::Space}, {"fire1"}},
                                           KeyCase{"AxisOnly", {Key::Right}, {}},
                                           KeyCase{"OtherKey", {Key::Tab}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, AButtonPressedWhileAnAxisIsHeldIsRaisedOnce) {
  auto* w = MakeWindow("W");
  w->Open();
  loop.Advance(0.1);
  raised.clear();
  // Hold only queues the key; Press then runs the frame that handles both. The press must raise
  // one event, although the last input key stays set for as long as the axis is held and is
  // cleared after the release.
  Hold(Key::Right);
  Press({Key::Return});
  loop.RunFrames(10);  // LastInputKey stays "Submit" while the axis is held
  Release(Key::Right);
  loop.RunFrames(1);
  EXPECT_EQ(raised, (std::vector<std::string>{"submit"}));
  EXPECT_EQ(input->LastInputKey(), "");
}

TEST_F(WindowTest, CloseDisablesAtOnceAndCancelsAPendingEnabling) {
  auto* w = MakeWindow("W");
  w->Open();
  // Closes halfway through the 0.1 s delay and then waits well beyond it, so an enabling that was
  // still pending would show up here.
  loop.Advance(0.05);
  w->Close();
  loop.Advance(0.2);
  EXPECT_FALSE(w->IsEnabled());
  Press({Key::Return});
  w->Open();
  loop.Advance(0.1);
  ASSERT_TRUE(w->IsEnabled());
  // The second round closes a window that is already enabled; it must stop accepting input within
  // the call, without a frame. Neither press of Return leaves a "submit" in the record.
  w->Close();
  EXPECT_FALSE(w->IsEnabled());
  Press({Key::Return});
  EXPECT_EQ(raised, (std::vector<std::string>{"W:open", "W:close", "W:open", "W:close"}));
}

TEST_F(WindowTest, FocusGoesToTheFirstElementUnhighlightedAndFollowsSelectElement) {
  auto* a = Element("A");
  auto* b = Element("B");
  auto* outside = Element("Outside");
  // The null entry is skipped. The first element becomes the focus, and just the others are told
  // that they are not highlighted.
  auto* w = MakeWindow("W", {a, nullptr, b});
  EXPECT_EQ(w->CurrentElement(), a);
  EXPECT_EQ(selects, (std::vector<std::string>{"B-"}));  // the new focus is not told

  selects.clear();
  w->SelectElement(b, true);
  EXPECT_EQ(w->CurrentElement(), b);
  EXPECT_EQ(selects, (std::vector<std::string>{"A-", "B+"}));

  selects.clear();
  // An element outside the list leaves the focus on b, but both listed elements are still told to
  // drop their highlight, and the outside one is told nothing.
  w->SelectElement(outside, true);
  EXPECT_EQ(w->CurrentElement(), b);
  EXPECT_EQ(selects, (std::vector<std::string>{"A-", "B-"}));
}

TEST_F(WindowTest, ReopenedWindowReselectsTheLastFocusThroughTheEventSystem) {
  auto* a = Element("A");
  auto* b = Element("B");
  auto* w = MakeWindow("W", {a, b});
  // The focus can be set while the window is closed; the event system receives it once the delay
  // after Open has passed.
  w->SelectElement(b, false);
  w->Open();
  loop.Advance(0.1);
  EXPECT_EQ(events->CurrentSelected(), b->Owner());
  w->Close();
  // Clears the selection by hand, so that finding b selected again proves that the window restored
  // it. Nothing is told to the elements for five frames; the sixth restores the selection, the
  // highlight and the input together.
  events->SetSelected(nullptr);
  selects.clear();
  w->Open();
  loop.RunFrames(5);
  EXPECT_TRUE(selects.empty());
  loop.RunFrames(1);
  EXPECT_EQ(events->CurrentSelected(), b->Owner());
  EXPECT_EQ(selects, (std::vector<std::string>{"A-", "B+"}));
  EXPECT_TRUE(w->IsEnabled());
}

TEST_F(WindowTest, FocusFollowsATapOnAnotherElementsButton) {
  // Each button is 200 wide, so the two cover x from 100 to 300 and from 500 to 700 and a tap
  // reaches just one of them.
  auto makeButton = [&](const std::string& name, float x) {
    auto* button = Widget<engine::ui::Button>(name, x, 300);
    auto* e = button->Owner()->AddComponent<ui_ButtonElement>();
    e->mButton = button;
    e->OnSelectEvent.AddListener([this, name] { raised.push_back(name + " selected"); });
    return e;
  };
  auto* first = makeButton("First", 100);
  auto* second = makeButton("Second", 500);
  auto* w = MakeWindow("W", {first, second});
  w->Open();
  loop.Advance(0.1);
  // Drops what opening raised, so the record shows just the effect of the taps.
  raised.clear();
  Tap(second);
  EXPECT_EQ(w->CurrentElement(), second);
  EXPECT_EQ(raised, (std::vector<std::string>{"Second selected"}));
  Tap(second);  // already the focus: nothing again
  EXPECT_EQ(raised.size(), 1u);
}

// Validation passes by default: of the three calls, the first and the last count and the one after
// OnValidateWindow(false) does not, which gives 2. The window is never opened, so neither Validate
// nor Back waits for the input delay.
TEST_F(WindowTest, ValidateIsGatedByOnValidateWindow) {
  auto* w = MakeWindow("W");
  int validated = 0, backs = 0;
  w->OnValidate.AddListener([&] { ++validated; });
  w->OnBack.AddListener([&] { ++backs; });
  w->Validate();
  w->OnValidateWindow(false);
  w->Validate();
  w->OnValidateWindow(true);
  w->Validate();
  w->Back();
  EXPECT_EQ(validated, 2);
  EXPECT_EQ(backs, 1);
}

class SimpleWindowTest : public WindowTest {
 protected:
  // Each processor is a separate object under root, and all write to one list, so the list shows
  // how their runs interleave.
  TimedProcessor* Processor(const std::string& name, double seconds) {
    auto* p = Box(name, root, 0, 0, 1, 1)->Owner()->AddComponent<TimedProcessor>();
    p->log = &steps;
    p->seconds = seconds;
    return p;
  }
  // Logs its own activation changes.
  engine::SceneObject* Toggled(const std::string& name) {
    // The box starts active; a test that wants it hidden beforehand has to deactivate it.
    engine::SceneObject* o = Box(name, root, 0, 0, 1, 1)->Owner();
    return o;
  }
  std::vector<std::string> steps;
};

TEST_F(SimpleWindowTest, CloseOnAPlainWindowHidesNothing) {
  engine::SceneObject* panel = Toggled("Panel");
  auto* w = MakeWindow<ui_Window>("W");
  w->Open();
  loop.Advance(0.1);
  w->Close();
  loop.Advance(0.5);
  EXPECT_TRUE(panel->ActiveSelf());
}

TEST_F(SimpleWindowTest, ProcessorsRunInOrderAroundTheObjectsAndEachIsAwaited) {
  engine::SceneObject* panel = Toggled("Panel");
  panel->SetActive(false);
  auto* w = MakeWindow<ui_SimpleWindow>("W");
  w->ObjectsToToggle = {panel};
  // The null entry is passed over, and the 0 second processor starts and ends in one step. The
  // panel must stay hidden until both are done, and OpenPost starts after it is shown.
  w->Open_PreProcessors = {Processor("OpenPre1", 0.1), nullptr, Processor("OpenPre2", 0)};
  w->Open_PostProcessors = {Processor("OpenPost", 0.1)};
  w->Hide_PreProcessors = {Processor("HidePre", 0.2)};
  w->Hide_PostProcessors = {Processor("HidePost", 0)};
  w->Open();
  EXPECT_EQ(steps, (std::vector<std::string>{"OpenPre1 start"}));
  EXPECT_FALSE(panel->ActiveSelf());
  loop.Advance(0.1);
  loop.RunFrames(1);  // the window resumes in the frame after the processor ended
  EXPECT_EQ(steps, (std::vector<std::string>{"OpenPre1 start", "OpenPre1 end", "OpenPre2 start", "OpenPre2 end",
                                             "OpenPost start"}));
  EXPECT_TRUE(panel->ActiveSelf());
  // 0.2 s leaves room for the 0.1 s post-processor and for the extra frame in which the window
  // resumes.
  loop.Advance(0.2);
  EXPECT_EQ(steps.back(), "OpenPost end");

  steps.clear();
  w->Close();
  // Input stops at once, even though the panel stays visible until the 0.2 s hide pre-processor
  // ends. After 0.15 s it is still shown, after 0.25 s it is hidden.
  EXPECT_FALSE(w->IsEnabled());
  loop.Advance(0.15);
  EXPECT_TRUE(panel->ActiveSelf());  // the hide pre-processor has not finished
  loop.Advance(0.1);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_EQ(steps, (std::vector<std::string>{"HidePre start", "HidePre end", "HidePost start", "HidePost end"}));
}

TEST_F(SimpleWindowTest, HideAtStartHidesAtCreationButTheWindowStaysDisabledUntilOpened) {
  engine::SceneObject* panel = Toggled("Panel");
  engine::Ref<ui_SimpleWindow> w;
  // The flag and the list are set inside the callback, after the component is added, and the panel
  // is already hidden when LoadScene returns, before a frame has run. The panel variable is
  // pointed at an object of the new scene.
  loop.LoadScene([&](engine::Loop&) {
    engine::ui::Canvas* c = engine::ui::CreateCanvas("Canvas2");
    panel = engine::ui::CreateUiObject("Panel", c->GetTransform())->Owner();
    w = engine::ui::CreateUiObject("W", c->GetTransform())->Owner()->AddComponent<ui_SimpleWindow>();
    w->HideAtStart = true;
    w->ObjectsToToggle = {panel};
  });
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_FALSE(w->IsEnabled());
  w->Open();
  // Without processors the panel appears within the call to Open, while input still has to wait
  // for its delay.
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_FALSE(w->IsEnabled());
}

TEST_F(SimpleWindowTest, CloseDuringASlowOpeningEndsHidden) {
  engine::SceneObject* panel = Toggled("Panel");
  panel->SetActive(false);
  auto* w = MakeWindow<ui_SimpleWindow>("W");
  w->ObjectsToToggle = {panel};
  w->Open_PreProcessors = {Processor("FadeIn", 0.3)};
  w->Open();
  // Closes 0.1 s into a 0.3 s processor. The long wait afterwards gives an opening that was still
  // alive the time to finish and show the panel.
  loop.Advance(0.1);
  w->Close();
  loop.Advance(1.0);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_FALSE(w->IsEnabled());
  EXPECT_EQ(steps, (std::vector<std::string>{"FadeIn start"}));  // its processor was stopped too
}

TEST_F(WindowTest, WindowSequencePushesItsWindowsThenAdvancesTheMenu) {
  auto* menu = Box("Menu", root, 0, 0, 1, 1)->Owner()->AddComponent<ui_DynamicMenu>();
  auto* start = MakeWindow("Start");
  auto* a = MakeWindow("A");
  auto* b = MakeWindow("B");
  menu->startingWindow = start;
  menu->Open();
  auto* sequence = Box("Sequence", root, 0, 0, 1, 1)->Owner()->AddComponent<ui_WindowSequence>();
  sequence->menu = menu;
  sequence->Execute();  // empty: only advances (past the last window: the menu closes)
  EXPECT_EQ(menu->CurrentWindow(), nullptr);
  EXPECT_EQ(menu->MenuWindows.size(), 1u);

  // Makes start current again after the menu closed; its entry was kept, so the history is still
  // [start].
  menu->SetCurrentWindow(start);
  raised.clear();
  sequence->windows = {a, b};
  // Appends both windows, giving [start, a, b], and then takes a single step. So a opens and b
  // stays ahead as the next entry.
  sequence->Execute();
  EXPECT_EQ(menu->CurrentWindow(), a);
  EXPECT_EQ(menu->MenuWindows.size(), 3u);
  EXPECT_EQ(raised, (std::vector<std::string>{"Start:close", "A:open"}));
}

// The footer as the group handler sees it: toggles made (non) interactable.
struct FakeFooter : engine::Component, IFooterSelection {
  ENGINE_COMPONENT(FakeFooter)
 public:
  // The test fills this list; the handler reaches the toggles just through the two interface
  // methods.
  std::vector<engine::Ref<engine::ui::Toggle>> toggles;
  void EnableSelection() override {
    for (auto& t : toggles) t->SetInteractable(true);
  }
  void DisableSelection() override {
    for (auto& t : toggles) t->SetInteractable(false);
  }
};

TEST_F(WindowTest, DisableThenEnableScrollFreezesAndReleasesPagesAndFooter) {
  // Three pages side by side in a page view.
  auto* view = Widget<engine::ui::PageSnap>("Pages", 0, 400, 1080, 1200);
  // The content is as wide as three pages, 3 times 1080 = 3240, and lies inside the view, which
  // spans y from 400 to 1600.
  auto* content = Box("Content", view->GetComponent<Transform>(), 0, 0, 3240, 1200);
  for (int i = 0; i < 3; ++i) Box("Page" + std::to_string(i), content, 1080.0f * i, 0, 1080, 1200);
  view->content = content;
  auto* footer = Box("Footer", root, 0, 0, 1080, 200)->Owner()->AddComponent<FakeFooter>();
  for (int i = 0; i < 3; ++i)
    footer->toggles.push_back(Widget<engine::ui::Toggle>("FooterToggle" + std::to_string(i), 360.0f * i, 0, 360, 200));
  auto* handler = Box("Group", root, 0, 0, 1, 1)->Owner()->AddComponent<ui_WindowGroupHandler>();
  handler->horizontalScrollSnap = view;
  handler->footer = footer;
  loop.RunFrames(1);
  ASSERT_EQ(ui_WindowGroupHandler::Instance(), handler);

  // Drags 700 units to the left at y 1000, inside the page view, and then waits 0.5 s so that the
  // view can settle before the page is read.
  auto swipeLeft = [&] { Swipe({900, 1000}, {200, 1000}); loop.Advance(0.5); };
  ui_WindowGroupHandler::Instance()->DisableScroll();
  swipeLeft();
  EXPECT_EQ(view->CurrentPage(), 0);
  // The third toggle spans x from 720 to 1080 below the page view, so the tap at (900, 100)
  // concerns the footer alone.
  Tap(footer->toggles[2].Get());
  EXPECT_FALSE(footer->toggles[2]->IsOn());

  ui_WindowGroupHandler::Instance()->EnableScroll();
  // The same gesture that did nothing while frozen now moves exactly one page, so the first result
  // came from DisableScroll and not from a swipe that was too short.
  swipeLeft();
  EXPECT_EQ(view->CurrentPage(), 1);
  for (auto& t : footer->toggles) EXPECT_TRUE(t->IsInteractable());
  Tap(footer->toggles[2].Get());
  EXPECT_TRUE(footer->toggles[2]->IsOn());
}

}  // namespace
