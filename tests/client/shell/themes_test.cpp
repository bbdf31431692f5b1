// Themes and skins: the skin's slots, and the real app against the seeded server behind a
// loopback front that answers the themes list and the theme files (everything else is
// passed on to the seeded server), or straight against the seeded server and its demo media.
#include <httplib.h>

#include <atomic>
#include <cmath>
#include <set>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "client/data/data_handler.h"
#include "client/data/popup_port.h"
#include "client/avatar/ui_profile_avatar.h"
#include "client/media/skin_creator.h"
#include "client/media/ui_loading_image.h"
#include "client/shell/settings_manager.h"
#include "client/skin/skin_manager.h"
#include "client/skin/ui_skin_element_switch.h"
#include "client/performance/ui_panel_performance.h"
#include "client/skin/ui_theme_button.h"
#include "client/ui/ui_window.h"
#include "engine/core/log.h"
#include "engine/media/dds.h"
#include "engine/media/image.h"
#include "engine/ui/image.h"
#include "engine/ui/transform.h"
#include "tests/client/media/media_test_support.h"
#include "tests/client/shell/app_harness.h"
#include "tests/support/seeded_server.h"

namespace {

using engine::media::Sprite;
using engine::media::Texture;

// ---- the skin's slots ----

Sprite Named(const std::string& name, float w = 100, float h = 60) {
  auto texture = Texture::CreateRGBA8(name, 128, 128, std::vector<uint8_t>(128 * 128 * 4, 255));
  return Sprite(texture, {0, 0, w, h}, {0.5f, 0.5f}, 200, {}, name);
}

TEST(SkinTest, FramesAreFiledByTheirStemWithTheFirstFilterButtonsBorders) {
  struct Case {
    std::string name;
    float w, h;
    bool filed;
    engine::media::SpriteBorder border;
  };
  const Case cases[] = {
      {"Button_Filter_01_Idle.png", 400, 120, true, {20, 13, 20, 13}},
      {"Button_Filter_01_Selected.png", 400, 120, true, {20, 13, 20, 13}},
      {"Button_Filter_02_Idle.png", 400, 120, true, {0, 0, 0, 0}},
      {"Button_Filter_01_Idle.png", 30, 20, true, {15, 10, 15, 10}},  // clamped to half the frame
      {"button_swipe.png", 100, 60, false, {}},                      // case-sensitive
      {"Header_Background", 100, 60, true, {}},                      // without an extension
      {"Unknown.png", 100, 60, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.w));
    Skin skin;
    engine::LogCapture log;
    skin.AddElement(Named(c.name, c.w, c.h));
    ASSERT_EQ(skin.Elements().size(), c.filed ? 1u : 0u);
    if (!c.filed) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can't find correspondence with a skin element !"));
      continue;
    }
    const auto& b = skin.Elements()[0].sprite.Border();
    EXPECT_EQ(b.left, c.border.left);
    EXPECT_EQ(b.bottom, c.border.bottom);
    EXPECT_EQ(b.right, c.border.right);
    EXPECT_EQ(b.top, c.border.top);
    EXPECT_EQ(skin.Elements()[0].sprite.Name(), c.name);
  }
}

TEST(SkinTest, AnAtlasBackgroundFrameWinsOverTheDownloadedBackground) {
  Skin skin;
  skin.AddElement(Named("Background.png"));
  skin.AddBackground(Named("bg.png"));
  ASSERT_EQ(skin.Elements().size(), 2u);
  EXPECT_EQ(skin.Find(SkinElementType::Background)->Name(), "Background.png");
  Skin without;
  without.AddBackground(Named("bg.png"));
  EXPECT_EQ(without.Find(SkinElementType::Background)->Name(), "bg.png");
}

