// The home and performance selectors as a person meets them: each opens its list towards
// the larger free part of the screen, with its "open" mark, no taller than the room there,
// and a pick in either list reaches the panel (read on the wire through a recording proxy).
#include <gtest/gtest.h>

#include "client/performance/ui_panel_home.h"
#include "client/performance/ui_panel_performance.h"
#include "client/ui/dropdown_ex.h"
#include "client/ui/loading_spin_handler.h"
#include "engine/core/input.h"
#include "engine/testing/driver.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/transform.h"
#include "tests/e2e/performance/perf_harness.h"
#include "tests/e2e/performance/recording_proxy.h"

namespace {

using perfe2e::PerfHarness;
using perfe2e::RecordingProxy;
using Root::Modules::UI::DropdownEx;

class SelectorsE2E : public ::testing::Test {
 protected:
  // On a window of `width` x `height` pixels (the phone's reference screen by default).
  void Start(const std::string& user, bool performance, int width = 1080, int height = 1920) {
    savedSize = {engine::Input::ScreenWidth(), engine::Input::ScreenHeight()};
    engine::Input::SetScreenSize(width, height);
    proxy = std::make_unique<RecordingProxy>(perfe2e::SharedServer().Port());
    h = std::make_unique<PerfHarness>(PerfHarness::BaseUrlOnPort(proxy->Port()));
    ASSERT_TRUE(h->Login(user)) << user;
    h->BuildPages(performance);
    engine::testing::DriverOptions options;
    options.realTime = true;
    driver = std::make_unique<engine::testing::Driver>(h->Loop(), options);
    ASSERT_TRUE(h->RunUntil([] {
      auto* s = LoadingSpinHandler::Instance();
      return s && s->InstanceWaitingAmount() == 0;
    }, 15));
    h->RunFor(0.4);
  }
  void TearDown() override {
    driver.reset();
    h.reset();
    proxy.reset();
    engine::Input::SetScreenSize(savedSize.first, savedSize.second);
  }
  DropdownEx* Ex(const std::string& name) {
    engine::SceneObject* o = driver->Find(name);
    return o ? o->GetComponent<DropdownEx>() : nullptr;
  }
  // The copy on screen (the one a tap reaches).
  static engine::ui::Dropdown* Shown(DropdownEx* ex) {
    return ex->IsDownwardActive() ? ex->downwardDropdown.Get() : ex->upwardDropdown.Get();
  }
  static engine::ui::Rect RectOf(engine::SceneObject* o) {
    return o->GetComponent<engine::ui::Transform>()->WorldRect();
  }
  bool WaitForRankingRequest() {
    return driver->WaitUntil([&] { return !proxy->RequestsTo("/ranking/").empty(); }, 10);
  }

