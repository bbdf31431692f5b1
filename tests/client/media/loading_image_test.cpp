// ui_LoadingImage against a loopback server: the spinner, the default picture, the latest
// answer only, and which textures it frees. Loads are started from a button tapped through
// the real event system.
#include <gtest/gtest.h>

#include "client/media/ui_loading_image.h"
#include "engine/testing/driver.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/transform.h"
#include "tests/client/media/media_test_support.h"

using engine::media::Sprite;
using engine::media::Texture;

namespace {

// A tap on the picture object runs the whole path, because Button and ui_LoadingImage sit on the
// same object and the click listener calls ShowImage. Tests that need a request in flight skip the
// tap and call LoadImage themselves.
class LoadingImageTest : public datatest::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    UseServer(media.Base());
    media.Put("/media/a.png", mediatest::PngOf(mediatest::BlockSheet(8, 8)));
    media.Put("/media/b.png", mediatest::PngOf(mediatest::BlockSheet(12, 4)));
    canvas = engine::ui::CreateCanvas("Canvas");
    loop->CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
    auto* box = engine::ui::CreateUiObject("Picture", canvas->Owner());
    box->StretchToParent(100, 100, 100, 100);
    image = box->Owner()->AddComponent<engine::ui::Image>();
    widget = box->Owner()->AddComponent<ui_LoadingImage>();
    spinner = loop->CreateObject("Spinner", canvas->Owner(), false);
    widget->loadingSpinner = spinner;
    fallback = Sprite(Texture::CreateRGBA8("default", 1, 1, {9, 9, 9, 255}));
    widget->defaultSprite = fallback;
    auto* button = box->Owner()->AddComponent<engine::ui::Button>();
    button->targetGraphic = image;
    button->onClick.AddListener([this] { widget->ShowImage(); });
    driver = std::make_unique<engine::testing::Driver>(*loop);
    loop->Frame(1.0 / 60.0);
  }
  // Release comes first so that a test that ended early with a path still held leaves no server
  // thread waiting in Serve. The driver was built on *loop, so it goes before the base fixture is
  // torn down.
  void TearDown() override {
    media.Release();
    driver.reset();
    SessionFixture::TearDown();
  }
  // Taps the picture, as a screen wired to ShowImage would; waits until the spinner is down.
  void TapAndSettle(const std::string& url) {
    widget->SetUrl(url);
    ASSERT_TRUE(driver->Tap("Canvas/Picture"));
    // This relies on the tap having raised the spinner already; with the spinner still down the
    // condition would hold at once and nothing would be waited for.
    ASSERT_TRUE(RunUntil([&] { return !spinner->ActiveSelf(); }));
  }
  std::string Url(const char* file) { return media.Base() + "media/" + file; }

  mediatest::MediaServer media;
  engine::ui::Canvas* canvas = nullptr;
  engine::ui::Image* image = nullptr;
  ui_LoadingImage* widget = nullptr;
  engine::SceneObject* spinner = nullptr;
  Sprite fallback;
  std::unique_ptr<engine::testing::Driver> driver;
};

}  // namespace

TEST_F(LoadingImageTest, ShowsThePictureOrTheDefaultAndTheSpinnerComesDown) {
  TapAndSettle(Url("a.png"));
  ASSERT_TRUE(image->sprite.GetTexture());
  EXPECT_EQ(image->sprite.Name(), "a.png");
  EXPECT_EQ(widget->DownloadedTexture(), image->sprite.GetTexture());
  // Keeping the handle lets the test ask IsDestroyed after the widget has moved on to another
  // picture.
  auto first = image->sprite.GetTexture();

  // No body was put under this path, so the server answers 404 and the widget falls back to
  // defaultSprite.
  TapAndSettle(Url("missing.png"));
  EXPECT_EQ(image->sprite.GetTexture(), fallback.GetTexture());
  EXPECT_TRUE(image->Enabled());
  EXPECT_TRUE(first->IsDestroyed());  // the replaced download is freed

  widget->disableIfNoImage = true;
  TapAndSettle(Url("missing.png"));
  EXPECT_FALSE(image->Enabled());
  EXPECT_FALSE(fallback.GetTexture()->IsDestroyed());
}