TEST(SkinTest, FramesWithoutARectangleInsideTheSheetAreLeftOut) {
  auto sheet = Texture::CreateRGBA8("sheet", 64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
  AtlasData atlas;
  auto frame = [](std::string name, int x, int y, int w, int h) {
    AtlasFrame f;
    f.Filename = std::move(name);
    f.FrameValues.X = x;
    f.FrameValues.Y = y;
    f.FrameValues.W = w;
    f.FrameValues.H = h;
    return f;
  };
  atlas.Frames = {frame("Header_Background.png", 0, 0, 64, 16), frame("Footer_Background.png", 0, 0, 0, 16),
                  frame("Gauge_Circle.png", 60, 0, 8, 8), frame("Player_Circle.png", -1, 0, 8, 8),
                  frame("Button_Swipe.png", 0, 48, 16, 16)};
  atlas.Frames[4].Pivot.X = std::nanf("");
  engine::LogCapture log;
  auto skin = SkinCreator::CreateSkinFromAtlas(sheet, atlas);
  ASSERT_EQ(skin->Elements().size(), 1u);
  EXPECT_EQ(skin->Elements()[0].type, SkinElementType::Header_Background);
  // At most 256 frames are read.
  atlas.Frames.assign(300, frame("Header_Background.png", 0, 0, 8, 8));
  EXPECT_EQ(SkinCreator::CreateSkinFromAtlas(sheet, atlas)->Elements().size(), SkinCreator::kMaxFrames);
}

// ---- the app ----

constexpr int kSheet = 64;

// A 64 x 64 sheet of 16-pixel frames, one colour per frame and theme (top row first).
engine::media::Image SheetPicture(int theme) {
  engine::media::Image top(kSheet, kSheet);
  for (int y = 0; y < kSheet; ++y)
    for (int x = 0; x < kSheet; ++x)
      top.Set(x, y, {uint8_t(40 + 60 * theme), uint8_t((x / 16) * 50), uint8_t((y / 16) * 50), 255});
  return top;
}

using mediatest::DdsOf;
using mediatest::PngOf;

// The fifteen slots in a 4 x 4 grid; `withBackground` keeps the Background frame.
// Each theme's frames have their own pivot (x = (theme + 1) / 4), so a sprite tells its theme.
std::string Atlas(bool withBackground, int theme) {
  std::string json = R"({"frames":[)";
  bool first = true;
  for (int i = 0; i < kSkinElementTypeCount; ++i) {
    if (i == 0 && !withBackground) continue;
    json += std::string(first ? "" : ",") + R"({"filename":")" + SkinElementTypeName(SkinElementType(i)) +
            R"(.png","frame":{"x":)" + std::to_string(i % 4 * 16) + R"(,"y":)" + std::to_string(i / 4 * 16) +
            R"(,"w":16,"h":16},"pivot":{"x":)" + std::to_string((theme + 1) / 4.0) + R"(,"y":0.5}})";
    first = false;
  }
  return json + R"(],"meta":{"app":"test","size":{"w":64,"h":64}}})";
}

struct ThemeSpec {
  const char* key;
  const char* name;
  const char* color;
  bool dds;
  bool atlasBackground;
};
const ThemeSpec kThemes[] = {
    {"ocean", "Océan", "3A7BD5", false, false},
    {"foret", "Forêt", "2E8B57", true, true},
    {"sable", "Sable", "zz", false, false},  // a colour that does not parse
};

// In front of the seeded server: the themes list and the theme files here, the rest passed on.
class ThemeFront {
 public:
  // With `demoMedia` the seeded server also serves the demo pictures (its own themes).
  explicit ThemeFront(bool demoMedia = false)
      : seeded_(demoMedia ? testsupport::StartSeededServer(palmares::server::FixtureSeedOptions(), PALMARES_DEMO_MEDIA_DIR)
                          : testsupport::StartSeededServer()) {
    engine::media::Image small(8, 8, {200, 200, 200, 255});
    for (int i = 0; i < 3; ++i) {
      const ThemeSpec& t = kThemes[i];
      std::string dir = std::string("/media/themes/") + t.key + "/";
      Put(dir + "atlas.json", Atlas(t.atlasBackground, i));
      Put(dir + (t.dds ? "sheet.dds" : "sheet.png"), t.dds ? DdsOf(SheetPicture(i)) : PngOf(SheetPicture(i)));
      Put(dir + "bg.png", PngOf(small));
      Put(dir + "icon.png", PngOf(small));
    }
    server_.Get(R"(/media/themes/.*)", [this](const httplib::Request& q, httplib::Response& r) { File(q, r); });
    server_.Get("/api/themes/", [this](const httplib::Request& q, httplib::Response& r) {
      Seen(q.path);
      if (q.get_header_value("Authorization").empty()) {
        r.status = 401;
        return;
      }
      r.status = themesStatus;
      if (r.status == 200) r.set_content(ThemesJson(), "application/json");
    });
    auto pass = [this](const httplib::Request& q, httplib::Response& r) { Pass(q, r); };
    server_.Get(".*", pass);
    server_.Post(".*", pass);
    server_.Patch(".*", pass);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ThemeFront() {
    Release();
    server_.stop();
    thread_.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  palmares::server::Server& Seeded() { return *seeded_; }

  std::string ThemesJson() {
    std::string json = "[";
    for (int i = 0; i < themeCount; ++i) {
      const ThemeSpec& t = kThemes[i];
      std::string dir = Base() + "media/themes/" + t.key + "/";
      json += std::string(i ? "," : "") + R"({"id":")" + std::to_string(i + 1) + R"(","name":")" + t.name +
              R"(","color":")" + t.color + R"(","background":"/media/themes/)" + t.key +
              R"(/bg.png","background_dxt":"","spritesheet":")" + dir + (t.dds ? "sheet.dds" : "sheet.png") +
              R"(","spritesheet_dxt":"","datafile":")" + (fileDatafile == i ? std::string("file:///etc/passwd") : dir + "atlas.json") +
              R"(","icon":"/media/themes/)" + t.key + R"(/icon.png","unlocked":true})";
    }
    return json + "]";
  }
  // A file of the theme folders (none: it answers 404).
  void Put(const std::string& path, std::optional<std::string> body) {
    if (body) files_.Put(path, *body, path.ends_with(".json") ? "application/json" : "image/png");
    else files_.Remove(path);
  }
  void Hold(const std::string& path) { files_.Hold(path); }
  void Release() { files_.Release(); }
  int Count(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& p : seen_) n += p == path;
    return n;
  }
  std::vector<std::string> Seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

  std::atomic<int> themesStatus{200};
  std::atomic<int> themeCount{3};
  std::atomic<int> fileDatafile{-1};  // the theme whose datafile is a file:// address

 private:
  void Seen(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(path);
  }
  void File(const httplib::Request& q, httplib::Response& r) {
    Seen(q.path);
    files_.Serve(q, r);
  }
  void Pass(const httplib::Request& q, httplib::Response& r) {
    httplib::Client client("127.0.0.1", seeded_->Port());
    httplib::Headers headers;
    for (const char* h : {"Authorization", "Content-Type"})
      if (q.has_header(h)) headers.emplace(h, q.get_header_value(h));
    const std::string type = q.get_header_value("Content-Type");
    httplib::Result answer = q.method == "GET"    ? client.Get(q.target, headers)
                             : q.method == "POST" ? client.Post(q.target, headers, q.body, type)
                                                  : client.Patch(q.target, headers, q.body, type);
    if (!answer) {
      r.status = 502;
      return;
    }
    r.status = answer->status;
    r.set_content(answer->body, answer->get_header_value("Content-Type"));
  }

  std::unique_ptr<palmares::server::Server> seeded_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  mediatest::HeldFiles files_;
  std::vector<std::string> seen_;
};

