// The avatar views in the real app against the seeded reference server and its demo
// pictures: the manager's events reach views that subscribe when they start, the home
// identity block and the footer draw the player's avatar, and the layers show only their
// latest picture and free what they downloaded, also when their widget died.
#include <httplib.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "client/avatar/avatar_layers.h"
#include "client/avatar/avatar_manager.h"
#include "client/avatar/ui_avatar_decomposed.h"
#include "client/avatar/ui_avatar_preview.h"
#include "client/avatar/ui_footer_avatar.h"
#include "client/avatar/ui_profile_avatar.h"
#include "client/data/data_handler.h"
#include "client/performance/ui_panel_performance.h"
#include "client/scene/scene_parts.h"
#include "client/media/url_to_object.h"
#include "engine/media/image.h"
#include "engine/media/image_decode.h"
#include "engine/ui/canvas.h"
#include "engine/scene/loop.h"
#include "engine/ui/transform.h"
#include "tests/client/shell/app_harness.h"
#include "tests/support/seeded_server.h"

namespace {

constexpr double kNetLimit = 20;

// Hears OnAvatarLoaded from its first frame on, as the performance panel does.
class AvatarProbe : public engine::Component {
  ENGINE_COMPONENT(AvatarProbe)
 public:
  engine::Ref<AvatarManager> manager;
  int heard = 0;
  int64_t clothId = -1;

 protected:
  void OnStart() override {
    manager->OnAvatarLoaded.Connect([this](const Avatar& a) {
      ++heard;
      clothId = a.Cloth.Id;
    });
  }
};

// Starts picture downloads, as a screen object would.
class PictureRunner : public engine::Component {
  ENGINE_COMPONENT(PictureRunner)
};

// Pictures for the layer tests: "/held.png" answers only once released.
class PictureServer {
 public:
  PictureServer() {
    server_.set_keep_alive_max_count(1);
    server_.Get(R"(/(\w+)\.png)", [this](const httplib::Request& q, httplib::Response& r) {
      if (q.matches[1] == "missing") {
        r.status = 404;
        return;
      }
      if (q.matches[1] == "held")
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::vector<uint8_t> png;
      engine::media::EncodePng(engine::media::Image(q.matches[1] == "held" ? 3 : 5, 4, {250, 250, 250, 255}), png);
      r.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PictureServer() {
    release = true;
    server_.stop();
    thread_.join();
  }
  std::string Url(const char* file) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + file; }
  std::atomic<bool> release{false};

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

class AvatarViewsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = testsupport::StartSeededServer(palmares::server::FixtureSeedOptions(), PALMARES_DEMO_MEDIA_DIR).release();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    app_.emplace(server_->BaseUrl());
    app().Start();
    d().SetRealTime(true);
  }
  void TearDown() override { app_.reset(); }

  AppHarness& app() { return *app_; }
  engine::testing::Driver& d() { return app().Driver(); }
  bool Until(const char* path, double limit = kNetLimit) {
    bool ok = d().WaitUntil([&] { return d().IsVisible(path); }, limit);
    d().Frames(1);
    return ok;
  }
  // As a person: the login form, then the main window with the first-launch card closed.
  void LogInToMain() {
    ASSERT_TRUE(Until("LoginScreen")) << d().LastError();
    ASSERT_TRUE(d().Type("InputUsername", "agent01"));
    ASSERT_TRUE(d().Type("InputPassword", "palmares"));
    ASSERT_TRUE(d().Tap("LoginButton"));
    ASSERT_TRUE(Until("MainScreen")) << d().LastError();
    d().Frames(2);
    if (d().IsVisible("AvatarPanel")) {
      ASSERT_TRUE(d().Tap("AvatarPanelClose"));
    }
  }
  AvatarManager* Manager() { return app().Loop().FindObjectOfType<AvatarManager>(true); }
  ui_ProfileAvatar* Profile() { return app().Loop().FindObjectOfType<ui_ProfileAvatar>(true); }
  ui_FooterAvatar* Footer() { return app().Loop().FindObjectOfType<ui_FooterAvatar>(true); }
  Avatar& SessionAvatar() { return DataHandler::Instance()->GameData().Me->Avatar; }
  static std::string SpriteName(const engine::Ref<engine::ui::Image>& image) {
    return image && image->Enabled() && image->sprite.GetTexture() ? image->sprite.Name() : "";
  }
  // A layered avatar of its own under the canvas, not following the manager.
  ui_AvatarDecomposed* StandaloneView() {
    auto* box = engine::ui::CreateUiObject("TestAvatar", app().Loop().FindObjectOfType<engine::ui::Canvas>(true)->Owner());
    box->SetSizeDelta({256, 256});
    return BuildAvatarDecomposed(box->Owner(), Manager(), false);
  }

  static palmares::server::Server* server_;
  std::optional<AppHarness> app_;
};
palmares::server::Server* AvatarViewsTest::server_ = nullptr;

}  // namespace

// Every element and base part of the seeded catalogue has its layer picture and its grid
// icon among the demo pictures, served under /media/ without a session.
TEST_F(AvatarViewsTest, EverySeededElementHasItsLayerAndIconPictures) {
  httplib::Client http("127.0.0.1", server_->Port());
  auto rows = server_->Db().Prepare("SELECT name, icon, image FROM avatar_elements ORDER BY id");
  int n = 0;
  while (rows.Step()) {
    ++n;
    for (int column : {1, 2}) {
      const std::string path = rows.Text(column);
      SCOPED_TRACE(rows.Text(0) + " " + path);
      auto answer = http.Get(path);
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->status, 200);
      auto picture = engine::media::DecodeImage(std::vector<uint8_t>(answer->body.begin(), answer->body.end()));
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->width, column == 1 ? 96 : 256);
    }
  }
  EXPECT_EQ(n, 63);  // 5 types x 2 genders x 3, 3 gadgets, 3 base parts x 2 genders x 5 skins
}