  std::pair<int, int> savedSize;
  std::unique_ptr<RecordingProxy> proxy;
  std::unique_ptr<PerfHarness> h;
  std::unique_ptr<engine::testing::Driver> driver;
};

// The home gauge choice, in the upper half of a phone: opens below with its mark, its list
// holds to the room below it, and a pick asks the rankings of the chosen gauge.
TEST_F(SelectorsE2E, TheHomeGaugeChoiceOpensBelowWithItsMarkAndPicksTheGauge) {
  Start("AGENT01", false);
  DropdownEx* ex = Ex("DropdownSelector");
  ASSERT_NE(ex, nullptr);
  engine::ui::Dropdown* down = ex->downwardDropdown.Get();
  ASSERT_GE(down->options.size(), 2u);
  ASSERT_TRUE(ex->IsDownwardActive());
  int opened = 0, closed = 0;
  ex->OnOpen.AddListener([&] { ++opened; });
  ex->OnClose.AddListener([&] { ++closed; });

  ASSERT_TRUE(driver->Tap("DropdownSelector")) << driver->LastError();
  ASSERT_TRUE(driver->WaitUntil([&] { return down->IsExpanded(); }, 2));
  driver->Frames(1);
  EXPECT_TRUE(ex->Open());
  EXPECT_EQ(opened, 1);
  ASSERT_NE(ex->openCheckMark.Get(), nullptr);
  EXPECT_TRUE(ex->openCheckMark->Enabled());
  const engine::ui::Rect list = RectOf(down->ListObject()), control = RectOf(down->Owner());
  EXPECT_LE(list.YMax(), control.y + 0.5f) << "the list opens below the control";
  const float room = list.YMax() / ex->CanvasHeight() * DropdownEx::ListRoom;
  EXPECT_LE(list.height, room + 0.5f);
  EXPECT_LE(list.height, 84.f * static_cast<float>(down->options.size()) + 0.5f);

  proxy->Clear();
  const std::string item = "Item 1: " + down->options[1].text;
  ASSERT_TRUE(driver->Tap(item)) << driver->LastError();
  ASSERT_TRUE(driver->WaitUntil([&] { return !down->IsExpanded(); }, 2));
  EXPECT_EQ(down->Value(), 1);
  EXPECT_EQ(ex->value(), 1);
  // The ranking lines ask for the chosen gauge.
  const std::string gauge = std::to_string(h->Home()->SelectedGauge());
  EXPECT_TRUE(driver->WaitUntil([&] {
    for (auto& r : proxy->RequestsTo("/ranking/"))
      if (r.Value("gauges") == gauge) return true;
    return false;
  }, 10)) << gauge;
  driver->Advance(DropdownEx::FadeOutDuration + 0.05);
  EXPECT_FALSE(ex->Open());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ex->openCheckMark->Enabled()) << "the mark fades out with the list";
}

// On a short desktop window (1080 x 1200) the performance page's selectors sit in the lower
// half: they open upwards, and a pick in the upward list is the panel's pick.
TEST_F(SelectorsE2E, OnAShortWindowThePerformanceSelectorsOpenAboveAndThePickIsSent) {
  Start("AGENT01", true, 1080, 1200);
  for (const char* name : {"EntityDropdown", "PeriodicityRankingDropdown", "DateDropdown", "JobsDropdown"}) {
    DropdownEx* ex = Ex(name);
    ASSERT_NE(ex, nullptr) << name;
    EXPECT_FALSE(ex->IsDownwardActive()) << name;
  }
  DropdownEx* ex = Ex("PeriodicityRankingDropdown");
  engine::ui::Dropdown* down = ex->downwardDropdown.Get();
  engine::ui::Dropdown* up = ex->upwardDropdown.Get();
  ASSERT_NE(up, nullptr);
  int index = -1;
  for (size_t i = 0; i < down->options.size(); ++i)
    if (down->options[i].text == "Jour") index = static_cast<int>(i);
  ASSERT_GE(index, 0);
  ASSERT_NE(down->Value(), index);

  ASSERT_TRUE(driver->Tap("PeriodicityRankingDropdown")) << driver->LastError();
  ASSERT_TRUE(driver->WaitUntil([&] { return up->IsExpanded(); }, 2));
  EXPECT_FALSE(down->IsExpanded());
  driver->Frames(1);
  EXPECT_TRUE(ex->Open());
  EXPECT_TRUE(ex->openCheckMark->Enabled());
  const engine::ui::Rect list = RectOf(up->ListObject()), control = RectOf(up->Owner());
  EXPECT_GE(list.y, control.YMax() - 0.5f) << "the list opens above the control";
  EXPECT_LE(list.YMax(), ex->CanvasHeight() + 0.5f) << "and stays on the screen";

  proxy->Clear();
  ASSERT_TRUE(driver->Tap("Item " + std::to_string(index) + ": Jour")) << driver->LastError();
  ASSERT_TRUE(driver->WaitUntil([&] { return !up->IsExpanded(); }, 2));
  EXPECT_EQ(down->Value(), index) << "the panel reads the downward control";
  EXPECT_EQ(up->captionText->GetText(), "Jour");
  ASSERT_TRUE(WaitForRankingRequest());
  driver->Frames(2);
  EXPECT_FALSE(ex->Open());
}

}  // namespace
