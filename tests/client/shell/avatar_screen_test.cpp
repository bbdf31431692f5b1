// The avatar screen in the real app against the seeded reference server and its demo
// pictures, driven through the event system as a person would: what opening it sends and
// shows, the gender, colour and grid choices, the save, the cancel, and incomplete avatars.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "client/avatar/avatar_customization_manager.h"
#include "client/avatar/avatar_manager.h"
#include "client/avatar/avatar_type_parameters.h"
#include "client/avatar/ui_avatar_color_panel.h"
#include "client/avatar/ui_avatar_decomposed.h"
#include "client/avatar/ui_avatar_gender_selection.h"
#include "client/avatar/ui_avatar_grid_element.h"
#include "client/avatar/ui_avatar_grid_selection.h"
#include "client/avatar/ui_footer_avatar.h"
#include "client/avatar/ui_profile_avatar.h"
#include "client/data/data_handler.h"
#include "client/data/popup_port.h"
#include "client/media/url_to_object.h"
#include "client/performance/ui_panel_performance.h"
#include "client/shell/data_refresh.h"
#include "engine/core/log.h"
#include "engine/scene/loop.h"
#include "tests/client/shell/app_harness.h"
#include "tests/support/seeded_server.h"

namespace {

constexpr double kNetLimit = 20;

class AvatarScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = testsupport::StartSeededServer(palmares::server::FixtureSeedOptions(), PALMARES_DEMO_MEDIA_DIR);
    app_.emplace(server_->BaseUrl());
    app().Start();
    d().SetRealTime(true);
  }
  void TearDown() override {
    app_.reset();
    server_.reset();
  }

  AppHarness& app() { return *app_; }
  engine::testing::Driver& d() { return app().Driver(); }
  bool Until(const std::function<bool()>& pred, double limit = kNetLimit) {
    bool ok = d().WaitUntil(pred, limit);
    d().Frames(1);
    return ok;
  }
  bool Visible(const char* path) { return d().IsVisible(path); }
  std::string Text(const char* path) { return d().TextOf(path).value_or("<none>"); }

  // Nothing on its way: no request under the spinner, no layer picture loading, the home
  // and performance pages' first loads in.
  bool Settled() {
    auto* perf = engine::Scene::FindObjectOfType<ui_PanelPerformance>();
    ui_AvatarDecomposed* layers = Layers();
    AvatarCustomizationManager* controller = Controller();
    return PopupPort::Current().InstanceWaitingAmount() == 0 && (!controller || !controller->Reloading()) && !Visible("Spinner") &&
           (!perf || !perf->RequestPending()) && (!layers || !layers->loading || layers->loading->CurrentLoads() == 0);
  }
  void WaitSettled() { ASSERT_TRUE(Until([&] { return Settled(); })) << "still loading"; }
  void Tap(const std::string& path) {
    ASSERT_TRUE(d().Tap(path)) << d().LastError();
    WaitSettled();
  }
  // The login form, then the main window; at the first launch the avatar screen opens over it.
  void LogIn(const char* user = "agent01") {
    ASSERT_TRUE(Until([&] { return Visible("LoginScreen"); })) << d().LastError();
    ASSERT_TRUE(d().Type("InputUsername", user));
    ASSERT_TRUE(d().Type("InputPassword", "palmares"));
    ASSERT_TRUE(d().Tap("LoginButton"));
    ASSERT_TRUE(Until([&] { return Visible("MainScreen"); })) << d().LastError();
    d().Frames(2);
    WaitSettled();
  }
  // Closes the screen and waits for the cancel's reload.
  void Cancel() {
    Tap("AvatarPanelClose");
    EXPECT_FALSE(Visible("AvatarPanel"));
  }
  // Opens the screen from the footer's « Avatar » button (page 3).
  void OpenFromFooter() {
    Tap("FooterToggle3");
    ASSERT_TRUE(Until([&] { return Visible("AvatarPanel"); }));
    WaitSettled();
  }

  AvatarManager* Manager() { return app().Loop().FindObjectOfType<AvatarManager>(true); }
  AvatarCustomizationManager* Controller() { return app().Loop().FindObjectOfType<AvatarCustomizationManager>(true); }
  ui_AvatarGenderSelection* Genders() { return app().Loop().FindObjectOfType<ui_AvatarGenderSelection>(true); }
  ui_AvatarGridSelection* Grid() { return app().Loop().FindObjectOfType<ui_AvatarGridSelection>(true); }
  ui_AvatarColorPanel* Colors() { return app().Loop().FindObjectOfType<ui_AvatarColorPanel>(true); }
  ui_AvatarDecomposed* Layers() {
    engine::SceneObject* o = d().Find("AvatarDecomposed");
    return o ? o->GetComponent<ui_AvatarDecomposed>() : nullptr;
  }
  Avatar& Preview() { return Manager()->AvatarPreview; }
  Avatar& Session() { return DataHandler::Instance()->GameData().Me->Avatar; }
  int64_t PlayerId() {
    auto s = server_->Db().Prepare("SELECT id FROM players WHERE upper(username) = 'AGENT01'");
    return s.Step() ? s.Int(0) : -1;
  }
  // The tab showing a type, by the configuration.
  static int TabOf(CustomizationType type) {
    const auto tabs = LoadAvatarScreenConfig().tabs;
    for (size_t i = 0; i < tabs.size(); ++i)
      if (tabs[i].type == type) return int(i);
    return -1;
  }
  static std::string TabPath(CustomizationType type) { return "AvatarTab" + std::to_string(TabOf(type)); }
  static std::vector<AvatarColor> Offered(CustomizationType type, int gender) {
    return LoadAvatarScreenConfig().tabs[size_t(TabOf(type))].ColorsFor(gender);
  }
  int AvatarRequests(const engine::LogCapture& log) { return log.CountContaining(engine::LogLevel::Info, "api/avatar/"); }
  static engine::ui::Color ColorOf(const std::string& text) {
    const AvatarColor c = ParseColorText(text);
    return {c.r, c.g, c.b, c.a};
  }

  std::unique_ptr<palmares::server::Server> server_;
  std::optional<AppHarness> app_;
};

}  // namespace

