// The gallery scene: its screenshot against the stored reference (offscreen, with a
// tolerance), and its widgets driven the way a person would.
#include "palmares_source_dir.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/input.h"
#include "engine/media/image_decode.h"
#include "engine/platform/host.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/scene/loop.h"
#include "engine/testing/driver.h"
#include "engine/testing/gallery.h"
#include "engine/testing/gallery_list_item.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/item_culling.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/draw.h"
#include "engine/ui/text.h"
#include "engine/ui/transform.h"

namespace engine::testing {
namespace {

// Points into the source tree and not the build folder, so a rewritten reference shows up as a
// changed source file.
const std::string kReference = std::string(PALMARES_SOURCE_DIR) + "/tests/engine/testing/data/gallery.png";

// Gives false for a missing object and for one without the component, as well as for a hidden
// item. A false result alone could thus come from a wrong name; the culling test sees each name
// both shown and hidden.
bool ItemShown(Driver& d, const std::string& name) {
  auto* o = d.Find(name);
  auto* item = o ? o->GetComponent<gallery::GalleryListItem>() : nullptr;
  return item && item->Shown();
}

TEST(GalleryScreenshot, MatchesTheStoredReference) {
  Loop loop;
  std::string error;
  auto host = platform::Host::Open(loop, {.mode = platform::HostMode::Offscreen}, &error);
  // A machine without an offscreen context skips the test rather than failing it, since that says
  // nothing about the gallery.
  if (!host) GTEST_SKIP() << "no EGL offscreen context: " << error;
  loop.LoadScene([](Loop& l) { BuildGalleryScene(l); });
  Driver driver(loop);
  // Thirty steps of 1/60 second give the scene half a second to settle, and always the same half
  // second, so the picture is comparable between runs.
  driver.Frames(30);
  auto shot = host->Capture(&error);
  ASSERT_TRUE(shot) << error;
  ASSERT_EQ(shot->width, 1080);
  ASSERT_EQ(shot->height, 1920);

  // The reference is replaced only when the variable is exactly 1. The test then skips, so a run
  // never counts as a pass against a picture it has just written.
  const char* update = std::getenv("PALMARES_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(media::SavePng(*shot, kReference, &error)) << error;
    GTEST_SKIP() << "reference written to " << kReference;
  }
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(media::ReadFileBytes(kReference, bytes, &error))
      << error << " (PALMARES_UPDATE_GOLDEN=1 writes the reference)";
  auto reference = media::DecodeImage(bytes, &error);
  ASSERT_TRUE(reference) << error;
  // A pixel counts as different when it is off by more than 8. Up to 1 % of them may be, which is
  // about 20,736 of the 1080 * 1920 = 2,073,600 pixels.
  auto diff = media::CompareImages(*shot, *reference, 8);
  if (!diff.Within(0.01)) {
    // Keeps the actual picture so that a failure can be compared with the reference by eye.
    auto out = std::filesystem::temp_directory_path() / "gallery-actual.png";
    media::SavePng(*shot, out.string());
    ADD_FAILURE() << diff.differingPixels << " pixels (" << diff.differingFraction * 100
                  << " %) differ by more than 8; max delta " << diff.maxChannelDelta << "; actual picture: " << out;
  }
  // Input is static and outlives this loop, so it is cleared for whichever test runs next in the
  // process.
  Input::Reset();
}

// Every frame of a run through the gallery drawn twice, redrawn only where it changed into a
// kept target and whole into another: the same pixels, frame by frame. The run has the kinds
// of change a session shows: a caret blinking, a turning spinner, a label counting, a button
// held down, a list scrolled, a dropdown opened.
TEST(GalleryScreenshot, PartialRedrawsGiveTheFullRedrawsPixelsEveryFrame) {
  Loop loop;
  std::string error;
  auto host = platform::Host::Open(
      loop, {.mode = platform::HostMode::Offscreen, .offscreenWidth = 540, .offscreenHeight = 960}, &error);
  if (!host) GTEST_SKIP() << "no EGL offscreen context: " << error;
  loop.LoadScene([](Loop& l) { BuildGalleryScene(l); });
  Driver driver(loop);
  driver.Frames(10);
  render::Renderer& renderer = *host->GetRenderer();
  // Two targets are needed because the kept one must hold the previous frame's pixels for a
  // partial redraw to build on. Drawing the full version into it would repair any mistake before
  // it could be seen.
  auto kept = render::RenderTarget::Create(540, 960, &error);
  auto full = render::RenderTarget::Create(540, 960, &error);
  ASSERT_TRUE(kept && full) << error;
  int frames = 0, partial = 0, idle = 0, differing = 0;
  render::DrawList list;
  // Runs in the Render step of each frame the driver advances from here on. It works on local
  // variables by reference, so the driver calls have to stay in this scope.
  loop.AddStepHook(FrameStep::Render, [&] {
    list.Clear();
    // One list feeds both renders, so a difference in pixels can only come from how the list was
    // drawn.
    ui::BuildDrawList(list);
    renderer.RenderKept(list, ui::ScreenViewport(540, 960), media::Color::Black(), *kept);
    // Copied before the second render, because LastStats speaks of the latest one and the numbers
    // wanted here are those of the kept target.
    const render::RenderStats stats = renderer.LastStats();
    media::Image a = kept->ReadPixels();
    full->Bind();
    renderer.Render(list, ui::ScreenViewport(540, 960), media::Color::Black());
    media::Image b = full->ReadPixels();
    ++frames;
    // A frame that redrew part of the picture counts as partial, and one that redrew nothing as
    // idle. A frame redrawn whole adds to neither.
    partial += stats.partial && !stats.redrawn.Empty();
    idle += stats.redrawn.Empty();
    // The tolerance is 0: both pictures come from the same renderer in the same run, so they must
    // match exactly.
    if (media::CompareImages(a, b, 0).differingPixels != 0) {
      // Only the first differing frame is described, with its redrawn rectangle, to keep a broken
      // run readable. The others are still counted for the total at the end.
      if (differing++ == 0) ADD_FAILURE() << "frame " << frames << " differs (redrawn " << stats.redrawn.x << ","
                                          << stats.redrawn.y << " " << stats.redrawn.width << "x"
                                          << stats.redrawn.height << ")";
    }
  });
  // The dropdown's arrow plays the turning spinner: the test rotates it itself, by 30 degrees a
  // frame.
  auto* spinner = driver.Find("DropdownPeriod/Arrow")->GetComponent<ui::Transform>();
  auto* title = driver.Find("TextTitle")->GetComponent<ui::Text>();
  ASSERT_TRUE(spinner && title);
  driver.Frames(2);
  // The gallery starts with its dropdown open, and the blocker behind the list would take the taps
  // meant for other widgets.
  ASSERT_TRUE(driver.Tap("Blocker")) << driver.LastError();  // the open dropdown closes
  ASSERT_TRUE(driver.Tap("InputPassword")) << driver.LastError();
  driver.Advance(1.5);  // the caret blinks
  ASSERT_TRUE(driver.Type("InputPassword", "secret")) << driver.LastError();
  for (int i = 0; i < 8; ++i) {
    spinner->SetLocalRotation(float(i * 30));
    driver.Frames(1);
  }
  for (int i = 0; i < 6; ++i) {
    // Counts from 90 to 95, one value per frame, so a small piece of text changes each time.
    title->SetText("Galerie " + std::to_string(90 + i));
    driver.Frames(1);
  }
  auto at = driver.ScreenPointOf("ButtonCancel");
  ASSERT_TRUE(at);
  // The pointer moves by just 4 and 2 pixels over six moves, so it hardly leaves the point where
  // it pressed.
  driver.Drag(*at, {at->x + 4, at->y + 2}, 6);  // held down through the animator's press
  driver.Advance(0.3);
  ASSERT_TRUE(driver.Swipe("List", SwipeDirection::Up)) << driver.LastError();
  driver.Advance(0.5);
  ASSERT_TRUE(driver.Tap("DropdownPeriod")) << driver.LastError();
  driver.Advance(0.4);
  EXPECT_EQ(differing, 0) << "of " << frames << " frames";
  // Guards against an empty success: if RenderKept redrew everything each time, the pixels would
  // match without testing anything. More than a quarter of the frames must be partial, and at
  // least one must be idle.
  EXPECT_GT(partial, frames / 4) << "of " << frames << " frames";  // the run exercised partial redraws
  EXPECT_GT(idle, 0);
  Input::Reset();
}

// Behaviour needs no pictures: the loop alone, at the reference resolution.
class GalleryDriven : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    // Set before the scene is built, so that layout starts from this size. Window pixels and
    // canvas units are then the same.
    Input::SetScreenSize(1080, 1920);
    // Keeps the pointers to the widgets that the builder returns. They belong to the loop's scene
    // and must not be used after UnloadScene.
    loop.LoadScene([this](Loop& l) { scene = BuildGalleryScene(l); });
    driver.Frames(10);
  }
  void TearDown() override {
    loop.UnloadScene();
    Input::Reset();
  }
  Loop loop;
  Driver driver{loop};
  GalleryScene scene;
};

