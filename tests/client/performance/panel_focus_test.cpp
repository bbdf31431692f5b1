// The page focus notices on the manual clock.
#include <gtest/gtest.h>

#include "client/performance/ui_panel_focus.h"
#include "engine/scene/loop.h"

namespace {

class PanelFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    focus = loop.CreateObject("PerformancePage")->AddComponent<ui_PanelFocus>();
    // Page 2 is this panel's own, so OnPanelFocus(2) means arriving and any other number means
    // being elsewhere.
    focus->pageId = 2;
    focus->onFocus.Connect([this] { ++focused; });
    focus->onUnfocus.Connect([this] { ++unfocused; });
    focus->onFocusDelayed.Connect([this] { ++delayed; });
  }
  engine::Loop loop;
  ui_PanelFocus* focus = nullptr;
  int focused = 0, unfocused = 0, delayed = 0;
};

TEST_F(PanelFocusTest, StayingOnThePageFiresTheDelayedNoticeOnce) {
  focus->OnPanelFocus(2);
  loop.Advance(0.9);
  EXPECT_EQ(delayed, 0);
  // The notice is due after 0.9 s and by 1.1 s of loop time.
  loop.Advance(0.2);
  EXPECT_EQ(delayed, 1);
  focus->OnPanelFocus(2);  // a second focus without leaving: no second notice
  loop.Advance(2);
  EXPECT_EQ(delayed, 1);
  // The immediate notice is not held to once: it came for both calls.
  EXPECT_EQ(focused, 2);
}

TEST_F(PanelFocusTest, LeavingBeforeTheDelayCancelsIt) {
  focus->OnPanelFocus(2);
  loop.Advance(0.5);
  focus->OnPanelFocus(1);
  EXPECT_EQ(unfocused, 1);
  loop.Advance(2);
  EXPECT_EQ(delayed, 0);
  focus->OnPanelFocus(3);  // not focused: no second unfocus
  EXPECT_EQ(unfocused, 1);
  focus->OnPanelFocus(2);
  // A cancelled wait does not block the next one: coming back starts a new wait, which fires
  // within 1.1 s.
  loop.Advance(1.1);
  EXPECT_EQ(delayed, 1);
}

}  // namespace