// The first launch opens the screen with the avatar as it is: its gender's toggle on, the
// first tab's catalogue for that gender, the skin swatch highlighted; nothing else is sent,
// applied or played while the screen fills. A mixed tab asks without gender.
TEST_F(AvatarScreenTest, OpeningShowsTheAvatarAsItIsAndSendsOnlyTheCatalogue) {
  engine::LogCapture log;
  LogIn();
  ASSERT_TRUE(Visible("AvatarPanel"));
  const int g = Session().Gender;
  EXPECT_EQ(Genders()->SelectedGender(), g);
  EXPECT_EQ(Controller()->CurrentGender(), g);
  EXPECT_EQ(Controller()->CurrentType(), int(CustomizationType::Face));
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "customizations/?type=2&gender=" + std::to_string(g)), 1);
  EXPECT_EQ(AvatarRequests(log), 1) << "a base, a random avatar or a second catalogue was sent";
  EXPECT_EQ(app().Audio().PlayCount("toggle"), 0);
  // The skin colour of the avatar is offered: its swatch is the one on, grown.
  const auto skins = Offered(CustomizationType::Face, g);
  const auto at = std::find(skins.begin(), skins.end(), ParseColorText(Session().Base.Color));
  ASSERT_NE(at, skins.end());
  EXPECT_EQ(Colors()->SelectedIndex(), int(at - skins.begin()));
  EXPECT_EQ(Colors()->colorToggles[size_t(at - skins.begin())]->rectTransform->LocalScale().x, 1.2f);
  EXPECT_EQ(Preview().Base.Id, Session().Base.Id);
  EXPECT_EQ(app().EventCount("open_avatar_customization"), 1);

  log.Clear();
  Tap(TabPath(CustomizationType::Gadget));
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "customizations/?type=3"), 1);
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "customizations/?type=3&gender"), 0);
  EXPECT_FALSE(Visible("AvatarColors"));  // no colour choice for gadgets
}