class ThemesAppTest : public ::testing::Test {
 protected:
  explicit ThemesAppTest(bool demoMedia = false)
      : front(demoMedia), app(demoMedia ? front.Seeded().BaseUrl() : front.Base()) {}
  void SetUp() override {
    app.Start();
    d().SetRealTime(true);
  }
  engine::testing::Driver& d() { return app.Driver(); }
  SkinManager* Manager() { return SkinManager::Instance(); }
  bool Until(const std::function<bool()>& pred, double limit = 20) {
    bool ok = d().WaitUntil(pred, limit);
    d().Frames(1);
    return ok;
  }
  void LogIn() {
    ASSERT_TRUE(Until([&] { return d().IsVisible("LoginScreen"); })) << d().LastError();
    const bool firstLaunch = SettingsManager::Instance()->IsFirstLaunch();
    ASSERT_TRUE(d().Type("InputUsername", "agent01"));
    ASSERT_TRUE(d().Type("InputPassword", "palmares"));
    ASSERT_TRUE(d().Tap("LoginButton"));
    ASSERT_TRUE(Until([&] { return d().IsVisible("MainScreen"); })) << d().LastError();
    if (firstLaunch) CloseFirstLaunch();
  }
  // The first launch opens the avatar panel over the main window.
  void CloseFirstLaunch() {
    ASSERT_TRUE(Until([&] { return d().IsVisible("AvatarPanel"); }));
    ASSERT_TRUE(Tapped("AvatarPanelClose"));
    ASSERT_TRUE(d().WaitUntil([&] { return !d().IsVisible("AvatarPanel"); }, 10));
  }
  // The loads settled: no chain and no list request on their way.
  bool Settled() {
    auto* m = Manager();
    return m && !m->IsRequesting() && m->LoadsInFlight() == 0 && PopupPort::Current().InstanceWaitingAmount() == 0;
  }
  // Which theme a skin came from: its sprites' pivot tells.
  static int SheetOwner(const Skin& skin) {
    const Sprite* s = skin.Find(SkinElementType::Header_Background);
    return s ? int(std::lround(s->Pivot().x * 4)) - 1 : -1;
  }
  engine::ui::Image* ImageOf(const char* path) {
    auto* o = d().Find(path);
    return o ? o->GetComponent<engine::ui::Image>() : nullptr;
  }
  // Waits until the object shows, then taps it.
  bool Tapped(const std::string& path) {
    // The spinner of a request on its way covers the screen, and a window takes input once
    // its opening delay has passed.
    auto ready = [&] {
      if (!d().IsVisible(path) || PopupPort::Current().InstanceWaitingAmount() != 0) return false;
      auto* panel = engine::Scene::FindObjectOfType<ui_PanelPerformance>();
      if (panel && panel->RequestPending()) return false;  // its first rankings put the spinner up
      for (auto* w : app.Loop().FindObjectsOfType<Root::Modules::UI::ui_Window>())
        if (w->IsEnabling()) return false;
      return true;
    };
    if (!d().WaitUntil(ready, 10)) return false;
    d().Frames(3);  // a screen that just opened is placed by the layout passes that follow
    bool ok = d().Tap(path);
    d().Frames(1);
    return ok;
  }

  ThemeFront front;
  AppHarness app;
};