TEST_F(LoadingImageTest, OnlyTheLatestRequestIsShown) {
  // The held answer keeps a.png pending on the server while b.png, which is not held, overtakes
  // it.
  media.Hold("/media/a.png");
  widget->LoadImage(Url("a.png"));  // slow
  auto slow = widget->currentRequest;
  widget->LoadImage(Url("b.png"));  // fast
  ASSERT_NE(widget->currentRequest, slow);
  ASSERT_TRUE(RunUntil([&] { return !spinner->ActiveSelf(); }));
  EXPECT_EQ(image->sprite.Name(), "b.png");
  // Counted with b.png shown and a.png still unanswered, so an equal count at the end means the
  // late picture left no texture behind.
  const size_t live = engine::media::TextureRegistry::LiveCount();
  media.Release();
  ASSERT_TRUE(RunUntil([&] { return slow->IsDone(); }));
  // One more frame after IsDone gives whatever reacts to the finished request a chance to run
  // before the checks.
  loop->Frame(1.0 / 60.0);
  EXPECT_EQ(image->sprite.Name(), "b.png");
  EXPECT_EQ(engine::media::TextureRegistry::LiveCount(), live);  // the late answer was freed unseen
}

TEST_F(LoadingImageTest, AnAnswerAfterTheWidgetDiedFreesThePicture) {
  media.Hold("/media/a.png");
  widget->LoadImage(Url("a.png"));
  // The request is kept here because the widget that holds it is destroyed before the answer
  // arrives.
  auto request = widget->currentRequest;
  const size_t live = engine::media::TextureRegistry::LiveCount();
  loop->DestroyNow(widget->Owner());
  media.Release();
  ASSERT_TRUE(RunUntil([&] { return request->IsDone(); }));
  loop->Frame(1.0 / 60.0);
  // The 200 shows that the picture really was delivered; after a failed download the unchanged
  // texture count would prove nothing.
  EXPECT_EQ(request->Response()->statusCode, 200);
  EXPECT_EQ(engine::media::TextureRegistry::LiveCount(), live);
}

TEST_F(LoadingImageTest, AGivenSpriteIsNeverFreedADownloadedOneIs) {
  auto given = Sprite(Texture::CreateRGBA8("given", 1, 1, {1, 2, 3, 255}));
  widget->SetSprite(given);
  // Unloading clears the image in both cases, but the texture is destroyed only if the widget
  // downloaded it.
  widget->UnloadImage();
  EXPECT_FALSE(given.GetTexture()->IsDestroyed());
  EXPECT_FALSE(image->sprite.GetTexture());

  TapAndSettle(Url("a.png"));
  auto downloaded = image->sprite.GetTexture();
  ASSERT_TRUE(downloaded);
  widget->SetSprite(given);  // replaces the download: freed
  EXPECT_TRUE(downloaded->IsDestroyed());
  EXPECT_EQ(image->sprite.GetTexture(), given.GetTexture());

  TapAndSettle(Url("a.png"));
  downloaded = image->sprite.GetTexture();
  widget->UnloadImage();
  EXPECT_TRUE(downloaded->IsDestroyed());
  EXPECT_FALSE(image->sprite.GetTexture());

  TapAndSettle(Url("b.png"));
  downloaded = image->sprite.GetTexture();
  // Destroying the owner counts as a release too: the download goes with it, while the sprite
  // given earlier survives.
  loop->DestroyNow(widget->Owner());
  EXPECT_TRUE(downloaded->IsDestroyed());
  EXPECT_FALSE(given.GetTexture()->IsDestroyed());
}

TEST_F(LoadingImageTest, UnloadAbortsTheDownloadAndDropsItsAnswer) {
  media.Hold("/media/a.png");
  widget->LoadImage(Url("a.png"));
  EXPECT_TRUE(spinner->ActiveSelf());
  auto request = widget->currentRequest;
  widget->UnloadImage();
  EXPECT_FALSE(spinner->ActiveSelf());
  media.Release();
  ASSERT_TRUE(RunUntil([&] { return request->IsDone(); }));
  loop->Frame(1.0 / 60.0);
  // No sprite was set before the load, so an empty image here means the dropped answer was not
  // applied later.
  EXPECT_FALSE(image->sprite.GetTexture());
}