// The manager loads once the session is there, at the end of the frame, so a view that
// subscribes when it starts hears it; the home block and the footer draw the avatar.
TEST_F(AvatarViewsTest, AfterLoginTheHomeBlockAndTheFooterDrawThePlayersAvatar) {
  AvatarManager* manager = Manager();
  ASSERT_TRUE(manager);
  EXPECT_FALSE(manager->HasPreview());  // created before any login: nothing loaded
  LogInToMain();
  ASSERT_TRUE(manager->HasPreview());
  EXPECT_EQ(manager->AvatarPreview.Cloth.Id, SessionAvatar().Cloth.Id);

  ui_ProfileAvatar* profile = Profile();
  ASSERT_TRUE(profile);
  ASSERT_TRUE(d().WaitUntil([&] { return profile->Avatar->ActiveSelf(); }, kNetLimit)) << "never loaded";
  const Avatar& a = SessionAvatar();
  EXPECT_EQ(SpriteName(profile->ClothImg), UrlToObject::FileName(a.Cloth.ImageUrl));
  EXPECT_EQ(SpriteName(profile->HairBaseImg), UrlToObject::FileName(a.Base.Hair.ImageUrl));
  EXPECT_EQ(SpriteName(profile->HairShadedImg), UrlToObject::FileName(a.Hair.ImageUrl));
  const AvatarColor hair = ParseColorText(a.HairColor);
  EXPECT_EQ(profile->HairShadedImg->color, engine::ui::Color(hair.r, hair.g, hair.b, hair.a));
  EXPECT_EQ(profile->Loads(), 1);  // the manager's first notice brings the same avatar

  ui_FooterAvatar* footer = Footer();
  ASSERT_TRUE(footer);
  ASSERT_TRUE(d().WaitUntil([&] { return footer->DownloadedTexture() != nullptr; }, kNetLimit));
  EXPECT_TRUE(footer->ImageProfil->Enabled());
  EXPECT_EQ(footer->ImageProfil->sprite.Name(), UrlToObject::FileName(a.Thumbnail));
}

// A component started in the frame the manager becomes active still hears its first load.
TEST_F(AvatarViewsTest, AViewThatSubscribesWhenItStartsHearsTheFirstLoad) {
  LogInToMain();
  auto* holder = app().Loop().CreateObject("ManagerHolder");
  auto* manager = holder->AddComponent<AvatarManager>();
  auto* probe = holder->AddComponent<AvatarProbe>();
  probe->manager = manager;
  ASSERT_TRUE(d().WaitUntil([&] { return probe->heard > 0; }, 5));
  EXPECT_EQ(probe->heard, 1);
  EXPECT_EQ(probe->clothId, SessionAvatar().Cloth.Id);
}