// A tap on a swatch: on the Face tab the base of that skin colour and gender replaces the
// preview's (body, head and base hair reload); on the Hair tab only the tint changes and
// nothing is sent. The session's avatar stays as it was in both cases.
TEST_F(AvatarScreenTest, ASwatchChangesTheBaseOnTheFaceTabAndOnlyTheTintElsewhere) {
  LogIn();
  const int g = Session().Gender;
  const Avatar saved = Session();
  struct Case {
    CustomizationType tab;
    int swatch;  // counted after the one on, if any
  } cases[] = {{CustomizationType::Face, 1}, {CustomizationType::Hair, 2}, {CustomizationType::Eyes, 4}};
  for (Case c : cases) {
    SCOPED_TRACE(int(c.tab));
    Tap(TabPath(c.tab));
    c.swatch = (std::max(Colors()->SelectedIndex(), 0) + c.swatch) % int(Offered(c.tab, g).size());
    engine::LogCapture log;
    const int toggles = app().Audio().PlayCount("toggle");
    const std::string color = ColorText(Offered(c.tab, g)[size_t(c.swatch)]);
    Tap("ColorSwatch" + std::to_string(c.swatch));
    EXPECT_GE(app().Audio().PlayCount("toggle"), toggles + 1);
    EXPECT_EQ(Colors()->SelectedIndex(), c.swatch);
    d().Advance(0.5);  // the swatch grows in 0.3 s
    EXPECT_FLOAT_EQ(Colors()->colorToggles[size_t(c.swatch)]->rectTransform->LocalScale().x, 1.2f);
    if (c.tab == CustomizationType::Face) {
      EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "bases/?color=" + color + "&body__gender=" +
                                                                std::to_string(g)),
                1);
      EXPECT_EQ(Preview().Base.Color, color);
      const std::string part = "_" + std::to_string(g) + "_" + std::to_string(c.swatch + 1) + ".png";
      for (int type : {6, 7, 8}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(Layers()->ElementOf(type)->Url().ends_with(part)) << Layers()->ElementOf(type)->Url();
        EXPECT_TRUE(Layers()->ElementOf(type)->DownloadedTexture());
      }
    } else {
      EXPECT_EQ(AvatarRequests(log), 0);
      EXPECT_EQ(Preview().GetTypeColor(int(c.tab)), color);
      EXPECT_EQ(Layers()->ElementOf(int(c.tab))->colorImage->color, ColorOf(color));
    }
  }
  EXPECT_EQ(Session().Base.Id, saved.Base.Id);
  EXPECT_EQ(Session().HairColor, saved.HairColor);
  EXPECT_EQ(Session().EyesColor, saved.EyesColor);
}

// A colour of the avatar that is not offered selects no swatch and stays as it is.
TEST_F(AvatarScreenTest, FillingThePanelNeverAppliesAColour) {
  LogIn();
  Cancel();
  Session().HairColor = "123456";
  OpenFromFooter();
  engine::LogCapture log;
  const int toggles = app().Audio().PlayCount("toggle");
  Tap(TabPath(CustomizationType::Hair));
  EXPECT_EQ(Colors()->SelectedIndex(), -1);
  EXPECT_EQ(Preview().HairColor, "123456");
  EXPECT_EQ(Layers()->hairElement->colorImage->color, ColorOf("123456"));
  EXPECT_EQ(app().Audio().PlayCount("toggle"), toggles);
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "api/avatar/bases/"), 0);
}