TEST_F(ThemesAppTest, NoThemeRequestBeforeTheLoginThenTheStoredThemeIsShownOnEveryThemedSlot) {
  ASSERT_TRUE(Until([&] { return d().IsVisible("LoginScreen"); }));
  EXPECT_EQ(front.Count("/api/themes/"), 0);
  EXPECT_FALSE(d().IsVisible("Popup"));
  LogIn();
  auto* header = ImageOf("MainScreen/Header");
  ASSERT_NE(header, nullptr);
  ASSERT_TRUE(Until([&] { return Settled() && Manager()->CurrentSkin; })) << d().LastError();
  EXPECT_EQ(front.Count("/api/themes/"), 1);
  const Skin& skin = *Manager()->CurrentSkin;
  EXPECT_EQ(Manager()->CurrentTheme, 0);
  // Every slot of the fifteen is shown somewhere on the main screens, from the theme's sheet.
  std::set<SkinElementType> shown;
  // (Those of screens not opened yet take the skin when they start.)
  for (auto* sw : app.Loop().FindObjectsOfType<ui_SkinElementSwitch>(true)) {
    if (!sw->colorTint) shown.insert(sw->type);
    if (!sw->skinManager) continue;
    if (sw->colorTint) {
      EXPECT_EQ(sw->imageToSwitch->color, engine::ui::Color(58 / 255.f, 123 / 255.f, 213 / 255.f, 1));
      continue;
    }
    ASSERT_TRUE(sw->imageToSwitch) << sw->Owner()->Name();
    EXPECT_EQ(sw->imageToSwitch->sprite.GetTexture(), skin.Find(sw->type)->GetTexture()) << sw->Owner()->Name();
  }
  EXPECT_EQ(shown.size(), size_t(kSkinElementTypeCount));
  for (int i = 0; i < kSkinElementTypeCount; ++i) EXPECT_TRUE(shown.count(SkinElementType(i))) << SkinElementTypeName(SkinElementType(i));
  // No Background frame in this atlas: the downloaded background fills the slot.
  EXPECT_EQ(ImageOf("MainScreen")->sprite.Name(), "bg.png");
  EXPECT_EQ(header->sprite.Name(), "Header_Background.png");
  EXPECT_EQ(header->color, engine::ui::Color::White());  // the picture as drawn
  // The footer's labels turn light over the theme's footer art (grey on it did not read).
  ASSERT_TRUE(skin.Find(SkinElementType::Footer_Background));
  for (int i = 0; i < 5; ++i) {
    auto* label = d().Find(("FooterToggle" + std::to_string(i) + "/Label").c_str());
    ASSERT_NE(label, nullptr) << i;
    auto* text = label->GetComponentInChildren<engine::ui::Text>(true);
    ASSERT_NE(text, nullptr) << i;
    EXPECT_EQ(text->color, engine::ui::Color::White()) << i;
  }
}

TEST_F(ThemesAppTest, ATapInTheSettingsThemesSwitchesTheSkinStoresItAndARestartKeepsIt) {
  LogIn();
  ASSERT_TRUE(Until([&] { return Settled() && Manager()->CurrentSkin; }));
  std::weak_ptr<Texture> oldSheet = Manager()->CurrentSkin->Find(SkinElementType::Header_Background)->GetTexture();
  auto* header = ImageOf("MainScreen/Header");
  const Texture* before = header->sprite.GetTexture().get();

  ASSERT_TRUE(Tapped("SettingsButton"));
  ASSERT_TRUE(Tapped("ThemesLink")) << d().LastError();
  ASSERT_TRUE(Until([&] { return d().IsVisible("Theme Forêt"); })) << d().LastError();
  EXPECT_EQ(app.EventCount("open_theme_selector"), 1);
  EXPECT_TRUE(d().IsVisible("Theme Océan/SelectedOverlay"));
  EXPECT_FALSE(d().IsVisible("Theme Forêt/SelectedOverlay"));
  EXPECT_EQ(d().TextOf("Theme Sable"), "Sable");

  ASSERT_TRUE(Tapped("Theme Forêt"));
  ASSERT_TRUE(Until([&] { return Settled() && Manager()->CurrentTheme == 1 && header->sprite.GetTexture().get() != before; }));
  EXPECT_EQ(header->sprite.GetTexture()->Name(), "sheet.dds");
  EXPECT_EQ(header->sprite.GetTexture()->Format(), engine::media::TextureFormat::DXT5);
  // This atlas has a Background frame: it wins over the downloaded background, which is freed.
  EXPECT_EQ(ImageOf("MainScreen")->sprite.Name(), "Background.png");
  EXPECT_EQ(Manager()->CurrentSkin->Textures().size(), 1u);
  for (const auto& t : engine::media::TextureRegistry::Live())
    EXPECT_TRUE(t->Name() != "bg.png" || t->IsDestroyed() || t == ImageOf("MainScreen")->sprite.GetTexture());
  EXPECT_EQ(SettingsManager::Instance()->ThemeId(), 1);
  EXPECT_EQ(app.EventCount("switch_theme"), 1);
  bool named = false;
  for (const auto& e : app.Analytics().events)
    for (const auto& [name, value] : e.parameters)
      named = named || (e.name == "switch_theme" && name == "theme_name" && value == "Forêt");
  EXPECT_TRUE(named);
  // The list was rebuilt with the mark on the new choice; the previous sheet left memory.
  EXPECT_TRUE(d().IsVisible("Theme Forêt/SelectedOverlay"));
  EXPECT_FALSE(d().IsVisible("Theme Océan/SelectedOverlay"));
  auto old = oldSheet.lock();
  EXPECT_TRUE(!old || old->IsDestroyed());
  old.reset();

  // A restart opens the session again from the stored token and shows the stored theme first.
  app.Restart();
  d().SetRealTime(true);
  ASSERT_TRUE(Until([&] { return d().IsVisible("MainScreen") && Settled() && Manager() && Manager()->CurrentSkin; }))
      << d().LastError();
  EXPECT_EQ(Manager()->CurrentTheme, 1);
  EXPECT_EQ(ImageOf("MainScreen/Header")->sprite.GetTexture()->Name(), "sheet.dds");
  EXPECT_EQ(front.Count("/media/themes/ocean/atlas.json"), 1);  // only before the restart
}

