// The driver against the real event system: finding by name path, taps through the
// raycast, typing, keys, swipes, time and waits, reading labels, visibility, screenshots.
#include <atomic>
#include <filesystem>
#include <thread>

#include "driver_fixture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace engine::testing::tests {
namespace {

using DriverFind = DriverFixture;

// Both boxes named Item answer to the same bare name, so the result shows which search order is
// used. A longer path narrows the choice to an object with the right ancestors.
TEST_F(DriverFind, FirstActiveObjectInCreationOrderNotDepthFirst) {
  auto* first = Box("First", Root(), 0, 0, 10, 10)->Owner();
  auto* second = Box("Second", Root(), 0, 0, 10, 10)->Owner();
  // Created before its namesake under First, though depth-first meets First's child first.
  auto* early = Box("Item", second, 0, 0, 10, 10)->Owner();
  auto* late = Box("Item", first, 0, 0, 10, 10)->Owner();
  EXPECT_EQ(driver.Find("Item"), early);
  EXPECT_EQ(driver.Find("First/Item"), late);
  EXPECT_EQ(driver.Find("Canvas/Second/Item"), early);

  // With the older one inactive, the search goes on to the next match instead of giving up.
  early->SetActive(false);
  EXPECT_EQ(driver.Find("Item"), late);
  second->SetActive(true);
  loop.Destroy(late);  // marked: no longer found, though it lives until the end of the frame
  // One Item is inactive and the other is marked for destruction, so nothing is left to find.
  EXPECT_EQ(driver.Find("Item"), nullptr);
}

TEST_F(DriverFind, PathsMatchWholeNames) {
  Box("ButtonOK", Box("Panel", Root(), 0, 0, 10, 10)->Owner(), 0, 0, 5, 5);
  EXPECT_NE(driver.Find("Panel/ButtonOK"), nullptr);
  // A plain comparison of text endings would accept this one, because "Panel/ButtonOK" ends with
  // it. Each part between slashes has to equal a whole name.
  EXPECT_EQ(driver.Find("anel/ButtonOK"), nullptr);
  EXPECT_EQ(driver.Find("ButtonO"), nullptr);
  EXPECT_EQ(driver.Find("Other/ButtonOK"), nullptr);
  EXPECT_EQ(driver.Find(""), nullptr);
}

using DriverTap = DriverFixture;

TEST_F(DriverTap, TapGoesThroughTheRaycastToWhateverIsOnTop) {
  // The box spans 100 to 300 by 100 to 200 canvas units, so the tap goes to its centre at (200,
  // 150).
  auto* button = Box("Button", Root(), 100, 100, 200, 100)->Owner()->AddComponent<ClickCounter>();
  ASSERT_TRUE(driver.Tap("Button")) << driver.LastError();
  EXPECT_EQ(button->clicks, 1);

  // A popup drawn later covers the button: the tap lands on the popup.
  auto* popup = Box("Popup", Root(), 0, 0, 1080, 1920)->Owner()->AddComponent<ClickCounter>();
  // Tap still returns true: it reports that the tap was made at the object's position, not that
  // the object received it. The click counts tell who did.
  ASSERT_TRUE(driver.Tap("Button")) << driver.LastError();
  EXPECT_EQ(button->clicks, 1);
  EXPECT_EQ(popup->clicks, 1);

  // A popup that lets raycasts through (CanvasGroup) no longer covers it.
  popup->Owner()->AddComponent<ui::CanvasGroup>()->blocksRaycasts = false;
  // With blocksRaycasts off, the popup is still drawn on top but the raycast passes through it to
  // the button.
  ASSERT_TRUE(driver.Tap("Button"));
  EXPECT_EQ(button->clicks, 2);
}

TEST_F(DriverTap, TapAimsAtTheCentreInWindowPixels) {
  Box("Target", Root(), 200, 400, 100, 60);
  auto px = driver.ScreenPointOf("Target");
  ASSERT_TRUE(px);
  // Canvas scale 0.5: centre (250, 430) canvas units -> (125, 215) pixels.
  EXPECT_FLOAT_EQ(px->x, 125);
  EXPECT_FLOAT_EQ(px->y, 215);
}

TEST_F(DriverTap, MissingOrUntappableTargetsFailWithAReason) {
  EXPECT_FALSE(driver.Tap("Nothing"));
  EXPECT_NE(driver.LastError().find("no active object \"Nothing\""), std::string::npos);
  // Made straight by the loop, this object exists and is active but has no place on the canvas, so
  // there is no point to tap.
  loop.CreateObject("Plain");
  EXPECT_FALSE(driver.Tap("Plain"));
  EXPECT_NE(driver.LastError().find("no ui Transform"), std::string::npos);
  // Its centre is at x = 5025 canvas units, or 2512.5 pixels at scale 0.5, far beyond the 540
  // pixel window.
  Box("Away", Root(), 5000, 100, 50, 50);
  EXPECT_FALSE(driver.Tap("Away"));
  EXPECT_NE(driver.LastError().find("off screen"), std::string::npos);
}

TEST_F(DriverTap, TypeSelectsTheFieldThenTypes) {
  auto* sink = Box("Field", Root(), 0, 0, 300, 80)->Owner()->AddComponent<KeyboardSink>();
  // The sink is not selected beforehand, so Type has to select it first; the text would have no
  // receiver otherwise.
  ASSERT_TRUE(driver.Type("Field", "AGENT01"));
  EXPECT_TRUE(sink->selected);
  EXPECT_EQ(sink->text, "AGENT01");
  driver.PressKey(Key::Backspace);
  // Exactly one key: the sink records presses and not releases, and the typed text arrived as text
  // without adding keys of its own.
  EXPECT_EQ(sink->keys, std::vector<Key>{Key::Backspace});
}

TEST_F(DriverTap, TypeIntoARealInputFieldAndReadItBack) {
  auto* box = Box("InputUsername", Root(), 100, 100, 600, 100)->Owner();
  auto* field = box->AddComponent<ui::InputField>();
  // The label is a child of the field. TextOf is later given the field's name and still returns
  // what was typed.
  field->textComponent = ui::CreateUiObject("Text", box)->Owner()->AddComponent<ui::Text>();
  std::vector<std::string> changes;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  ASSERT_TRUE(driver.Type("InputUsername", "AB"));
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(driver.TextOf("InputUsername"), "AB");
  EXPECT_EQ(changes, (std::vector<std::string>{"A", "AB"}));  // one character at a time
  driver.PressKey(Key::Backspace);
  EXPECT_EQ(driver.TextOf("InputUsername"), "A");
}

TEST_F(DriverTap, PressKeyIsDownForOneFrameThenUp) {
  auto* watcher = loop.CreateObject("Watcher")->AddComponent<EscapeWatcher>();
  // The watcher gets a frame of its own before the key is pressed, so it is already running when
  // the press comes.
  loop.RunFrames(1);
  driver.PressKey(Key::Escape);
  // The extra frames would raise the counts if the key stayed down or its press were seen twice.
  loop.RunFrames(3);
  EXPECT_EQ(watcher->downs, 1);
  EXPECT_EQ(watcher->ups, 1);
  EXPECT_FALSE(Input::GetKey(Key::Escape));
}

struct SwipeCase {
  SwipeDirection direction;
  float dx, dy;  // expected total drag in pixels
};
// Adds the parameter to the fixture as a mixin, so the class also serves the plain TEST_F below.
// That test has no parameter and must not call GetParam.
class DriverSwipe : public DriverFixture, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(DriverSwipe, DragsFortyPercentOfTheObjectAlongTheDirection) {
  // The page measures 500 by 750 pixels at scale 0.5, so it fits inside the 540 by 960 window.
  auto* rec = Box("Pages", Root(), 0, 0, 1000, 1500)->Owner()->AddComponent<DragRecorder>();
  ASSERT_TRUE(driver.Swipe("Pages", GetParam().direction));
  EXPECT_EQ(rec->begins, 1);
  EXPECT_EQ(rec->ends, 1);
  // 40% of 1000 x 1500 canvas units at scale 0.5; the drag starts once past the threshold,
  // so the first move's delta is counted from the press as well.
  EXPECT_NEAR(rec->total.x, GetParam().dx, 1);
  EXPECT_NEAR(rec->total.y, GetParam().dy, 1);
}
// Worked out from the box: 0.4 * 1000 * 0.5 = 200 pixels sideways and 0.4 * 1500 * 0.5 = 300
// pixels vertically. Up is positive because y grows upwards.
INSTANTIATE_TEST_SUITE_P(Directions, DriverSwipe,
                         ::testing::Values(SwipeCase{SwipeDirection::Left, -200, 0}, SwipeCase{SwipeDirection::Right, 200, 0},
                                           SwipeCase{SwipeDirection::Up, 0, 300}, SwipeCase{SwipeDirection::Down, 0, -300}));

TEST_F(DriverSwipe, SwipeCancelsTheClick) {
  // ClickCounter has no drag handler, so the click must be dropped even though the pressed object
  // takes no drag itself.
  auto* button = Box("Button", Root(), 0, 0, 1000, 1000)->Owner()->AddComponent<ClickCounter>();
  ASSERT_TRUE(driver.Swipe("Button", SwipeDirection::Left));
  EXPECT_EQ(button->clicks, 0);
}

using DriverTime = DriverFixture;

TEST_F(DriverTime, AdvanceAndFramesUseTheFixedStep) {
  double t0 = loop.TimeNow();
  int64_t f0 = loop.FrameCount();
  // Half a second at 60 steps per second is 30 frames, which is where the 30 in the frame count
  // below comes from.
  driver.Advance(0.5);
  EXPECT_NEAR(loop.TimeNow() - t0, 0.5, 1e-9);
  driver.Frames(3);
  EXPECT_EQ(loop.FrameCount() - f0, 30 + 3);
}

TEST_F(DriverTime, WaitUntilStopsWhenTheConditionHoldsOrAtTheLimit) {
  double t0 = loop.TimeNow();
  EXPECT_TRUE(driver.WaitUntil([&] { return loop.TimeNow() - t0 >= 1.0; }, 5));
  // The condition is looked at between frames, so the wait may run past the exact moment by up to
  // one step of 1/60 second. The limit gets the same allowance.
  EXPECT_NEAR(loop.TimeNow() - t0, 1.0, 1.0 / 60 + 1e-9);

  double t1 = loop.TimeNow();
  EXPECT_FALSE(driver.WaitUntil([] { return false; }, 2));
  EXPECT_NEAR(loop.TimeNow() - t1, 2.0, 1.0 / 60 + 1e-9);

  // The condition is tested before the first frame, so a wait that is already satisfied costs no
  // time.
  int64_t f = loop.FrameCount();
  EXPECT_TRUE(driver.WaitUntil([] { return true; }, 2));
  EXPECT_EQ(loop.FrameCount(), f);  // already true: no frame runs
}

TEST_F(DriverTime, RealTimeWaitLetsOtherThreadsFinish) {
  // Atomic because the worker thread writes it while this thread polls it from the condition.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    done = true;
  });
  // On the manual clock 60 ms of wall time would be many frames but only "0.05 s"; in
  // real-time mode the limit is wall-clock seconds.
  EXPECT_TRUE(driver.WaitUntil([&] { return done.load(); }, 5, true));
  // A thread must be joined before it is destroyed, or the program terminates. The check above is
  // an EXPECT, so this line is reached even when the wait fails.
  worker.join();
}