// The other gender's toggle: a random avatar of that gender replaces the preview and the grid
// offers that gender's elements; the toggle already on asks for nothing.
TEST_F(AvatarScreenTest, TheOtherGenderBringsARandomAvatarAndItsElements) {
  LogIn();
  const int g = Session().Gender, other = 1 - g;
  engine::LogCapture log;
  Tap("GenderToggle" + std::to_string(g));
  EXPECT_EQ(AvatarRequests(log), 0);
  EXPECT_EQ(Genders()->SelectedGender(), g);

  Tap(TabPath(CustomizationType::Hair));
  log.Clear();
  Tap("GenderToggle" + std::to_string(other));
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "random/ : " + std::to_string(other)), 1);
  EXPECT_EQ(Preview().Gender, other);
  EXPECT_EQ(Preview().CheckMissingElement(), -1);
  EXPECT_EQ(Genders()->SelectedGender(), other);
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "customizations/?type=4&gender=" + std::to_string(other)), 1);
  const auto cells = Grid()->Cells();
  ASSERT_FALSE(cells.empty());
  for (auto* cell : cells) EXPECT_EQ(cell->Element().Gender, other) << cell->Owner()->Name();
  EXPECT_EQ(Session().Gender, g);  // nothing saved
}

// A failed random avatar keeps the avatar, and the toggle and the edited gender go back to
// its gender, so the grid keeps offering that gender's elements.
TEST_F(AvatarScreenTest, AFailedRandomAvatarGoesBackToThePreviewsGender) {
  LogIn();
  const int g = Session().Gender;
  server_->SetFault("api/avatar/random/", 500);
  Tap("GenderToggle" + std::to_string(1 - g));
  ASSERT_TRUE(Until([&] { return Visible("Popup"); }));
  EXPECT_EQ(Text("TexteInfos"), "Impossible de charger un avatar aléatoire");
  Tap("ButtonOK");
  EXPECT_EQ(Genders()->SelectedGender(), g);
  EXPECT_EQ(Controller()->CurrentGender(), g);
  EXPECT_EQ(Preview().Gender, g);
  engine::LogCapture log;
  Tap(TabPath(CustomizationType::Cloth));
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "customizations/?type=0&gender=" + std::to_string(g)), 1);
}

// A gender the toggles do not know: none is on, and nothing is asked until one is picked.
TEST_F(AvatarScreenTest, AGenderOutsideZeroAndOneSelectsNoToggle) {
  LogIn();
  Cancel();
  Session().Gender = 5;
  engine::LogCapture log;
  OpenFromFooter();
  EXPECT_EQ(Genders()->SelectedGender(), -1);
  EXPECT_EQ(Controller()->CurrentGender(), -1);
  EXPECT_EQ(AvatarRequests(log), 0);
  Tap("GenderToggle0");
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "random/ : 0"), 1);
  EXPECT_EQ(Preview().Gender, 0);
}

// The grid: only the worn element's cell starts on; a catalogue without it has none on and
// wears nothing new; a pick wears it without sending anything; a new grid frees the icons of
// the old cells and is built again from its template.
TEST_F(AvatarScreenTest, TheGridWearsOnlyWhatIsPickedAndFreesItsOldIcons) {
  LogIn();
  Tap(TabPath(CustomizationType::Cloth));
  auto cells = Grid()->Cells();
  ASSERT_GE(cells.size(), 2u);
  int on = 0;
  for (auto* cell : cells)
    if (cell->selectionToggle->IsOn()) {
      ++on;
      EXPECT_EQ(cell->Element().Id, Preview().Cloth.Id);
    }
  EXPECT_EQ(on, 1);
  ASSERT_TRUE(Until([&] {
    return std::all_of(cells.begin(), cells.end(), [](auto* c) { return c->elementImage->DownloadedTexture() != nullptr; });
  }));
  std::vector<std::shared_ptr<engine::media::Texture>> icons;
  for (auto* cell : cells) icons.push_back(cell->elementImage->DownloadedTexture());

  // A pick: the layer changes, nothing is sent.
  auto* other = *std::find_if(cells.begin(), cells.end(), [](auto* c) { return !c->selectionToggle->IsOn(); });
  const Customization picked = other->Element();
  engine::LogCapture log;
  Tap(picked.Name);
  EXPECT_EQ(Preview().Cloth.Id, picked.Id);
  EXPECT_EQ(Layers()->clothElement->Url(), picked.ImageUrl);
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "api/"), 0);
  Tap(picked.Name);  // the worn cell stays on
  EXPECT_TRUE(other->selectionToggle->IsOn());

  // Another tab, and back: the old cells and their icons are gone, new cells are built, and
  // building them changes no layer.
  int changes = 0;
  engine::ScopedConnection counting;
  counting = Manager()->OnElementChanged.Connect([&](int, const std::string&) { ++changes; });
  Tap(TabPath(CustomizationType::Eyes));
  EXPECT_EQ(changes, 0);
  for (const auto& icon : icons) EXPECT_TRUE(icon->IsDestroyed());
  Preview().Cloth.Id = 9999;  // worn, but not in the catalogue
  Tap(TabPath(CustomizationType::Cloth));
  cells = Grid()->Cells();
  EXPECT_EQ(cells.size(), icons.size());
  for (auto* cell : cells) EXPECT_FALSE(cell->selectionToggle->IsOn()) << cell->Owner()->Name();
  EXPECT_EQ(Preview().Cloth.Id, 9999);
}