TEST_F(ThemesAppTest, AFailedListShowsItsPopupKeepsTheSkinAndTheSelectorAsksAgainWhenItOpens) {
  LogIn();
  ASSERT_TRUE(Until([&] { return Settled() && Manager()->CurrentSkin; }));
  // A later list that fails keeps the list and the skin.
  const Skin* kept = Manager()->CurrentSkin.get();
  front.themesStatus = 500;
  Manager()->RefreshSkins();
  ASSERT_TRUE(Until([&] { return d().IsVisible("Popup"); }));
  EXPECT_EQ(d().TextOf("TextTitle"), "Error");
  EXPECT_EQ(d().TextOf("TexteInfos"), "Impossible de charger les thèmes");
  ASSERT_TRUE(Tapped("ButtonOK"));
  ASSERT_TRUE(Until([&] { return Settled(); }));
  EXPECT_EQ(Manager()->CurrentSkin.get(), kept);
  ASSERT_TRUE(Manager()->Themes);
  EXPECT_EQ(Manager()->Themes->size(), 3u);

  // Without any list (the session reopened while the server fails): the authored look,
  // an empty selector that asks again, and fills once the list comes.
  app.Restart();
  d().SetRealTime(true);
  ASSERT_TRUE(Until([&] { return d().IsVisible("Popup"); })) << d().LastError();
  EXPECT_EQ(d().TextOf("TexteInfos"), "Impossible de charger les thèmes");
  ASSERT_TRUE(Tapped("ButtonOK"));
  ASSERT_TRUE(Until([&] { return Settled() && d().IsVisible("MainScreen"); }));
  EXPECT_FALSE(Manager()->CurrentSkin);
  EXPECT_EQ(ImageOf("MainScreen/Header")->sprite.GetTexture(), nullptr);
  const int asked = front.Count("/api/themes/");
  front.themesStatus = 200;
  ASSERT_TRUE(Tapped("SettingsButton"));
  ASSERT_TRUE(Tapped("ThemesLink")) << d().LastError();
  ASSERT_TRUE(Until([&] { return d().IsVisible("Theme Sable") && Settled(); }))
      << d().LastError();
  EXPECT_EQ(front.Count("/api/themes/"), asked + 1);
  EXPECT_TRUE(Manager()->CurrentSkin);
}

TEST_F(ThemesAppTest, AStoredIndexOutsideTheListLoadsTheFirstThemeAndStoresIt) {
  for (int stored : {5, -1, 3}) {
    SCOPED_TRACE(stored);
    SettingsManager::Instance()->SetThemeId(stored);
    app.Restart();
    d().SetRealTime(true);
    if (!d().WaitUntil([&] { return d().IsVisible("MainScreen"); }, 3)) LogIn();
    ASSERT_TRUE(Until([&] { return Settled() && Manager()->CurrentSkin; })) << d().LastError();
    EXPECT_EQ(Manager()->CurrentTheme, 0);
    EXPECT_EQ(SettingsManager::Instance()->ThemeId(), 0);
    // And a click on a button that knows no theme does nothing.
    auto* o = app.Loop().CreateObject("Stray");
    auto* button = o->AddComponent<ui_ThemeButton>();
    button->id = -1;
    Manager()->SwitchTheme(-1);
    Manager()->SwitchTheme(3);
    EXPECT_EQ(Manager()->LoadsInFlight(), 0);
  }
}

TEST_F(ThemesAppTest, QuickPicksShowAndStoreTheLastWithItsOwnTint) {
  LogIn();
  ASSERT_TRUE(Until([&] { return Settled() && Manager()->CurrentSkin; }));
  front.Hold("/media/themes/foret/atlas.json");
  Manager()->SwitchTheme(1);
  Manager()->SwitchTheme(2);  // ends first: theme 1's chain is still held
  ASSERT_TRUE(Until([&] { return Manager()->LoadsInFlight() == 1; }));
  ASSERT_TRUE(Until([&] { return Manager()->CurrentSkin && SheetOwner(*Manager()->CurrentSkin) == 2; }));
  front.Release();
  ASSERT_TRUE(Until([&] { return Settled(); }));
  EXPECT_EQ(Manager()->CurrentTheme, 2);
  EXPECT_EQ(SettingsManager::Instance()->ThemeId(), 2);
  EXPECT_EQ(SheetOwner(*Manager()->CurrentSkin), 2);
  // "zz" does not parse: opaque white.
  EXPECT_EQ(Manager()->CurrentSkin->colorTint, engine::ui::Color::White());
  EXPECT_EQ(ImageOf("BotBar")->color, engine::ui::Color::White());
  // The superseded chain freed its sheet: no DDS sheet is alive.
  auto dds = engine::media::TextureRegistry::FindByName("sheet.dds");
  EXPECT_TRUE(!dds || dds->IsDestroyed());
  // Next one, wrapping after the last.
  Manager()->SwitchTheme();
  ASSERT_TRUE(Until([&] { return Settled(); }));
  EXPECT_EQ(Manager()->CurrentTheme, 0);
}