TEST_F(GalleryDriven, TheOpenDropdownsBlockerTakesATapMeantForAButtonBelow) {
  ASSERT_TRUE(driver.IsVisible("DropdownPeriod/Dropdown List"));
  int clicks = 0;
  driver.Find("ButtonOK")->GetComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
  // The tap succeeds as a gesture, but the blocker lies above the button and receives it, which
  // closes the dropdown. That is why the same tap works the second time.
  ASSERT_TRUE(driver.Tap("ButtonOK")) << driver.LastError();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(scene.dropdown->IsExpanded());
  ASSERT_TRUE(driver.Tap("ButtonOK"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(GalleryDriven, ChoosingAnItemOfTheOpenListSetsTheValue) {
  std::vector<int> values;
  scene.dropdown->onValueChanged.AddListener([&](int v) { values.push_back(v); });
  // The 2 in the item's name is its index, the same number that the listener must receive, and
  // exactly once.
  ASSERT_TRUE(driver.Tap("Dropdown List/Content/Item 2: Mois")) << driver.LastError();
  EXPECT_EQ(values, std::vector<int>{2});
  EXPECT_EQ(driver.TextOf("DropdownPeriod/Label"), "Mois");
  // Choosing an item also closes the list, so it can no longer be found.
  EXPECT_FALSE(driver.Find("Dropdown List"));
}

TEST_F(GalleryDriven, HorizontalSwipeOnTheVerticalListTurnsThePage) {
  driver.Tap("Blocker");
  // The swipe starts on a list that scrolls only vertically, so the sideways movement has to be
  // handed on to the pages around it.
  ASSERT_TRUE(driver.Swipe("List", SwipeDirection::Left)) << driver.LastError();
  EXPECT_EQ(scene.pages->CurrentPage(), 1);
  // Gives the page turn half a second to finish before the next swipe starts from the new page.
  driver.Advance(0.5);
  ASSERT_TRUE(driver.Swipe("PageView", SwipeDirection::Right));
  EXPECT_EQ(scene.pages->CurrentPage(), 0);
}

TEST_F(GalleryDriven, OnlyItemsInSightAreDrawnAndScrollingUpdatesThem) {
  driver.Tap("Blocker");
  EXPECT_TRUE(ItemShown(driver, "ListItem1"));
  EXPECT_FALSE(ItemShown(driver, "ListItem200"));
  // The bounds are loose on purpose: they prove that only a handful of the 200 or more items are
  // drawn without tying the test to the exact row height.
  int visible = scene.culling->VisibleCount();
  EXPECT_GT(visible, 5);
  EXPECT_LT(visible, 15);
  scene.list->SetVerticalNormalizedPosition(0);  // the bottom end
  // Moving the list from code takes effect in the following frames, when culling decides again
  // which items are in sight.
  driver.Frames(2);
  EXPECT_FALSE(ItemShown(driver, "ListItem1"));
  EXPECT_TRUE(ItemShown(driver, "ListItem200"));
  // A vertical swipe scrolls the list, not the pages.
  ASSERT_TRUE(driver.Swipe("List", SwipeDirection::Down));
  // Swiping down from the bottom end pulls the content down, so the position rises above 0 while
  // the page stays the same.
  EXPECT_EQ(scene.pages->CurrentPage(), 0);
  EXPECT_GT(scene.list->VerticalNormalizedPosition(), 0);
}

TEST_F(GalleryDriven, TheAnimatedButtonPlaysItsSelectionStates) {
  driver.Tap("Blocker");
  auto* animator = driver.Find("ButtonCancel")->GetComponent<ui::Animator>();
  ASSERT_TRUE(driver.Tap("ButtonCancel"));
  // The button stays selected after the tap has ended, so the animator rests in Selected and not
  // in Normal.
  EXPECT_EQ(animator->CurrentState(), "Selected");
  ASSERT_TRUE(driver.Tap("ButtonOK"));  // the selection moves on
  // Leaves time for the change of state after the selection has moved to the other button.
  driver.Advance(0.2);
  EXPECT_EQ(animator->CurrentState(), "Normal");
}

TEST_F(GalleryDriven, TypingIntoTheGalleryFields) {
  driver.Tap("Blocker");
  ASSERT_TRUE(driver.Type("InputPassword", "secret"));
  // Asking for the field gives the real text, while asking for its Text child gives what is on
  // screen: one bullet for each of the six letters.
  EXPECT_EQ(driver.TextOf("InputPassword"), "secret");
  EXPECT_EQ(driver.TextOf("InputPassword/Text"), "••••••");
  // The placeholder object stays active, or Find would return nothing here; it is hidden by
  // disabling its graphic.
  EXPECT_FALSE(driver.Find("InputPassword/Placeholder")->GetComponent<ui::Graphic>()->Enabled());
}

}  // namespace
}  // namespace engine::testing