// Quick tab changes: the grid shows the last tab's catalogue, whatever the order of answers.
TEST_F(AvatarScreenTest, TheGridShowsTheCatalogueOfTheLastTabOpened) {
  LogIn();
  ASSERT_TRUE(d().Tap(TabPath(CustomizationType::Hair)));
  ASSERT_TRUE(d().Tap(TabPath(CustomizationType::Mouth)));
  Controller()->SetCurrentType(TabOf(CustomizationType::Eyes));
  WaitSettled();
  const auto cells = Grid()->Cells();
  ASSERT_FALSE(cells.empty());
  for (auto* cell : cells) EXPECT_EQ(cell->Element().Type, int(CustomizationType::Eyes)) << cell->Owner()->Name();
}

// A save with a part missing names the first missing part, in the order cloth, eyes, face,
// gadget, hair, mouth, base; nothing is sent and the screen stays open.
TEST_F(AvatarScreenTest, SavingAnIncompleteAvatarSaysWhatIsMissing) {
  LogIn();
  struct Case {
    std::vector<int> missing;  // 0-5 the slots, 6 the base's head
    const char* message;
  } cases[] = {
      {{0, 1}, "Il manque un vêtement à votre avatar !"}, {{1, 5}, "Il manque des yeux à votre avatar !"},
      {{2}, "Il manque un visage à votre avatar !"},      {{3, 6}, "Il manque un gadget à votre avatar !"},
      {{4}, "Il manque des cheveux à votre avatar !"},   {{5}, "Il manque une bouche à votre avatar !"},
      {{6}, "Il manque une base à votre avatar !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Manager()->LoadAvatarServer();
    for (int part : c.missing) {
      if (part == 6) Preview().Base.Head = {};
      else *Preview().Slot(part) = {};
    }
    engine::LogCapture log;
    Tap("AvatarSaveButton");
    ASSERT_TRUE(Until([&] { return Visible("Popup"); }));
    EXPECT_EQ(Text("TextTitle"), "Élément manquant");
    EXPECT_EQ(Text("TexteInfos"), c.message);
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "api/players/"), 0);
    Tap("ButtonOK");
    EXPECT_TRUE(Visible("AvatarPanel"));
  }
}

// An avatar the server holds incomplete: the screen and page 3 say what it lacks, the layer
// stays empty, and a save says so too.
TEST_F(AvatarScreenTest, AnIncompleteAvatarShowsWhatItLacks) {
  auto s = server_->Db().Prepare("UPDATE player_avatars SET cloth_id = NULL WHERE player_id = ?1");
  s.Bind(1, PlayerId()).Run();
  LogIn();
  ASSERT_TRUE(Visible("AvatarPanel"));
  EXPECT_TRUE(Visible("AvatarMissingText"));
  EXPECT_EQ(Text("AvatarMissingText"), "Il manque un vêtement à votre avatar !");
  EXPECT_FALSE(Layers()->clothElement->mainImage->Enabled());
  EXPECT_TRUE(Layers()->faceElement->mainImage->Enabled());
  Tap("AvatarSaveButton");
  ASSERT_TRUE(Until([&] { return Visible("Popup"); }));
  EXPECT_EQ(Text("TexteInfos"), "Il manque un vêtement à votre avatar !");
  Tap("ButtonOK");
  // Picking a cloth completes it: the text goes.
  Tap(TabPath(CustomizationType::Cloth));
  Tap(Grid()->Cells().front()->Owner()->Name());
  EXPECT_FALSE(Visible("AvatarMissingText"));
  Cancel();
  ASSERT_TRUE(Until([&] { return Visible("AvatarPageMissingText"); }));
  EXPECT_EQ(Text("AvatarPageMissingText"), "Il manque un vêtement à votre avatar !");
}