// A component whose every frame takes 30 ms of wall clock: a loaded machine.
class SlowFrames : public Component {
  ENGINE_COMPONENT(SlowFrames)
 protected:
  // At 30 ms a frame takes nearly two steps of 1/60 second (16.7 ms), so a clock that followed the
  // wall would fall out of step with the gesture.
  void OnFrame() override { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }
};

TEST_F(DriverTime, RealTimeGesturesKeepTheirSpeedOnASlowMachine) {
  Box("Pages", Root(), 0, 0, 1000, 1500)->Owner()->AddComponent<DragRecorder>();
  // Created after Pages, so it lies on top where the two overlap, and the later tap at its centre
  // reaches it.
  auto* button = Box("Button", Root(), 0, 0, 200, 100)->Owner()->AddComponent<ClickCounter>();
  loop.CreateObject("Slow")->AddComponent<SlowFrames>();
  driver.SetRealTime(true);
  // One frame runs in the new mode before t0 is read, so the measured span holds the gesture
  // alone.
  driver.Frames(1);
  double t0 = loop.TimeNow();
  // The ten frames sleep for at least 300 ms of real time, yet the loop's clock must move by only
  // 10/60, about 167 ms.
  ASSERT_TRUE(driver.Swipe("Pages", SwipeDirection::Left, 0.4f, 8));
  // Down, 8 moves, Up: ten frames one step apart, however long each took.
  EXPECT_NEAR(loop.TimeNow() - t0, 10.0 / 60, 1e-9);
  t0 = loop.TimeNow();
  // A tap takes two frames, one with the pointer down and one with it up, hence 2/60.
  ASSERT_TRUE(driver.Tap("Button"));
  EXPECT_NEAR(loop.TimeNow() - t0, 2.0 / 60, 1e-9);
  EXPECT_EQ(button->clicks, 1);
}