// After a save (or a refresh) the manager reloads: the profile picture follows the new
// avatar, the footer the new thumbnail; a thumbnail that fails keeps the previous picture.
TEST_F(AvatarViewsTest, TheProfileAndFooterFollowASavedAvatar) {
  LogInToMain();
  ui_ProfileAvatar* profile = Profile();
  ui_FooterAvatar* footer = Footer();
  ASSERT_TRUE(d().WaitUntil([&] { return profile->Avatar->ActiveSelf() && footer->DownloadedTexture(); }, kNetLimit));
  auto oldThumb = footer->DownloadedTexture();
  // What a save answer puts into the session: another cloth, another thumbnail.
  Avatar& a = SessionAvatar();
  const int g = a.Gender;
  a.Cloth.Id += 1000;
  a.Cloth.ImageUrl = "/media/avatars/cloth_" + std::to_string(g) + "_3.png";
  a.Thumbnail = "avatars/thumbnail_7.png";
  Manager()->LoadAvatarServer();
  ASSERT_TRUE(d().WaitUntil(
      [&] { return profile->Avatar->ActiveSelf() && SpriteName(profile->ClothImg) == UrlToObject::FileName(a.Cloth.ImageUrl); },
      kNetLimit));
  EXPECT_EQ(profile->Loads(), 2);
  ASSERT_TRUE(d().WaitUntil([&] { return footer->ImageProfil->sprite.Name() == "thumbnail_7.png"; }, kNetLimit));
  EXPECT_TRUE(oldThumb->IsDestroyed());

  auto shown = footer->DownloadedTexture();
  a.Thumbnail = "avatars/none.png";
  Manager()->LoadAvatarServer();
  d().Frames(1);
  ASSERT_TRUE(d().WaitUntil([&] { return footer->PendingDownloads() == 0; }, kNetLimit));
  EXPECT_EQ(footer->DownloadedTexture(), shown);
  EXPECT_EQ(footer->ImageProfil->sprite.Name(), "thumbnail_7.png");
}

// The layered view: a whole avatar, one layer, one colour; types it does not draw are
// ignored; with autoUpdate off it does not follow the manager.
TEST_F(AvatarViewsTest, TheLayeredViewDrawsTheAvatarItIsGivenAndEachChange) {
  LogInToMain();
  ui_AvatarDecomposed* view = StandaloneView();
  d().Frames(2);
  const Avatar a = SessionAvatar();
  view->UpdateAllElements(&a);
  ASSERT_TRUE(d().WaitUntil([&] { return view->loading->CurrentLoads() == 0; }, kNetLimit));
  for (int type = 0; type <= 8; ++type) {
    SCOPED_TRACE(type);
    ui_AvatarElement* e = view->ElementOf(type);
    ASSERT_TRUE(e && e->DownloadedTexture());
    EXPECT_TRUE(e->mainImage->Enabled());
    EXPECT_EQ(e->colorImage.Get() != nullptr, type == 1 || type == 4 || type == 5);
  }
  const AvatarColor eyes = ParseColorText(a.EyesColor);
  EXPECT_EQ(view->eyesElement->colorImage->color, engine::ui::Color(eyes.r, eyes.g, eyes.b, eyes.a));

  // Type 7 reloads the base hair; a colour for type 2 changes nothing.
  const std::string other = "/media/avatars/basehair_" + std::to_string(a.Gender) + "_5.png";
  view->ChangeElement(7, other);
  ASSERT_TRUE(d().WaitUntil([&] { return view->loading->CurrentLoads() == 0; }, kNetLimit));
  EXPECT_EQ(view->baseHairElement->mainImage->sprite.Name(), UrlToObject::FileName(other));
  const auto before = view->eyesElement->colorImage->color;
  view->ChangeElementColor(2, "000000");
  view->ChangeElement(9, other);
  EXPECT_EQ(view->eyesElement->colorImage->color, before);

  // Not following: the manager's notices leave it as it is.
  Manager()->ChangeColor(1, "000000");
  EXPECT_EQ(view->eyesElement->colorImage->color, before);

  // An avatar without cloth: that layer stays cleared.
  Avatar partial = a;
  partial.Cloth = {};
  view->UpdateAllElements(&partial);
  ASSERT_TRUE(d().WaitUntil([&] { return view->loading->CurrentLoads() == 0; }, kNetLimit));
  EXPECT_FALSE(view->clothElement->mainImage->Enabled());
  EXPECT_TRUE(view->faceElement->mainImage->Enabled());
}