// Cancel drops the edits at once; the reload from the server is copied into the session's
// own record, so the header keeps following it.
TEST_F(AvatarScreenTest, CancelDropsTheEditsAndTheHeaderKeepsFollowingThePlayer) {
  LogIn();
  const Avatar saved = Session();
  const PlayerDetails* record = DataHandler::Instance()->GameData().Me.get();
  Tap(TabPath(CustomizationType::Hair));
  Tap("ColorSwatch4");
  Tap(TabPath(CustomizationType::Cloth));
  auto cells = Grid()->Cells();
  auto* pick = *std::find_if(cells.begin(), cells.end(), [](auto* c) { return !c->selectionToggle->IsOn(); });
  Tap(pick->Owner()->Name());
  EXPECT_NE(Preview().Cloth.Id, saved.Cloth.Id);
  EXPECT_EQ(Session().HairColor, saved.HairColor);  // the session is never edited
  auto s = server_->Db().Prepare("UPDATE players SET red_tokens = 41 WHERE id = ?1");
  s.Bind(1, PlayerId()).Run();

  Cancel();
  ASSERT_TRUE(Until([&] { return DataHandler::Instance()->GameData().Me->RedTokens == 41; }));
  EXPECT_EQ(DataHandler::Instance()->GameData().Me.get(), record);
  EXPECT_EQ(Preview().HairColor, saved.HairColor);
  EXPECT_EQ(Preview().Cloth.Id, saved.Cloth.Id);
  DataHandler::Instance()->GameData().Me->ModifyTokenAmount(2, 1);
  EXPECT_TRUE(Until([&] { return Text("redTokenText") == "42"; }, 5)) << Text("redTokenText");
}