TEST_F(ThemesAppTest, AChainThatFailsKeepsTheSkinFreesItsDownloadsAndLowersTheSpinner) {
  LogIn();
  ASSERT_TRUE(Until([&] { return Settled() && Manager()->CurrentSkin; }));
  const Skin* kept = Manager()->CurrentSkin.get();
  struct Case {
    const char* what;
    std::string path;
    std::optional<std::string> body;
    int fileDatafile;
  };
  const Case cases[] = {
      {"atlas missing", "/media/themes/sable/atlas.json", std::nullopt, -1},
      {"atlas not JSON", "/media/themes/sable/atlas.json", std::string("{not json"), -1},
      {"sheet missing", "/media/themes/sable/sheet.png", std::nullopt, -1},
      {"sheet garbage", "/media/themes/sable/sheet.png", std::string("garbage bytes"), -1},
      {"background missing", "/media/themes/sable/bg.png", std::nullopt, -1},
      {"a file:// atlas", "", std::nullopt, 2},
  };
  const std::string atlas = Atlas(false, 2), sheet = PngOf(SheetPicture(2)), bg = PngOf(engine::media::Image(8, 8, {1, 2, 3, 255}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    front.Put("/media/themes/sable/atlas.json", atlas);
    front.Put("/media/themes/sable/sheet.png", sheet);
    front.Put("/media/themes/sable/bg.png", bg);
    if (!c.path.empty()) front.Put(c.path, c.body);
    front.fileDatafile = c.fileDatafile;
    if (c.fileDatafile >= 0) {
      // A new list (the file:// address) arrives through a refresh.
      Manager()->RefreshSkins();
      ASSERT_TRUE(Until([&] { return Settled(); }));
      kept = Manager()->CurrentSkin.get();  // the new list loaded the current theme again
    }
    Manager()->SwitchTheme(2);
    ASSERT_TRUE(Until([&] { return Settled(); }));
    EXPECT_EQ(Manager()->CurrentSkin.get(), kept);
    // The one PNG sheet alive is the kept skin's.
    for (const auto& t : engine::media::TextureRegistry::Live()) {
      if (t->Name() != "sheet.png" && t->Name() != "bg.png") continue;
      EXPECT_TRUE(t->IsDestroyed() || t == kept->Find(SkinElementType::Header_Background)->GetTexture() ||
                  t == kept->Find(SkinElementType::Background)->GetTexture());
    }
    EXPECT_FALSE(d().IsVisible("Popup"));
    Manager()->SwitchTheme(0);  // back, for the next case
    ASSERT_TRUE(Until([&] { return Settled(); }));
    kept = Manager()->CurrentSkin.get();
  }
}

TEST_F(ThemesAppTest, ThemedImagesDestroyedBeforeASwitchAreNoLongerCalled) {
  LogIn();
  ASSERT_TRUE(Until([&] { return Settled() && Manager()->CurrentSkin; }));
  // Like the circles of ranking lines, rebuilt on every page.
  for (int round = 0; round < 3; ++round) {
    std::vector<engine::SceneObject*> made;
    for (int i = 0; i < 20; ++i) {
      auto* o = engine::ui::CreateUiObject("Circle", d().Find("MainScreen"))->Owner();
      o->AddComponent<engine::ui::Image>();
      o->AddComponent<ui_SkinElementSwitch>()->type = SkinElementType::Player_Circle;
      made.push_back(o);
    }
    d().Frames(2);
    EXPECT_EQ(made[0]->GetComponent<engine::ui::Image>()->sprite.Name(), "Player_Circle.png");
    for (auto* o : made) engine::Destroy(o);
    d().Frames(1);
    Manager()->SwitchTheme();
    ASSERT_TRUE(Until([&] { return Settled(); }));
  }
}

}  // namespace

namespace {

// The real app straight against the seeded server: its demo themes (Océan: PNG sheet and
// background; Forêt: DDS sheet and background; Soleil: PNG sheet, JPEG background), and the
// server's own faults on the media it serves.
class ThemesDemoMediaTest : public ThemesAppTest {
 protected:
  ThemesDemoMediaTest() : ThemesAppTest(true) {}
  palmares::server::Server& Server() { return front.Seeded(); }