// The latest picture of a layer wins even when an older one arrives later, which is freed;
// an element destroyed before its picture arrives frees it; the count always returns to 0.
TEST_F(AvatarViewsTest, ALayerShowsOnlyItsLatestPictureAndFreesTheRest) {
  PictureServer pictures;
  LogInToMain();
  ui_AvatarDecomposed* view = StandaloneView();
  d().Frames(2);
  ui_AvatarElement* hair = view->hairElement.Get();
  hair->UpdateImage(pictures.Url("held.png"), view->loading.Get());
  hair->UpdateImage(pictures.Url("quick.png"), view->loading.Get());
  EXPECT_EQ(view->loading->CurrentLoads(), 2);
  EXPECT_TRUE(d().IsVisible("TestAvatar/AvatarLoading"));
  ASSERT_TRUE(d().WaitUntil([&] { return view->loading->CurrentLoads() == 1; }, kNetLimit));
  auto quick = hair->DownloadedTexture();
  ASSERT_TRUE(quick);
  EXPECT_EQ(hair->colorImage->sprite.GetTexture(), quick);  // the copy shows the same picture
  pictures.release = true;
  ASSERT_TRUE(d().WaitUntil([&] { return view->loading->CurrentLoads() == 0; }, kNetLimit));
  EXPECT_EQ(hair->DownloadedTexture(), quick);
  EXPECT_EQ(hair->mainImage->sprite.Name(), "quick.png");
  EXPECT_FALSE(d().IsVisible("TestAvatar/AvatarLoading"));

  // A missing picture hides the layer and frees the one it replaces.
  hair->UpdateImage(pictures.Url("missing.png"), view->loading.Get());
  ASSERT_TRUE(d().WaitUntil([&] { return view->loading->CurrentLoads() == 0; }, kNetLimit));
  EXPECT_FALSE(hair->mainImage->Enabled());
  EXPECT_TRUE(quick->IsDestroyed());

  // The element dies with a download on its way: nothing is touched, the count returns.
  pictures.release = false;
  hair->UpdateImage(pictures.Url("held.png"), view->loading.Get());
  engine::Ref<ui_AvatarElement> gone(hair);
  app().Loop().Destroy(hair->Owner());
  d().Frames(1);
  EXPECT_FALSE(gone);
  pictures.release = true;
  ASSERT_TRUE(d().WaitUntil([&] { return view->loading->CurrentLoads() == 0; }, kNetLimit));
  view->ChangeElement(4, pictures.Url("quick.png"));  // its Ref is empty now: nothing happens
  d().Frames(2);
  EXPECT_EQ(view->loading->CurrentLoads(), 0);
}