// The whole flow: gender, skin colour, hair colour and an element, then save: the screen
// closes, the footer and the home block show the new avatar, the server holds the eleven
// values. After a restart the screen does not open by itself, and opened it shows the same
// avatar, read from the server.
TEST_F(AvatarScreenTest, ASavedAvatarIsTheServersAndSurvivesARestart) {
  LogIn();
  ui_FooterAvatar* footer = app().Loop().FindObjectOfType<ui_FooterAvatar>(true);
  ASSERT_TRUE(Until([&] { return footer->DownloadedTexture() != nullptr; }));
  const std::string oldThumbnail = footer->ImageProfil->sprite.Name();
  const int other = 1 - Session().Gender;
  Tap("GenderToggle" + std::to_string(other));
  Tap(TabPath(CustomizationType::Face));
  Tap("ColorSwatch1");
  Tap(TabPath(CustomizationType::Hair));
  Tap("ColorSwatch3");
  Tap(TabPath(CustomizationType::Cloth));
  auto cells = Grid()->Cells();
  auto* pick = *std::find_if(cells.begin(), cells.end(), [](auto* c) { return !c->selectionToggle->IsOn(); });
  Tap(pick->Owner()->Name());
  const Avatar edited = Preview();
  ASSERT_EQ(edited.CheckMissingElement(), -1);

  engine::LogCapture log;
  Tap("AvatarSaveButton");
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Info, "api/players/" + std::to_string(PlayerId()) + "/"), 1);
  EXPECT_FALSE(Visible("AvatarPanel"));
  EXPECT_EQ(Session().Cloth.Id, edited.Cloth.Id);
  ASSERT_TRUE(Until([&] {
    return footer->ImageProfil->sprite.Name() == UrlToObject::FileName(Session().Thumbnail) && Settled();
  }));
  EXPECT_NE(footer->ImageProfil->sprite.Name(), oldThumbnail);
  ui_ProfileAvatar* profile = app().Loop().FindObjectOfType<ui_ProfileAvatar>(true);
  ASSERT_TRUE(Until([&] { return profile->Avatar->ActiveSelf(); }));
  EXPECT_EQ(profile->ClothImg->sprite.Name(), UrlToObject::FileName(edited.Cloth.ImageUrl));

  auto row = server_->Db().Prepare(
      "SELECT p.gender, a.face_id, a.eyes_id, a.mouth_id, a.hair_id, a.gadget_id, a.cloth_id, p.eyes_color, "
      "p.mouth_color, p.hair_color, a.base_id FROM players p JOIN player_avatars a ON a.player_id = p.id "
      "WHERE p.id = ?1");
  row.Bind(1, PlayerId());
  ASSERT_TRUE(row.Step());
  EXPECT_EQ(row.Int(0), other);
  EXPECT_EQ(row.Int(1), edited.Face.Id);
  EXPECT_EQ(row.Int(2), edited.Eyes.Id);
  EXPECT_EQ(row.Int(3), edited.Mouth.Id);
  EXPECT_EQ(row.Int(4), edited.Hair.Id);
  EXPECT_EQ(row.Int(5), edited.Gadget.Id);
  EXPECT_EQ(row.Int(6), edited.Cloth.Id);
  EXPECT_EQ(row.Text(7), edited.EyesColor);
  EXPECT_EQ(row.Text(8), edited.MouthColor);
  EXPECT_EQ(row.Text(9), edited.HairColor);
  EXPECT_EQ(row.Int(10), edited.Base.Id);

  app().Restart();
  d().SetRealTime(true);
  ASSERT_TRUE(Until([&] { return Visible("MainScreen"); })) << d().LastError();
  d().Frames(2);
  WaitSettled();
  EXPECT_FALSE(Visible("AvatarPanel"));  // the first launch is over
  OpenFromFooter();
  EXPECT_EQ(Preview().Gender, other);
  EXPECT_EQ(Preview().Cloth.Id, edited.Cloth.Id);
  EXPECT_EQ(Preview().Base.Id, edited.Base.Id);
  EXPECT_EQ(Preview().HairColor, edited.HairColor);
  EXPECT_EQ(Genders()->SelectedGender(), other);
}

// The tabs' colours are the server's: every skin colour of a tab has a base of that gender
// on the seeded server, in the same order, and each seeded player wears colours offered on
// the eyes, hair and mouth tabs.
TEST_F(AvatarScreenTest, TheColoursOfferedAreTheServersPalette) {
  for (int gender : {0, 1}) {
    SCOPED_TRACE(gender);
    std::vector<std::string> offered;
    for (const AvatarColor& c : Offered(CustomizationType::Face, gender)) offered.push_back(ColorText(c));
    std::vector<std::string> bases;
    auto s = server_->Db().Prepare("SELECT color FROM avatar_bases WHERE gender = ?1 ORDER BY id");
    s.Bind(1, gender);
    while (s.Step()) bases.push_back(s.Text(0));
    EXPECT_EQ(bases, offered);
  }
  auto players = server_->Db().Prepare("SELECT gender, eyes_color, hair_color, mouth_color FROM players");
  int n = 0;
  while (players.Step()) {
    ++n;
    const int g = players.Int(0) == 1 ? 1 : 0;
    const std::pair<CustomizationType, std::string> worn[] = {{CustomizationType::Eyes, players.Text(1)},
                                                              {CustomizationType::Hair, players.Text(2)},
                                                              {CustomizationType::Mouth, players.Text(3)}};
    for (const auto& [type, text] : worn) {
      const auto colors = Offered(type, g);
      EXPECT_NE(std::find(colors.begin(), colors.end(), ParseColorText(text)), colors.end()) << text;
    }
  }
  EXPECT_GT(n, 0);
}