  struct Slot {
    ui_SkinElementSwitch* sw;
    const Texture* texture;
    std::string sprite;
    engine::ui::Color color;
  };
  // What every started themed image shows now.
  std::vector<Slot> Slots() {
    std::vector<Slot> out;
    for (auto* sw : app.Loop().FindObjectsOfType<ui_SkinElementSwitch>(true)) {
      if (!sw->skinManager || !sw->imageToSwitch) continue;
      out.push_back({sw, sw->imageToSwitch->sprite.GetTexture().get(), sw->imageToSwitch->sprite.Name(),
                     sw->imageToSwitch->color});
    }
    return out;
  }
  static engine::ui::Color Tint(uint8_t r, uint8_t g, uint8_t b) { return engine::ui::Color(r / 255.f, g / 255.f, b / 255.f, 1); }
  // Sheets alive (not freed): only the current skin's.
  static int LiveSheets() {
    int n = 0;
    for (const auto& t : engine::media::TextureRegistry::Live())
      n += !t->IsDestroyed() && (t->Name() == "sheet.png" || t->Name() == "sheet.dds");
    return n;
  }
};

}  // namespace

// A tap in the selector changes every themed image: each slot shows the new sheet's frame,
// each tinted image the new tint; three quick picks then show and store the last, and a
// restart keeps it.
TEST_F(ThemesDemoMediaTest, APickRedrawsEverySlotAndTintQuickPicksKeepTheLastAndARestartKeepsIt) {
  LogIn();
  ASSERT_TRUE(Until([&] { return Settled() && Manager()->CurrentSkin; })) << d().LastError();
  ASSERT_EQ(Manager()->CurrentTheme, 0);
  const std::vector<Slot> before = Slots();
  ASSERT_GE(before.size(), size_t(kSkinElementTypeCount));
  for (const Slot& s : before) {
    SCOPED_TRACE(s.sw->Owner()->Name());
    if (s.sw->colorTint) EXPECT_EQ(s.color, Tint(0x3A, 0x7B, 0xD5));
    else EXPECT_EQ(s.texture, Manager()->CurrentSkin->Find(s.sw->type)->GetTexture().get());
  }

  ASSERT_TRUE(Tapped("SettingsButton"));
  ASSERT_TRUE(Tapped("ThemesLink")) << d().LastError();
  ASSERT_TRUE(Until([&] { return d().IsVisible("Theme Forêt") && d().IsVisible("Theme Soleil"); })) << d().LastError();
  ASSERT_TRUE(Tapped("Theme Forêt"));
  ASSERT_TRUE(Until([&] { return Settled() && Manager()->CurrentTheme == 1; })) << d().LastError();
  const Skin& forest = *Manager()->CurrentSkin;
  EXPECT_EQ(forest.Find(SkinElementType::Header_Background)->GetTexture()->Format(), engine::media::TextureFormat::DXT5);
  EXPECT_EQ(forest.Find(SkinElementType::Header_Background)->GetTexture()->Width(), 2048);
  int tinted = 0;
  for (const Slot& s : before) {
    SCOPED_TRACE(s.sw->Owner()->Name());
    auto* image = s.sw->imageToSwitch.Get();
    if (s.sw->colorTint) {
      ++tinted;
      EXPECT_EQ(image->color, Tint(0x2E, 0xA0, 0x6B));
      continue;
    }
    EXPECT_EQ(image->sprite.GetTexture().get(), forest.Find(s.sw->type)->GetTexture().get());
    EXPECT_NE(image->sprite.GetTexture().get(), s.texture);
    EXPECT_EQ(image->sprite.Name(), s.sprite);  // the same frame, of the other sheet
  }
  EXPECT_GT(tinted, 0);
  EXPECT_EQ(SettingsManager::Instance()->ThemeId(), 1);
  int named = 0;
  for (const auto& e : app.Analytics().events)
    for (const auto& [name, value] : e.parameters)
      named += e.name == "switch_theme" && name == "theme_name" && value == "Forêt";
  EXPECT_EQ(named, 1);
  EXPECT_EQ(LiveSheets(), 1);

  // Three quick picks: the last shows, with its tint, and is stored; older chains left nothing.
  Manager()->SwitchTheme(2);
  Manager()->SwitchTheme(0);
  Manager()->SwitchTheme(2);
  ASSERT_TRUE(Until([&] { return Settled(); }));
  EXPECT_EQ(Manager()->CurrentTheme, 2);
  EXPECT_EQ(SettingsManager::Instance()->ThemeId(), 2);
  EXPECT_EQ(Manager()->CurrentSkin->colorTint, Tint(0xE0, 0x8A, 0x2C));
  EXPECT_EQ(ImageOf("MainScreen/Header")->sprite.GetTexture()->Name(), "sheet.png");
  EXPECT_EQ(LiveSheets(), 1);

  app.Restart();
  d().SetRealTime(true);
  ASSERT_TRUE(Until([&] { return d().IsVisible("MainScreen") && Settled() && Manager() && Manager()->CurrentSkin; }))
      << d().LastError();
  EXPECT_EQ(Manager()->CurrentTheme, 2);
  EXPECT_EQ(Manager()->CurrentSkin->colorTint, Tint(0xE0, 0x8A, 0x2C));
}