using DriverRead = DriverFixture;

TEST_F(DriverRead, TextOfReadsTheLabelWithoutTags) {
  auto* button = Box("Button", Root(), 0, 0, 300, 100)->Owner();
  auto* label = ui::CreateUiObject("Label", button)->Owner()->AddComponent<ui::Text>();
  // Covers paired tags, a sprite tag with no text of its own, and a lone "<" that must stay.
  // Removing the sprite leaves the spaces on both sides of it, so the expected text has two in a
  // row.
  label->SetText("<b>Bonjour</b> <color=#FF0000>monde</color> <sprite=3> a < b");
  EXPECT_EQ(driver.TextOf("Button"), "Bonjour monde  a < b");
  EXPECT_EQ(driver.TextOf("Button/Label"), "Bonjour monde  a < b");
  EXPECT_FALSE(driver.TextOf("Canvas/Nothing"));
  Box("Empty", Root(), 0, 0, 1, 1);
  // The object exists but has no label, and that gives no value rather than an empty string, just
  // as for a missing object.
  EXPECT_FALSE(driver.TextOf("Empty"));
}

TEST_F(DriverRead, VisibilityFollowsActivityCanvasAndGroupAlpha) {
  auto* panel = Box("Panel", Root(), 0, 0, 100, 100)->Owner();
  Box("Inner", panel, 0, 0, 10, 10);
  EXPECT_TRUE(driver.IsVisible("Inner"));
  // The group sits on the parent, so the checks on Inner show that a group's alpha reaches its
  // descendants.
  auto* group = panel->AddComponent<ui::CanvasGroup>();
  group->alpha = 0;
  EXPECT_FALSE(driver.IsVisible("Inner"));
  // Half transparent still counts as visible; it is alpha 0 that hides.
  group->alpha = 0.5f;
  EXPECT_TRUE(driver.IsVisible("Inner"));
  canvas->SetEnabled(false);
  EXPECT_FALSE(driver.IsVisible("Inner"));
  // Switched back on so that the last check depends on the panel's activity alone.
  canvas->SetEnabled(true);
  panel->SetActive(false);
  EXPECT_FALSE(driver.IsVisible("Inner"));
}

TEST_F(DriverRead, ScreenshotNeedsARendererAndWritesAPng) {
  // Without a capture function there is no picture to save, and the call fails with a reason.
  EXPECT_FALSE(driver.Screenshot("nothing"));
  EXPECT_NE(driver.LastError().find("no renderer"), std::string::npos);

  // The process id keeps two test runs on the same machine from sharing a folder. The folder is
  // not created here, so saving the screenshot has to do that.
  auto dir = std::filesystem::temp_directory_path() / ("driver-shot-" + std::to_string(::getpid()));
  driver.SetScreenshotDir(dir.string());
  // Stands in for a renderer with a one-colour image of 4 by 2 pixels, so the path from capture to
  // PNG file runs without graphics.
  driver.SetCapture([](std::string*) { return std::optional<media::Image>(media::Image(4, 2, {10, 20, 30, 255})); });
  ASSERT_TRUE(driver.Screenshot("home")) << driver.LastError();
  EXPECT_TRUE(std::filesystem::exists(dir / "home.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::testing::tests