// The configuration: a tab's colours by the palette's kind (none for an empty or unknown
// kind), a type outside the six elements left out, the first tab kept inside the tabs.
TEST(AvatarScreenConfig, TabsTakeTheirColoursFromThePalette) {
  AvatarPalette palette;
  palette.hair = {{"2C1B10", "6B4423"}, {"D4A76A"}};
  engine::LogCapture log;
  const AvatarScreenConfig config = ParseAvatarScreenConfig(
      R"({"firstTab": 7, "AvatarTypeParameters": [
        {"type": 4, "colors": "hair", "label": "AVATAR/TAB_HAIR", "icon": "/media/h.png"},
        {"type": 3, "isMixed": true, "colors": ""},
        {"type": 7, "colors": "hair"},
        {"type": 1, "colors": "freckles"}]})",
      palette);
  ASSERT_EQ(config.tabs.size(), 3u);
  EXPECT_EQ(config.firstTab, 2);
  EXPECT_EQ(config.tabs[0].type, CustomizationType::Hair);
  EXPECT_EQ(config.tabs[0].ColorsFor(0), (std::vector<AvatarColor>{ParseColorText("2C1B10"), ParseColorText("6B4423")}));
  EXPECT_EQ(config.tabs[0].ColorsFor(1), std::vector<AvatarColor>{ParseColorText("D4A76A")});
  EXPECT_EQ(config.tabs[0].icon, "/media/h.png");
  EXPECT_TRUE(config.tabs[1].isMixed);
  EXPECT_TRUE(config.tabs[1].ColorsFor(0).empty());
  EXPECT_TRUE(config.tabs[2].ColorsFor(1).empty());
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "type 7"), 1);
  // The shipped files: six tabs, the Face tab first with the skin colours.
  const AvatarScreenConfig shipped = LoadAvatarScreenConfig();
  ASSERT_EQ(shipped.tabs.size(), 6u);
  EXPECT_EQ(shipped.tabs[size_t(shipped.firstTab)].type, CustomizationType::Face);
  EXPECT_EQ(shipped.tabs[size_t(shipped.firstTab)].ColorsFor(1).size(), 5u);
}

// A save the server refuses shows its popup and keeps the screen open with the edits;
// leaving page 3 for another page drops them, as a cancel does.
TEST_F(AvatarScreenTest, ARefusedSaveKeepsTheEditsAndLeavingThePageDropsThem) {
  LogIn();
  Cancel();
  OpenFromFooter();
  const Avatar saved = Session();
  Tap(TabPath(CustomizationType::Hair));
  const int swatch = (std::max(Colors()->SelectedIndex(), 0) + 1) % 5;
  Tap("ColorSwatch" + std::to_string(swatch));
  const std::string edited = Preview().HairColor;
  ASSERT_NE(edited, saved.HairColor);
  server_->SetFault("api/players/" + std::to_string(PlayerId()) + "/", 500);
  Tap("AvatarSaveButton");
  ASSERT_TRUE(Until([&] { return Visible("Popup"); }));
  EXPECT_EQ(Text("TexteInfos"), "Impossible de sauvegarder l'avatar");
  Tap("ButtonOK");
  EXPECT_TRUE(Visible("AvatarPanel"));
  EXPECT_EQ(Preview().HairColor, edited);
  EXPECT_EQ(Session().HairColor, saved.HairColor);

  Tap("FooterToggle1");
  EXPECT_FALSE(Visible("AvatarPanel"));
  EXPECT_EQ(Preview().HairColor, saved.HairColor);
}

// A data refresh (the app resumed) while the screen is open keeps its edits.
TEST_F(AvatarScreenTest, ARefreshWhileTheScreenIsOpenKeepsTheEdits) {
  LogIn();
  Tap(TabPath(CustomizationType::Hair));
  const int swatch = (std::max(Colors()->SelectedIndex(), 0) + 1) % 5;
  Tap("ColorSwatch" + std::to_string(swatch));
  const std::string edited = Preview().HairColor;
  ASSERT_NE(edited, Session().HairColor);
  app().Loop().FindObjectOfType<DataRefresh>(true)->onDataRefresh.Raise();
  WaitSettled();
  EXPECT_EQ(Preview().HairColor, edited);
  EXPECT_TRUE(Visible("AvatarPanel"));
}