// The server's faults on the media it serves (404, a garbage body, a body cut short) on an
// atlas, a sheet, a background, a selector icon or an avatar layer: the default picture shows,
// the skin stays, the spinners come down, nothing crashes.
TEST_F(ThemesDemoMediaTest, FaultyThemeFilesIconsAndLayersKeepTheSkinAndShowTheDefault) {
  using palmares::server::BadBody;
  // An avatar layer the profile shows at login, cut short.
  auto cloth = Server().Db().Prepare(
      "SELECT e.image FROM players p JOIN player_avatars a ON a.player_id = p.id JOIN avatar_elements e ON e.id = a.cloth_id "
      "WHERE p.username = 'AGENT01'");
  ASSERT_TRUE(cloth.Step());
  const std::string clothUrl = cloth.Text(0);
  Server().SetBodyFault(clothUrl, BadBody::Truncated);
  // Two selector icons: one missing, one garbage.
  Server().SetFault("media/themes/forest/icon.png", 404);
  Server().SetBodyFault("/media/themes/sun/icon.png", BadBody::Garbage);
  LogIn();
  ASSERT_TRUE(Until([&] { return Settled() && Manager()->CurrentSkin; })) << d().LastError();
  auto* profile = app.Loop().FindObjectOfType<ui_ProfileAvatar>(true);
  ASSERT_TRUE(profile);
  ASSERT_TRUE(d().WaitUntil([&] { return profile->Avatar->ActiveSelf(); }, 20));
  EXPECT_FALSE(profile->ClothImg->Enabled() && profile->ClothImg->sprite.GetTexture());  // hidden, not a blank box
  EXPECT_TRUE(profile->BodyBaseImg->Enabled() && profile->BodyBaseImg->sprite.GetTexture());

  ASSERT_TRUE(Tapped("SettingsButton"));
  ASSERT_TRUE(Tapped("ThemesLink")) << d().LastError();
  auto icon = [&](const char* theme) {
    auto* o = d().Find((std::string("Theme ") + theme + "/ThemeIcon").c_str());
    return o ? o->GetComponent<ui_LoadingImage>() : nullptr;
  };
  auto iconSettled = [&](const char* theme) {
    auto* l = icon(theme);
    return l && l->currentRequest && l->currentRequest->IsDone() && (!l->loadingSpinner || !l->loadingSpinner->ActiveSelf());
  };
  ASSERT_TRUE(Until([&] { return iconSettled("Océan") && iconSettled("Forêt") && iconSettled("Soleil"); }))
      << d().LastError();
  d().Frames(2);
  EXPECT_TRUE(icon("Océan")->DownloadedTexture());
  for (const char* theme : {"Forêt", "Soleil"}) {
    SCOPED_TRACE(theme);
    EXPECT_FALSE(icon(theme)->DownloadedTexture());
    EXPECT_EQ(icon(theme)->image->sprite.GetTexture(), icon(theme)->defaultSprite.GetTexture());
  }

  struct Case {
    const char* what;
    const char* path;
    int status;
    BadBody body;
    int theme;
  };
  const Case cases[] = {
      {"atlas missing", "/media/themes/forest/atlas.json", 404, BadBody::None, 1},
      {"JPEG background cut short", "/media/themes/sun/background.jpg", 0, BadBody::Truncated, 2},
      {"atlas garbage", "/media/themes/sun/atlas.json", 0, BadBody::Garbage, 2},
      {"DDS sheet cut short", "/media/themes/forest/sheet.dds", 0, BadBody::Truncated, 1},
      {"DDS sheet garbage", "/media/themes/forest/sheet.dds", 0, BadBody::Garbage, 1},
      {"DDS background cut short", "/media/themes/forest/background.dds", 0, BadBody::Truncated, 1},
  };
  const Skin* kept = Manager()->CurrentSkin.get();
  const Texture* header = ImageOf("MainScreen/Header")->sprite.GetTexture().get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.status) Server().SetFault(std::string(c.path).substr(1), c.status);
    else Server().SetBodyFault(c.path, c.body);
    Manager()->SwitchTheme(c.theme);
    ASSERT_TRUE(Until([&] { return Settled(); }));
    EXPECT_EQ(Manager()->CurrentSkin.get(), kept);
    EXPECT_EQ(ImageOf("MainScreen/Header")->sprite.GetTexture().get(), header);
    EXPECT_EQ(LiveSheets(), 1);
    EXPECT_FALSE(d().IsVisible("Popup"));
    if (c.status) Server().SetFault(std::string(c.path).substr(1), 0);
    else Server().SetBodyFault(c.path, BadBody::None);
  }
  // With the faults gone the same picks load: what did not read was not kept by the response
  // cache (a 304 would have confirmed the bad copy).
  Manager()->SwitchTheme(1);
  ASSERT_TRUE(Until([&] { return Settled() && Manager()->CurrentTheme == 1; }));
  EXPECT_NE(Manager()->CurrentSkin.get(), kept);
  Manager()->SwitchTheme(2);
  ASSERT_TRUE(Until([&] { return Settled() && Manager()->CurrentTheme == 2; }));
  EXPECT_EQ(LiveSheets(), 1);
}
