/*
 * Drives the menu classes with small windows that write their open and close events into one
 * shared log, then compares that log, the current window and the windows' panels with the expected
 * result. The fixture helpers build windows and menus under the canvas root, and a second fixture
 * adds tab buttons with animator states. Time moves only when a test runs the loop, so a check
 * made directly after a call sees what that call did synchronously. Several tests clear the log
 * after opening, so that it holds just the events of the step under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/ui_dynamic_menu.h"
#include "client/ui/ui_dynamic_tab_menu.h"
#include "client/ui/ui_menu.h"
#include "client/ui/ui_simple_menu.h"
#include "client/ui/ui_simple_window.h"
#include "client/ui/ui_tab_menu.h"
#include "engine/core/log.h"
#include "engine/ui/animator.h"
#include "engine/ui/text.h"
#include "uifw_test_support.h"

namespace {

using namespace Root::Modules::UI;
using engine::ui::Transform;
using uifw_test::UiFrameworkTest;

class MenuTest : public UiFrameworkTest {
 protected:
  // The panel is created before anything else under the window, which makes it child 0, the place
  // where Shown looks. The listeners copy the name but reach the log through the fixture, which
  // outlives the scene because TearDown unloads it.
  ui_SimpleWindow* MakeWindow(const std::string& name) {
    auto* o = Box(name, root, 0, 0, 1080, 1920)->Owner();
    auto* panel = Box(name + "Panel", o->GetComponent<Transform>(), 0, 0, 10, 10)->Owner();
    // Starting inactive means that an active panel later can only come from the window opening.
    panel->SetActive(false);
    auto* w = o->AddComponent<ui_SimpleWindow>();
    w->ObjectsToToggle = {panel};
    w->OnOpen.AddListener([this, name] { log.push_back(name + " open"); });
    w->OnClose.AddListener([this, name] { log.push_back(name + " close"); });
    return w;
  }
  // The order of the list is the order in which Next and Previous step, and its positions are the
  // indices for OpenWindow. The menu is not opened here; a test does that itself or sets
  // Auto_OpenMenu.
  template <class M = ui_SimpleMenu>
  M* MakeMenu(const std::string& name, std::vector<ui_Window*> windows) {
    auto* m = Box(name, root, 0, 0, 1, 1)->Owner()->AddComponent<M>();
    for (auto* w : windows) m->MenuWindows.push_back(w);
    return m;
  }
  // Reads the panel's own flag and not the state of its parents, so it tells what the window did
  // to the panel.
  static bool Shown(ui_Window* w) { return w->Owner()->Child(0)->ActiveSelf(); }
  std::vector<std::string> log;
};

TEST_F(MenuTest, TheStartMenuOpensItselfAndStepsOneOrTwoWindowsInOneCallback) {
  ui_SimpleWindow *autoLogin = nullptr, *login = nullptr, *main = nullptr;
  ui_SimpleMenu* menu = nullptr;
  loop.LoadScene([&](engine::Loop&) {
    // canvas and root are reassigned so that the helpers, which build under root, put their
    // objects into the scene being loaded and not under the canvas from SetUp.
    canvas = engine::ui::CreateCanvas("Canvas");
    root = canvas->GetTransform();
    autoLogin = MakeWindow("AutoLogin");
    login = MakeWindow("Login");
    main = MakeWindow("Main");
    menu = MakeMenu("StartMenu", {autoLogin, login, main});
    // Nothing opens while the scene loads: the log is still empty after LoadScene, and the first
    // frame opens window 0.
    menu->Auto_OpenMenu = true;
  });
  EXPECT_TRUE(log.empty());
  loop.RunFrames(1);  // before the first frame
  EXPECT_EQ(menu->CurrentWindow(), autoLogin);
  EXPECT_TRUE(Shown(autoLogin));

  log.clear();
  // Both steps happen without a frame between them: index 0 to 1, then 1 to 2. The login window is
  // therefore opened and closed in full before its input delay has even begun to run down.
  menu->Next();
  menu->Next();  // a successful automatic login passes the login window
  EXPECT_EQ(log, (std::vector<std::string>{"AutoLogin close", "Login open", "Login close", "Main open"}));
  EXPECT_EQ(menu->CurrentWindow(), main);
  loop.Advance(0.3);
  EXPECT_TRUE(main->IsEnabled());
  EXPECT_FALSE(login->IsEnabled());  // passed within its 0.1 s: it never reacts to input
  EXPECT_FALSE(Shown(login));
  EXPECT_FALSE(Shown(autoLogin));
  EXPECT_TRUE(Shown(main));
}

// Stepping past the end first closes the current window and then closes the menu, which closes its
// whole list in order. That is why B reports its close twice, with A in between.
TEST_F(MenuTest, NextPastTheLastWindowClosesTheMenuOrHandsOverToTheNextMenu) {
  auto* a = MakeWindow("A");
  auto* b = MakeWindow("B");
  auto* menu = MakeMenu("Menu", {a, b});
  menu->Open();
  menu->Next();
  log.clear();
  menu->Next();
  EXPECT_EQ(menu->CurrentWindow(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"B close", "A close", "B close"}));
  EXPECT_FALSE(Shown(a) || Shown(b));

  auto* c = MakeWindow("C");
  auto* following = MakeMenu("Following", {c});
  menu->nextMenu = following;
  // Puts the closed menu back on B, its last window, so that the next step runs past the end
  // again, this time with a following menu set.
  menu->OpenWindow(1);
  log.clear();
  menu->Next();
  EXPECT_EQ(following->CurrentWindow(), c);
  EXPECT_TRUE(Shown(c));
  // The next menu opens after B is left but before the old menu closes its list, so "C open"
  // stands between the two closes of B.
  EXPECT_EQ(log, (std::vector<std::string>{"B close", "C open", "A close", "B close"}));
}

TEST_F(MenuTest, AnEmptyMenuOpensItsNextMenuAndPreviousBeforeTheFirstOpensThePreviousOne) {
  auto* a = MakeWindow("A");
  auto* b = MakeWindow("B");
  auto* other = MakeMenu("Other", {b});
  auto* empty = MakeMenu("Empty", {});
  empty->nextMenu = other;
  empty->Open();
  EXPECT_EQ(other->CurrentWindow(), b);

  auto* menu = MakeMenu("Menu", {a});
  menu->previousMenu = other;
  menu->Open();
  // Drops the events of both openings. The "B open" expected below is thus a second one: the
  // previous menu was already open on B and still opens it again.
  log.clear();
  menu->Previous();
  EXPECT_EQ(menu->CurrentWindow(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A close", "B open", "A close"}));
}

// In the base class, Open, Next and Previous change which window is current without opening or
// closing it, so the log stays empty throughout.
TEST_F(MenuTest, TheBaseMenuMovesOnlyItsCurrentWindow) {
  auto* a = MakeWindow("A");
  auto* b = MakeWindow("B");
  auto* menu = MakeMenu<ui_Menu>("Menu", {a, b});
  menu->Open();
  menu->Next();
  EXPECT_EQ(menu->CurrentWindow(), b);
  menu->Previous();
  EXPECT_EQ(menu->CurrentWindow(), a);
  EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, OpenWindowOutsideTheListIsLoggedAndChangesNothing) {
  auto* a = MakeWindow("A");
  auto* menu = MakeMenu("Menu", {a});
  menu->Open();
  log.clear();
  // One window means that 0 is the sole valid index. The capture starts just before the bad call
  // and expects exactly one error that names the index.
  engine::LogCapture capture;
  menu->OpenWindow(3);
  EXPECT_EQ(menu->CurrentWindow(), a);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(capture.CountContaining(engine::LogLevel::Error, "index 3"), 1);
}

class TabMenuTest : public MenuTest {
 protected:
  // The image and the animator are added before the tab element, and the state names must match
  // the ones it plays. All tabs made here share one rectangle, so they suit tests that call the
  // menu directly instead of tapping.
  ui_TabButtonElement* Tab(const std::string& name, Transform* parent = nullptr) {
    engine::SceneObject* o = Box(name, parent, 0, 1800, 200, 100)->Owner();
    o->AddComponent<engine::ui::Image>();
    auto* animator = o->AddComponent<engine::ui::Animator>();
    animator->AddState("Normal");
    animator->AddState("Highlighted");
    return o->AddComponent<ui_TabButtonElement>();
  }
};

TEST_F(TabMenuTest, OpenTabHighlightsOnlyTheMatchingTab) {
  auto* menu = MakeMenu<ui_TabMenu>("Tabs", {MakeWindow("A"), MakeWindow("B"), MakeWindow("C")});
  std::vector<ui_TabButtonElement*> tabs = {Tab("T0"), Tab("T1"), Tab("T2")};
  for (auto* t : tabs) menu->tabButtons.push_back(t);
  loop.RunFrames(1);
  // Two tabs are highlighted by hand first, so OpenTab(2) has to clear both and not just a single
  // previous one.
  tabs[0]->Highlight();
  tabs[1]->Highlight();
  menu->OpenTab(2);
  EXPECT_EQ(menu->CurrentWindow(), menu->MenuWindows[2].Get());
  std::vector<std::string> states;
  // Joins the animator state and the flag into one string, "Highlighted*" when both are set, so a
  // mismatch between them fails the comparison.
  for (auto* t : tabs) states.push_back(t->animator->CurrentState() + (t->isHighlighted ? "*" : ""));
  EXPECT_EQ(states, (std::vector<std::string>{"Normal", "Normal", "Highlighted*"}));
  // A tab shown again re-applies its state.
  tabs[2]->Owner()->SetActive(false);
  // Makes the animator disagree with the flag while the tab is inactive; the return to
  // "Highlighted" can then only come from the reactivation.
  tabs[2]->animator->Play("Normal");
  tabs[2]->Owner()->SetActive(true);
  EXPECT_EQ(tabs[2]->animator->CurrentState(), "Highlighted");
}

// MenuWindows is the history here, and Previous drops its last entry, which need not be the window
// being left. With [start, a, b] and a current, Previous goes to start and leaves [start, a].
TEST_F(MenuTest, DynamicMenuHistory) {
  auto* start = MakeWindow("Start");
  auto* a = MakeWindow("A");
  auto* b = MakeWindow("B");
  auto* menu = MakeMenu<ui_DynamicMenu>("History", {});
  menu->startingWindow = start;
  menu->Open();
  menu->OpenWindow(a);  // current was the last entry: a opens
  EXPECT_EQ(menu->CurrentWindow(), a);
  menu->Previous();  // back to start; a is forgotten
  EXPECT_EQ(menu->CurrentWindow(), start);
  ASSERT_EQ(menu->MenuWindows.size(), 1u);

  menu->OpenWindow(a);
  menu->AddWindow(b);
  menu->Previous();
  EXPECT_EQ(menu->CurrentWindow(), start);
  EXPECT_EQ(menu->MenuWindows.size(), 2u);  // the last entry (b) was dropped, a remains ahead
  menu->OpenWindow(b);  // steps to the entry after start: a, not b
  EXPECT_EQ(menu->CurrentWindow(), a);
  menu->Previous();
  // Cuts the entries after start, so start is the last one again and OpenWindow(b) really opens b.
  menu->RemoveForwardNavigationHistory();
  menu->OpenWindow(b);
  EXPECT_EQ(menu->CurrentWindow(), b);
  // Keeps just the current window, so the history shrinks to [b].
  menu->ResetNavigationHistory();
  ASSERT_EQ(menu->MenuWindows.size(), 1u);
  EXPECT_EQ(menu->MenuWindows[0].Get(), b);

  // A history of one: Previous steps to none, closes the menu and keeps the entry.
  log.clear();
  menu->Previous();
  EXPECT_EQ(menu->CurrentWindow(), nullptr);
  EXPECT_EQ(menu->MenuWindows.size(), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"B close", "B close"}));
}

TEST_F(TabMenuTest, DynamicTabsAreCreatedFromTemplatesOpenedByClickAndRemoved) {
  auto* menu = Box("DynTabs", root, 0, 0, 1, 1)->Owner()->AddComponent<ui_DynamicTabMenu>();
  menu->tabParent = Box("TabBar", root, 0, 1800, 1080, 100);
  menu->windowParent = Box("Windows", root, 0, 0, 1080, 1700);
  // A template pairs a name with a function that builds the object under the given parent. The tab
  // needs a Text below it, because AddTab writes the title there.
  menu->tabButtonTemplate = {"TabButton", [this](engine::SceneObject* parent) {
                               Transform* t = engine::ui::CreateUiObject("TabButton", parent);
                               t->SetAnchors({0, 0}, {0, 0});
                               t->SetPivot({0, 0});
                               t->SetAnchoredPosition({0, 0});
                               t->SetSizeDelta({200, 100});
                               t->Owner()->AddComponent<engine::ui::Image>();
                               auto* animator = t->Owner()->AddComponent<engine::ui::Animator>();
                               animator->AddState("Normal");
                               animator->AddState("Highlighted");
                               t->Owner()->AddComponent<ui_TabButtonElement>();
                               Box("Label", t, 0, 0, 200, 100)->Owner()->AddComponent<engine::ui::Text>();
                               return t->Owner();
                             }};
  menu->tabWindowTemplate = {"TabWindow", [](engine::SceneObject* parent) {
                               auto* o = engine::ui::CreateUiObject("TabWindow", parent)->Owner();
                               engine::ui::CreateUiObject("Body", o);
                               o->AddComponent<ui_Window>();
                               return o;
                             }};
  auto* content = Box("Ranking", root, 500, 500, 100, 100);
  menu->AddTab("Jour", content->Owner());
  menu->AddTab("Mois", Box("Other", root, 0, 0, 10, 10)->Owner());
  ASSERT_EQ(menu->TabButtons().size(), 2u);
  ASSERT_EQ(menu->MenuWindows.size(), 2u);
  EXPECT_EQ(content->Owner()->Parent()->Name(), "Body");
  EXPECT_EQ(content->AnchoredPosition(), (engine::ui::Vector2{500, 500}));  // local values kept
  EXPECT_EQ(menu->TabButtons()[1]->Owner()->GetComponentInChildren<engine::ui::Text>()->GetText(), "Mois");

  // Lay the tabs side by side and tap the second one.
  menu->TabButtons()[1]->GetComponent<Transform>()->SetAnchoredPosition({300, 0});
  loop.RunFrames(1);
  // The tap hits the centre of the second tab, (400, 1850) in canvas units. The first tab spans x
  // from 0 to 200, so without the move both would lie under the same point.
  Tap(menu->TabButtons()[1].Get());
  EXPECT_EQ(menu->CurrentWindow(), menu->MenuWindows[1].Get());
  EXPECT_TRUE(menu->TabButtons()[1]->isHighlighted);
  EXPECT_FALSE(menu->TabButtons()[0]->isHighlighted);

  menu->RemoveAllTab();
  EXPECT_TRUE(menu->TabButtons().empty());
  EXPECT_TRUE(menu->MenuWindows.empty());
  EXPECT_EQ(menu->tabParent->Owner()->ChildCount(), 0u);  // at once
  EXPECT_EQ(menu->windowParent->Owner()->ChildCount(), 2u);  // at the end of the frame
  loop.RunFrames(1);
  EXPECT_EQ(menu->windowParent->Owner()->ChildCount(), 0u);

  // A tab may have no content; its window is still created and opens by a tap.
  menu->AddTab("Semaine", nullptr);
  loop.RunFrames(1);
  Tap(menu->TabButtons()[0].Get());
  EXPECT_EQ(menu->CurrentWindow(), menu->MenuWindows[0].Get());  // index 0 again
}

}  // namespace