// The stand-alone preview draws a copy of the session's avatar; its colour and element
// changes stay in the copy, and of two pictures for one slot the latest asked is shown.
TEST_F(AvatarViewsTest, ThePreviewDrawsACopyAndShowsTheLatestPictureOfASlot) {
  PictureServer pictures;
  LogInToMain();
  auto* box = engine::ui::CreateUiObject("TestPreview", app().Loop().FindObjectOfType<engine::ui::Canvas>(true)->Owner());
  box->SetSizeDelta({256, 256});
  const AvatarLayerImages l = BuildAvatarLayers(box->Owner());
  auto* preview = box->Owner()->AddComponent<ui_AvatarPreview>();
  preview->bodyBaseImg = l.body, preview->headBaseImg = l.head, preview->hairBaseImg = l.baseHair;
  preview->clothImg = l.cloth, preview->faceImg = l.face, preview->gadgetImg = l.gadget;
  preview->eyesImg = l.eyes, preview->eyesShadedImg = l.eyesTint, preview->mouthImg = l.mouth;
  preview->mouthShadedImg = l.mouthTint, preview->hairImg = l.hair, preview->hairShadedImg = l.hairTint;
  ASSERT_TRUE(d().WaitUntil([&] { return l.body->Enabled() && l.hairTint->Enabled(); }, kNetLimit));
  EXPECT_EQ(l.hairTint->sprite.GetTexture(), l.hair->sprite.GetTexture());
  EXPECT_EQ(l.cloth->sprite.Name(), UrlToObject::FileName(SessionAvatar().Cloth.ImageUrl));

  const std::string sessionHair = SessionAvatar().HairColor;
  preview->ChangeColor(4, "112233");
  preview->ChangeColor(2, "445566");
  EXPECT_EQ(l.hairTint->color, engine::ui::Color(0x11 / 255.f, 0x22 / 255.f, 0x33 / 255.f, 1));
  EXPECT_EQ(preview->AvatarPreview->HairColor, "112233");
  EXPECT_EQ(SessionAvatar().HairColor, sessionHair);  // the session's avatar is untouched

  Customization slow = SessionAvatar().Hair, quick = SessionAvatar().Hair;
  slow.Id += 500, slow.ImageUrl = pictures.Url("held.png");
  quick.Id += 501, quick.ImageUrl = pictures.Url("quick.png");
  preview->ChangeElement(slow, "");
  preview->ChangeElement(quick, "");
  ASSERT_TRUE(d().WaitUntil([&] { return l.hair->sprite.Name() == "quick.png"; }, kNetLimit));
  pictures.release = true;
  d().Frames(1);
  ASSERT_TRUE(d().WaitUntil([&] { return preview->PendingPictures() == 0; }, kNetLimit));
  EXPECT_EQ(l.hair->sprite.Name(), "quick.png");
  EXPECT_EQ(l.hairTint->sprite.Name(), "quick.png");
  EXPECT_EQ(preview->AvatarPreview->Hair.Id, quick.Id);
}

// Pictures are asked again with their tag: a second visit gets 304 and shows the bytes kept
// from the first answer, also for the profile's own layers (their first visit was the profile).
TEST_F(AvatarViewsTest, ASecondVisitOfAPictureRevalidatesWithA304AndShowsTheKeptBytes) {
  LogInToMain();
  ui_ProfileAvatar* profile = Profile();
  ASSERT_TRUE(d().WaitUntil([&] { return profile->Avatar->ActiveSelf(); }, kNetLimit));
  auto* runner = app().Loop().CreateObject("PictureRunner")->AddComponent<PictureRunner>();
  struct Visit {
    std::shared_ptr<HttpRequest> request;
    std::optional<engine::media::Sprite> sprite;
    bool done = false;
    const HttpResponse& Answer() const { return *request->Response(); }
  };
  auto visit = [&](const std::string& url) {
    auto v = std::make_shared<Visit>();
    runner->StartTask(UrlToObject::GetSprite(
        url,
        [v](std::optional<engine::media::Sprite> s) {
          v->sprite = std::move(s);
          v->done = true;
        },
        [v](const std::shared_ptr<HttpRequest>& r) { v->request = r; }));
    EXPECT_TRUE(d().WaitUntil([&] { return v->done; }, kNetLimit));
    EXPECT_TRUE(v->request && v->request->Response() && v->sprite) << url;
    return v;
  };
  httplib::Client http("127.0.0.1", server_->Port());
  const int g = SessionAvatar().Gender;
  const std::string fresh = "/media/avatars/cloth_" + std::to_string(g) + "_3.png";
  for (const std::string& url : {SessionAvatar().Cloth.ImageUrl, fresh}) {
    SCOPED_TRACE(url);
    auto file = http.Get(url);
    ASSERT_TRUE(file);
    if (url == fresh) {
      auto first = visit(url);
      ASSERT_TRUE(first->sprite);
      EXPECT_EQ(first->Answer().statusCode, 200);
      EXPECT_FALSE(first->Answer().fromCache);
      first->sprite->GetTexture()->Destroy();
    }
    auto again = visit(url);
    ASSERT_TRUE(again->sprite);
    EXPECT_EQ(again->Answer().statusCode, 304);
    EXPECT_TRUE(again->Answer().fromCache);
    EXPECT_EQ(again->Answer().body, file->body);
    EXPECT_EQ(again->sprite->Name(), UrlToObject::FileName(url));
    EXPECT_GT(again->sprite->GetTexture()->Width(), 0);
    again->sprite->GetTexture()->Destroy();
  }
}
