// The real client against the real reference server (in process, on an ephemeral
// port), driven as a person would: taps, typing, keys and swipes through the event system.
#include "palmares_source_dir.h"
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <httplib.h>

#include <functional>
#include <optional>

#include "client/core/save_module.h"
#include "client/data/data_handler.h"
#include "client/kit/scene_style.h"
#include "client/performance/ui_panel_performance.h"
#include "client/shell/data_refresh.h"
#include "client/shell/settings_manager.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/stylized_toggle.h"
#include "client/ui/ui_window_group_handler.h"
#include "engine/cloud/analytics_client.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/device/device_services.h"
#include "engine/json/json.h"
#include "engine/media/image.h"
#include "engine/net/http_client.h"
#include "tests/support/hostile_server.h"
#include "engine/platform/host.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/testing/scenario.h"
#include "engine/ui/draw.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/toggle.h"
#include "tests/support/seeded_server.h"
#include "tests/client/shell/seeded_app_test.h"

namespace {

// Wall-clock seconds a wait on the screen may take: enough for a login and its six loads on a
// loaded machine. Only a fault reaches it; the waits end as soon as their condition holds.
constexpr double kNetLimit = 15;
using Params = std::vector<engine::cloud::Parameter>;

struct Balances {
  int32_t red_tokens = 0, purple_tokens = 0, gold_tokens = 0;
  template <class V> void Visit(V& v) {
    v("red_tokens", "red_tokens", red_tokens);
    v("purple_tokens", "purple_tokens", purple_tokens);
    v("gold_tokens", "gold_tokens", gold_tokens);
  }
};
struct TokenAnswer {
  std::string token;
  template <class V> void Visit(V& v) { v("token", "token", token); }
};

class FirstRunTest : public SeededAppTest {
 protected:
  void TearDown() override {
    SeededAppTest::TearDown();
    for (const char* f : {"api/authenticate/", "api/gauges/", "api/me/"}) {
      server_->SetFault(f, 0);
      server_->SetBodyFault(f, palmares::server::BadBody::None);
    }
  }

  // Visible, then one more frame: components of a screen that just opened start
  // (OnStart) in the frame after their activation.
  bool Until(const char* path, double limit = kNetLimit) {
    bool ok = d().WaitUntil([&] { return d().IsVisible(path); }, limit);
    d().Frames(1);
    return ok;
  }
  std::string Text(const char* path) { return d().TextOf(path).value_or("<none>"); }
  bool HasStoredToken() {
    return Root::Modules::Save::SaveModule::Instance()->HasKey(DataHandler::Instance()->SaveKey->Token);
  }
  void LogIn(const char* user = "agent01", const char* password = "palmares") {
    ASSERT_TRUE(Until("LoginScreen")) << d().LastError();
    ASSERT_TRUE(d().Type("InputUsername", user));
    ASSERT_TRUE(d().Type("InputPassword", password));
    ASSERT_TRUE(d().Tap("LoginButton"));
  }
  void LogInToMain(const char* user = "agent01") {
    LogIn(user);
    ASSERT_TRUE(Until("MainScreen")) << d().LastError();
    CloseFirstLaunchPanel();
  }
  // The first launch opens the avatar screen over the main window, under the spinner of the
  // home panel's loads: a tap before they are in would hit the spinner, not the button.
  void CloseFirstLaunchPanel() {
    d().Frames(2);  // the first-launch panel opens before the main screen's first frame
    if (d().IsVisible("AvatarPanel")) CloseAvatarPanel();
    WaitForPages();
  }
  // The spinner of the first rankings holds taps: the close waits for them all to be in (the
  // spinner may be down between the home page's and the performance page's).
  void CloseAvatarPanel() {
    WaitForPages();
    ASSERT_TRUE(d().Tap("AvatarPanelClose"));
    EXPECT_FALSE(d().IsVisible("AvatarPanel"));
  }
  // The home panel loads its rankings under the spinner, which holds taps until it is down.
  // The performance page's first ranking may leave after the home page's: both must be in.
  void WaitForPages() {
    auto settled = [&] {
      auto* panel = engine::Scene::FindObjectOfType<ui_PanelPerformance>();
      return !d().IsVisible("Spinner") && (!panel || !panel->RequestPending());
    };
    ASSERT_TRUE(d().WaitUntil(settled, kNetLimit, true)) << d().LastError();
    d().Frames(1);
  }
  // The page view has come to rest on its page (the slide after a swipe or a footer tap).
  bool Snapped(const engine::ui::PageSnap* snap) {
    return d().WaitUntil([snap] { return !snap->IsMoving(); }, 2);
  }
  void Resume() {
    app().Loop().SetAppPaused(true);
    d().Frames(1);
    app().Loop().SetAppPaused(false);
  }
  // Points the app at another server, as the developer panel's environment switch does.
  void UseServer(const std::string& base) {
    auto urls = std::make_shared<UrlData>(*DataHandler::Instance()->Url);
    urls->jsonUrl = base;
    DataHandler::Instance()->Url = urls;
  }
  // The player's balances read independently over the wire.
  Balances ServerBalances() {
    engine::net::HttpClient client;
    auto auth = engine::net::HttpRequest::Create(server_->BaseUrl() + "api/authenticate/", engine::net::HttpMethod::Post);
    auth->AddField("username", "AGENT01");
    auth->AddField("password", "palmares");
    client.SendAndWait(auth);
    auto token = auth->Response() ? engine::json::Read<TokenAnswer>(auth->Response()->body) : std::nullopt;
    EXPECT_TRUE(token.has_value());
    auto me = engine::net::HttpRequest::Create(server_->BaseUrl() + "api/me/");
    me->AddHeader("Authorization", "Token " + (token ? token->token : std::string()));
    client.SendAndWait(me);
    auto b = me->Response() ? engine::json::Read<Balances>(me->Response()->body) : std::nullopt;
    EXPECT_TRUE(b.has_value());
    return b.value_or(Balances{});
  }
};

TEST_F(FirstRunTest, GoodLoginWithALowerCaseNameReachesTheMainWindowWithTheServersCounts) {
  ASSERT_TRUE(Until("LoginScreen"));
  EXPECT_FALSE(d().IsVisible("MainScreen"));
  ASSERT_TRUE(d().Type("InputUsername", "agent01"));
  EXPECT_EQ(Text("InputUsername"), "AGENT01");
  ASSERT_TRUE(d().Type("InputPassword", "palmares"));
  ASSERT_TRUE(d().Tap("LoginButton"));
  // The server only knows the name in capitals: reaching the main window shows it was sent so.
  ASSERT_TRUE(Until("MainScreen")) << d().LastError();
  EXPECT_TRUE(HasStoredToken());
  EXPECT_EQ(app().EventCount("login"), 1);
  // The first launch shows the avatar screen once, over the main window. The home panel's
  // loads hold the spinner up over it for a while: it closes once they are in.
  EXPECT_TRUE(d().IsVisible("AvatarPanel"));
  CloseAvatarPanel();
  Balances b = ServerBalances();
  EXPECT_EQ(Text("redTokenText"), std::to_string(b.red_tokens));
  EXPECT_EQ(Text("purpleTokenText"), std::to_string(b.purple_tokens));
  EXPECT_EQ(Text("goldTokenText"), std::to_string(b.gold_tokens));
  EXPECT_TRUE(d().IsVisible("Header"));
  EXPECT_TRUE(d().IsVisible("Footer"));
  EXPECT_FALSE(d().IsVisible("Spinner"));
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
  // The analytics user carries the player's centre, unit and team.
  auto* data = DataHandler::Instance();
  auto team = data->LoadTeamMe();
  Params expected{{"center", data->LoadCenterMe()->Name},
                  {"unit", data->LoadUnitMe()->Name},
                  {"team", std::to_string(team->Id) + " " + team->Name}};
  EXPECT_EQ(app().Analytics().properties, expected);
  EXPECT_GT(team->Id, 0);
}

TEST_F(FirstRunTest, EmptyFieldShowsTheEmptyErrorAndSendsNothing) {
  ASSERT_TRUE(Until("LoginScreen"));
  ASSERT_TRUE(d().Type("InputUsername", "agent01"));
  ASSERT_TRUE(d().Tap("LoginButton"));
  ASSERT_TRUE(Until("Popup"));
  EXPECT_EQ(Text("TextTitle"), "Erreur");
  EXPECT_EQ(Text("TexteInfos"), "Veuillez saisir votre identifiant et votre mot de passe.");
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
  EXPECT_FALSE(HasStoredToken());
}

TEST_F(FirstRunTest, AnAuthenticationAnswerWithoutTokenEndsInAnErrorNotAStuckSpinner) {
  server_->SetFault("api/authenticate/", 200);
  LogIn();
  ASSERT_TRUE(Until("Popup")) << d().LastError();
  EXPECT_EQ(Text("TextTitle"), "Erreur");
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
  EXPECT_FALSE(d().IsVisible("MainScreen"));
}

TEST_F(FirstRunTest, WrongPasswordShowsTheBadLoginPopupAndKeepsThePassword) {
  LogIn("agent01", "pas-le-bon");
  ASSERT_TRUE(Until("Popup")) << d().LastError();
  EXPECT_EQ(Text("TextTitle"), "Erreur");
  EXPECT_EQ(Text("TexteInfos"), "Identifiant ou mot de passe incorrect.");
  ASSERT_TRUE(d().Tap("ButtonOK"));
  EXPECT_EQ(d().Find("InputPassword")->GetComponent<engine::ui::InputField>()->GetText(), "pas-le-bon");
  EXPECT_EQ(app().EventCount("bad_login_error"), 1);
  EXPECT_FALSE(HasStoredToken());
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
}

// After five wrong passwords for one name the server refuses it (429) for a while: the
// popup shows the server's French message, not the network error; nothing is stored.
TEST_F(FirstRunTest, TooManyFailedLoginsShowTheServersMessage) {
  httplib::Client client("127.0.0.1", server_->Port());
  for (int i = 0; i < 5; ++i) client.Post("/api/authenticate/", httplib::Params{{"username", "CENTRE01"}, {"password", "x"}});
  LogIn("centre01", "palmares");
  ASSERT_TRUE(Until("Popup")) << d().LastError();
  EXPECT_EQ(Text("TextTitle"), "Erreur");
  EXPECT_EQ(Text("TexteInfos"), "Trop de tentatives de connexion pour cet identifiant. Réessayez dans 15 minutes.");
  EXPECT_EQ(app().EventCount("throttled_login_error"), 1);
  EXPECT_FALSE(HasStoredToken());
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
}

TEST_F(FirstRunTest, ServerFailureShowsTheGeneralErrorAndClearsThePasswordOnOk) {
  server_->SetFault("api/authenticate/", 503);
  LogIn();
  ASSERT_TRUE(Until("Popup")) << d().LastError();
  EXPECT_EQ(Text("TexteInfos"), "Connexion au serveur impossible. Vérifiez votre connexion internet, puis réessayez.");
  EXPECT_EQ(d().Find("InputPassword")->GetComponent<engine::ui::InputField>()->GetText(), "palmares");
  ASSERT_TRUE(d().Tap("ButtonOK"));
  EXPECT_EQ(d().Find("InputPassword")->GetComponent<engine::ui::InputField>()->GetText(), "");
  EXPECT_EQ(app().EventCount("login_error"), 1);
}

TEST_F(FirstRunTest, ServerDownShowsTheGeneralErrorAndClearsThePasswordOnOk) {
  // Nothing listens on the address: no answer at all.
  app_.reset();
  app_.emplace("http://127.0.0.1:1/");
  app().Start();
  d().SetRealTime(true);
  LogIn();
  ASSERT_TRUE(Until("Popup")) << d().LastError();
  EXPECT_EQ(Text("TextTitle"), "Erreur");
  EXPECT_EQ(Text("TexteInfos"), "Connexion au serveur impossible. Vérifiez votre connexion internet, puis réessayez.");
  ASSERT_TRUE(d().Tap("ButtonOK"));
  EXPECT_EQ(d().Find("InputPassword")->GetComponent<engine::ui::InputField>()->GetText(), "");
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
}

TEST_F(FirstRunTest, RestartWithTheStoredTokenGoesStraightToTheMainWindow) {
  LogInToMain();
  app().Restart();
  d().SetRealTime(true);
  bool sawLogin = false;
  ASSERT_TRUE(d().WaitUntil([&] {
    sawLogin = sawLogin || d().IsVisible("LoginScreen");
    return d().IsVisible("MainScreen");
  }, kNetLimit)) << d().LastError();
  EXPECT_FALSE(sawLogin);
  EXPECT_FALSE(d().IsVisible("AvatarPanel"));  // once per installation
  EXPECT_EQ(app().EventCount("login"), 2);
}

// A failing status and a success whose body does not read are the same failed load: never an
// empty main window.
TEST_F(FirstRunTest, StoredTokenWithAFailingLoadAsksToLogInAgain) {
  using palmares::server::BadBody;
  struct Case {
    const char* name;
    int status;
    BadBody body;
  };
  const Case cases[] = {{"500", 500, BadBody::None}, {"not JSON", 0, BadBody::Garbage}};
  int errors = 0;
  for (const Case& c : cases) {
    LogInToMain();
    server_->SetFault("api/gauges/", c.status);
    server_->SetBodyFault("api/gauges/", c.body);
    app().Restart();
    d().SetRealTime(true);
    ASSERT_TRUE(Until("Popup")) << c.name << ": " << d().LastError();
    server_->SetFault("api/gauges/", 0);
    server_->SetBodyFault("api/gauges/", BadBody::None);
    EXPECT_FALSE(d().IsVisible("MainScreen")) << c.name;
    EXPECT_EQ(Text("TextTitle"), "Impossible de se connecter") << c.name;
    EXPECT_EQ(Text("TexteInfos"), "Veuillez vous reconnecter.") << c.name;
    EXPECT_FALSE(HasStoredToken()) << c.name;
    ASSERT_TRUE(d().Tap("ButtonOK")) << c.name;
    EXPECT_TRUE(Until("LoginScreen")) << c.name;
    EXPECT_EQ(app().EventCount("load_data_error"), ++errors) << c.name;
  }
}

// The splash has no control of its own: its popup is the only way to the login form. The
// back key's question goes over it and « Annuler » gives it back, its OK still leading on.
TEST_F(FirstRunTest, BackKeyOverTheFailedLoadPopupGivesItBackOnCancel) {
  engine::device::ClearQuitRequest();
  LogInToMain();
  server_->SetFault("api/gauges/", 500);
  app().Restart();
  d().SetRealTime(true);
  ASSERT_TRUE(Until("Popup")) << d().LastError();
  ASSERT_EQ(Text("TextTitle"), "Impossible de se connecter");
  d().PressKey(engine::Key::Escape);
  EXPECT_EQ(Text("TextTitle"), "Quitter Palmarès");
  ASSERT_TRUE(d().Tap("ButtonCancel"));
  EXPECT_FALSE(engine::device::QuitRequested());
  ASSERT_TRUE(d().IsVisible("Popup"));
  EXPECT_EQ(Text("TextTitle"), "Impossible de se connecter");
  EXPECT_EQ(Text("TexteInfos"), "Veuillez vous reconnecter.");
  EXPECT_TRUE(d().IsVisible("AutoLoginScreen"));
  ASSERT_TRUE(d().Tap("ButtonOK"));
  EXPECT_TRUE(Until("LoginScreen"));
}

// The same on the login form: the error's OK (which empties the password) is not lost.
TEST_F(FirstRunTest, BackKeyOverALoginErrorKeepsItsOk) {
  engine::device::ClearQuitRequest();
  server_->SetFault("api/authenticate/", 503);
  LogIn();
  ASSERT_TRUE(Until("Popup")) << d().LastError();
  d().PressKey(engine::Key::Escape);
  EXPECT_EQ(Text("TextTitle"), "Quitter Palmarès");
  ASSERT_TRUE(d().Tap("ButtonCancel"));
  EXPECT_EQ(Text("TextTitle"), "Erreur");
  ASSERT_TRUE(d().Tap("ButtonOK"));
  EXPECT_EQ(d().Find("InputPassword")->GetComponent<engine::ui::InputField>()->GetText(), "");
  EXPECT_FALSE(d().IsVisible("Popup"));
}

TEST_F(FirstRunTest, BackKeyAsksBeforeQuittingFromTheMainWindow) {
  LogInToMain();
  d().PressKey(engine::Key::Escape);
  d().Frames(1);
  ASSERT_TRUE(d().IsVisible("Popup"));
  EXPECT_EQ(Text("TextTitle"), "Quitter Palmarès");
  ASSERT_TRUE(d().Tap("ButtonCancel"));
  EXPECT_FALSE(engine::device::QuitRequested());
  EXPECT_TRUE(d().IsVisible("MainScreen"));
  d().PressKey(engine::Key::Escape);
  d().Frames(1);
  ASSERT_TRUE(d().Tap("ButtonValidate"));
  EXPECT_TRUE(engine::device::QuitRequested());
}

TEST_F(FirstRunTest, SwipingAndTheFooterAgree) {
  LogInToMain();
  auto* snap = d().Find("PageView")->GetComponent<engine::ui::PageSnap>();
  // A button is on, and its pictogram lit (light over the page's colour), only for the current page.
  auto on = [&](int i) {
    const std::string name = "FooterToggle" + std::to_string(i);
    const bool isOn = d().Find(name.c_str())->GetComponent<engine::ui::Toggle>()->IsOn();
    const auto* glyph = d().Find((name + "/Icon/Glyph").c_str())->GetComponent<engine::ui::Image>();
    EXPECT_EQ(glyph->GetColor() == scene::Palette::TextOnPrimary, isOn) << name;
    return isOn;
  };
  // A swipe's speed is measured on the loop's clock: the manual one, whatever the load.
  d().SetRealTime(false);
  ASSERT_TRUE(Snapped(snap));
  EXPECT_EQ(snap->CurrentPage(), 1);
  EXPECT_TRUE(on(1));
  ASSERT_TRUE(d().Swipe("PageView", engine::testing::SwipeDirection::Left, 0.5f, 4));
  ASSERT_TRUE(Snapped(snap));
  EXPECT_EQ(snap->CurrentPage(), 2);
  EXPECT_TRUE(on(2));
  EXPECT_FALSE(on(1));
  ASSERT_TRUE(d().Tap("FooterToggle4"));
  ASSERT_TRUE(Snapped(snap));
  EXPECT_EQ(snap->CurrentPage(), 4);
  EXPECT_TRUE(on(4));
  EXPECT_TRUE(d().IsVisible("PageSocial/PanelSocial/SocialTabs/TabMessages"));
  ASSERT_TRUE(d().Swipe("PageView", engine::testing::SwipeDirection::Right, 0.5f, 4));
  ASSERT_TRUE(Snapped(snap));
  EXPECT_EQ(snap->CurrentPage(), 3);
  EXPECT_TRUE(on(3));
  EXPECT_FALSE(on(4));
}

// The scene's window group handler freezes the real footer and page view (a game in play,
// a full-screen popup) and releases them.
TEST_F(FirstRunTest, TheWindowGroupHandlerFreezesAndReleasesTheFooterAndTheSwipe) {
  LogInToMain();
  auto* handler = Root::Modules::UI::ui_WindowGroupHandler::Instance();
  ASSERT_NE(handler, nullptr);
  auto* snap = d().Find("PageView")->GetComponent<engine::ui::PageSnap>();
  auto on = [&](int i) {
    return d().Find(("FooterToggle" + std::to_string(i)).c_str())->GetComponent<engine::ui::Toggle>()->IsOn();
  };
  d().SetRealTime(false);
  d().Advance(0.5);
  ASSERT_EQ(snap->CurrentPage(), 1);
  handler->DisableScroll();
  ASSERT_TRUE(d().Tap("FooterToggle4"));
  d().Advance(0.4);
  EXPECT_EQ(snap->CurrentPage(), 1);
  EXPECT_TRUE(on(1));
  EXPECT_FALSE(on(4));
  ASSERT_TRUE(d().Swipe("PageView", engine::testing::SwipeDirection::Left, 0.5f, 4));
  d().Advance(0.4);
  EXPECT_EQ(snap->CurrentPage(), 1);
  EXPECT_TRUE(on(1));

  handler->EnableScroll();
  ASSERT_TRUE(d().Tap("FooterToggle4"));
  d().Advance(0.4);
  EXPECT_EQ(snap->CurrentPage(), 4);
  EXPECT_TRUE(on(4));
  ASSERT_TRUE(d().Swipe("PageView", engine::testing::SwipeDirection::Right, 0.5f, 4));
  d().Advance(0.4);
  EXPECT_EQ(snap->CurrentPage(), 3);
  EXPECT_TRUE(on(3));
}

// On a desktop window the keyboard is an input source: Tab and Return carry the login form,
// the arrows step through the pages
// (the footer's option list is the main window's element, wrapping at both ends), the list
// follows a swipe, a frozen footer does not move, and a text field keeps its arrows. The
// back key still asks once. Without a keyboard (touch) the arrows do nothing.
TEST_F(FirstRunTest, OnADesktopWindowTheKeyboardDrivesTheLoginFormAndThePages) {
  for (bool keyboard : {false, true}) {
    SCOPED_TRACE(keyboard ? "keyboard" : "touch");
    app_.reset();
    app_.emplace(server_->BaseUrl());
    app().keyboardInput = keyboard;
    app().Start();
    d().SetRealTime(true);
    if (keyboard) {
      // The login form with the keys only, once the name is typed: Tab to the password,
      // Return to the button, Return to log in.
      ASSERT_TRUE(Until("LoginScreen")) << d().LastError();
      ASSERT_TRUE(d().Type("InputUsername", "agent01"));
      d().PressKey(engine::Key::Tab);
      engine::Input::PushText("palmares");
      d().Frames(1);
      d().PressKey(engine::Key::Return);
      d().PressKey(engine::Key::Return);
    } else {
      LogIn();
    }
    ASSERT_TRUE(Until("MainScreen")) << d().LastError();
    CloseFirstLaunchPanel();
    auto* snap = d().Find("PageView")->GetComponent<engine::ui::PageSnap>();
    auto on = [&](int i) {
      return d().Find(("FooterToggle" + std::to_string(i)).c_str())->GetComponent<engine::ui::Toggle>()->IsOn();
    };
    auto press = [&](engine::Key key) {
      d().PressKey(key);
      d().Advance(0.4);  // the page snaps on the manual clock
    };
    d().SetRealTime(false);
    d().Advance(0.5);
    ASSERT_EQ(snap->CurrentPage(), 1);
    press(engine::Key::Right);
    if (!keyboard) {
      EXPECT_EQ(snap->CurrentPage(), 1);
      continue;
    }
    EXPECT_EQ(snap->CurrentPage(), 2);
    EXPECT_TRUE(on(2));
    press(engine::Key::Left);
    press(engine::Key::Left);
    EXPECT_EQ(snap->CurrentPage(), 0);
    press(engine::Key::Left);
    EXPECT_EQ(snap->CurrentPage(), 4) << "the list wraps";
    EXPECT_TRUE(on(4));
    ASSERT_TRUE(d().Swipe("PageView", engine::testing::SwipeDirection::Right, 0.5f, 4));
    d().Advance(0.4);
    ASSERT_EQ(snap->CurrentPage(), 3);
    press(engine::Key::Left);
    EXPECT_EQ(snap->CurrentPage(), 2) << "the list follows the swipe";

    auto* handler = Root::Modules::UI::ui_WindowGroupHandler::Instance();
    ASSERT_NE(handler, nullptr);
    handler->DisableScroll();
    press(engine::Key::Right);
    EXPECT_EQ(snap->CurrentPage(), 2) << "a frozen footer does not move";
    handler->EnableScroll();

    WaitForPages();
    ASSERT_TRUE(d().Tap("SearchButton")) << d().LastError();
    ASSERT_TRUE(d().WaitUntil([&] { return d().IsVisible("searchField"); }, 5)) << d().LastError();
    d().Advance(0.5);  // the popup's opening
    WaitForPages();     // and its default list, under the spinner that holds taps
    ASSERT_TRUE(d().Type("searchField", "age"));
    ASSERT_EQ(Text("searchField"), "age");
    press(engine::Key::Left);
    EXPECT_EQ(snap->CurrentPage(), 2) << "the arrows move the field's caret";
    EXPECT_EQ(Text("searchField"), "age");

    engine::device::ClearQuitRequest();
    d().PressKey(engine::Key::Escape);
    ASSERT_TRUE(d().IsVisible("Popup"));
    EXPECT_EQ(Text("TextTitle"), "Quitter Palmarès");
    ASSERT_TRUE(d().Tap("ButtonCancel"));
    EXPECT_FALSE(d().IsVisible("Popup"));
    EXPECT_FALSE(engine::device::QuitRequested());
  }
}

TEST_F(FirstRunTest, SettingsChosenOnTheScreenPersistAcrossARestart) {
  LogInToMain();
  ASSERT_TRUE(d().Tap("SettingsButton"));
  ASSERT_TRUE(Until("SettingsScreen"));
  auto toggle = [&](const char* name) { return d().Find(name)->GetComponent<engine::ui::Toggle>(); };
  EXPECT_TRUE(toggle("MusicToggle")->IsOn());
  ASSERT_TRUE(d().Tap("MusicToggle"));
  ASSERT_TRUE(d().Tap("NotificationToggle"));
  EXPECT_FALSE(toggle("MusicToggle")->IsOn());
  ASSERT_TRUE(d().Tap("SettingsValidateButton"));
  EXPECT_FALSE(d().IsVisible("SettingsScreen"));
  EXPECT_EQ(app().EventCount("setting_notifications"), 1);

  app().Restart();
  d().SetRealTime(true);
  ASSERT_TRUE(Until("MainScreen")) << d().LastError();
  WaitForPages();
  EXPECT_FALSE(SettingsManager::Instance()->IsMusicOn());
  ASSERT_TRUE(d().Tap("SettingsButton"));
  ASSERT_TRUE(Until("SettingsScreen"));
  EXPECT_FALSE(toggle("MusicToggle")->IsOn());
  EXPECT_FALSE(toggle("NotificationToggle")->IsOn());
  EXPECT_TRUE(toggle("SoundToggle")->IsOn());
  // Closing without validating discards a change.
  ASSERT_TRUE(d().Tap("SoundToggle"));
  ASSERT_TRUE(d().Tap("SettingsCloseButton"));
  EXPECT_TRUE(SettingsManager::Instance()->IsSoundsOn());
}

// The settings switches wear the toggle dressing: a tap fades the "off" look in or out over
// 0.2 s, and a switch the screen sets silently (the stored setting) shows it at once.
TEST_F(FirstRunTest, TheSettingsSwitchesFadeTheirOffLookWhenTapped) {
  LogInToMain();
  ASSERT_TRUE(d().Tap("SettingsButton"));
  ASSERT_TRUE(Until("SettingsScreen"));
  d().SetRealTime(false);
  auto overlay = [&](const char* name) {
    auto* dress = d().Find(name)->GetComponent<StylizedToggle>();
    return dress && dress->_onImage ? dress->_onImage->color.a : -1.f;
  };
  ASSERT_FLOAT_EQ(overlay("MusicToggle"), 0.f);  // on
  ASSERT_TRUE(d().Tap("MusicToggle"));
  d().Advance(0.1);
  EXPECT_GT(overlay("MusicToggle"), 0.1f);
  EXPECT_LT(overlay("MusicToggle"), 0.9f);
  d().Advance(0.15);
  EXPECT_FLOAT_EQ(overlay("MusicToggle"), 1.f);
  ASSERT_TRUE(d().Tap("SettingsValidateButton"));

  ASSERT_TRUE(d().Tap("SettingsButton"));
  ASSERT_TRUE(Until("SettingsScreen"));
  EXPECT_FLOAT_EQ(overlay("MusicToggle"), 1.f);  // read back off
  ASSERT_TRUE(d().Tap("MusicToggle"));
  d().Advance(0.25);
  EXPECT_FLOAT_EQ(overlay("MusicToggle"), 0.f);
  EXPECT_FLOAT_EQ(overlay("SoundToggle"), 0.f);
}

// On resume only an answer that refuses the token removes it; a failing server keeps it, with no
// word to the user.
TEST_F(FirstRunTest, OnResumeOnlyARevokedTokenIsRemoved) {
  LogInToMain();
  int refreshed = 0;
  engine::Scene::FindObjectOfType<DataRefresh>()->onDataRefresh.Connect([&] { ++refreshed; });
  using palmares::server::BadBody;
  struct Case {
    const char* name;
    std::function<void()> fault, clear;
    bool tokenKept;
  };
  const Case cases[] = {
      {"500", [] { server_->SetFault("api/gauges/", 500); }, [] { server_->SetFault("api/gauges/", 0); }, true},
      {"cut body", [] { server_->SetBodyFault("api/gauges/", BadBody::Truncated); },
       [] { server_->SetBodyFault("api/gauges/", BadBody::None); }, true},
      {"revoked token (401)", [] { server_->Db().ExecScript("DELETE FROM tokens;"); }, [] {}, false},
  };
  for (const Case& c : cases) {
    c.fault();
    engine::LogCapture log;
    Resume();
    ASSERT_TRUE(d().WaitUntil([&] { return log.AnyContaining("Error refreshing datas !"); }, kNetLimit)) << c.name;
    c.clear();
    d().Frames(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "OnApplcationPause : True")) << c.name;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "OnApplcationPause : False")) << c.name;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error refreshing datas !")) << c.name;
    EXPECT_EQ(HasStoredToken(), c.tokenKept) << c.name;
    EXPECT_FALSE(d().IsVisible("Popup")) << c.name;
    EXPECT_EQ(refreshed, 0) << c.name;
    EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0) << c.name;
  }
}

// Offline on resume: the session stays, the user is told, and the next resume loads again.
TEST_F(FirstRunTest, ResumingWithoutAnAnswerKeepsTheTokenSaysSoAndTriesAgain) {
  LogInToMain();
  int refreshed = 0;
  engine::Scene::FindObjectOfType<DataRefresh>()->onDataRefresh.Connect([&] { ++refreshed; });
  const std::string base = DataHandler::Instance()->Url->jsonUrl;
  UseServer("http://127.0.0.1:1/");  // nothing listens there: no answer at all
  engine::LogCapture log;
  Resume();
  ASSERT_TRUE(Until("Popup")) << d().LastError();
  EXPECT_EQ(Text("TextTitle"), "Erreur");
  EXPECT_EQ(Text("TexteInfos"),
            "Connexion au serveur impossible. Nouvel essai au prochain retour dans l'application.");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error refreshing datas !"));
  EXPECT_TRUE(HasStoredToken());
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
  ASSERT_TRUE(d().Tap("ButtonOK"));
  EXPECT_TRUE(d().WaitUntil([&] { return !d().IsVisible("Popup"); }, kNetLimit));
  EXPECT_TRUE(d().IsVisible("MainScreen"));

  UseServer(base);
  Resume();
  ASSERT_TRUE(d().WaitUntil([&] { return refreshed == 1; }, kNetLimit));
  EXPECT_TRUE(HasStoredToken());
  EXPECT_FALSE(d().IsVisible("Popup"));
}

TEST_F(FirstRunTest, ResumeWithAValidTokenRefreshesTheHeader) {
  LogInToMain();
  int refreshed = 0;
  engine::Scene::FindObjectOfType<DataRefresh>()->onDataRefresh.Connect([&] { ++refreshed; });
  app().Loop().SetAppPaused(true);
  app().Loop().SetAppPaused(false);
  ASSERT_TRUE(d().WaitUntil([&] { return refreshed == 1; }, kNetLimit));
  EXPECT_TRUE(HasStoredToken());
  int gold = ServerBalances().gold_tokens;
  EXPECT_EQ(Text("goldTokenText"), std::to_string(gold));
  // The header now follows the refreshed record: a change of it counts up on screen.
  DataHandler::Instance()->LoadMe()->ModifyTokenAmount(4, 5);
  d().SetRealTime(false);
  d().Advance(2.7);
  EXPECT_EQ(Text("goldTokenText"), std::to_string(gold + 5));
}

// The performance page in the real main window: a stay of a second on it is logged once (a
// shorter one not at all), and a resume's data refresh redraws it.
TEST_F(FirstRunTest, ThePerformancePageLogsAStayAndFollowsTheRefresh) {
  LogInToMain();
  auto recorder = std::make_shared<engine::cloud::RecordingAnalyticsBackend>();
  auto previous = engine::cloud::AnalyticsClient::SetBackend(recorder);
  auto opened = [&] {
    int n = 0;
    for (auto& e : recorder->events)
      if (e.name == "screen_open_performance") ++n;
    return n;
  };
  d().SetRealTime(false);
  ASSERT_TRUE(d().Swipe("PageView", engine::testing::SwipeDirection::Left, 0.5f, 4));
  d().Advance(0.5);
  ASSERT_TRUE(d().Tap("FooterToggle1"));  // back home before the second is up
  d().Advance(1.5);
  EXPECT_EQ(opened(), 0);
  ASSERT_TRUE(d().Tap("FooterToggle2"));
  d().Advance(1.5);
  EXPECT_EQ(opened(), 1);
  for (auto& e : recorder->events) {
    if (e.name == "screen_open_performance") {
      EXPECT_EQ(e.parameters, (std::vector<engine::cloud::Parameter>{{"display_mode", "GroupGauge"}}));
    }
  }

  auto* panel = engine::Scene::FindObjectOfType<ui_PanelPerformance>();
  ASSERT_NE(panel, nullptr);
  const int reloads = panel->reloadsDone;
  d().SetRealTime(true);
  app().Loop().SetAppPaused(true);
  app().Loop().SetAppPaused(false);
  EXPECT_TRUE(d().WaitUntil([&] { return panel->reloadsDone == reloads + 1; }, kNetLimit));
  engine::cloud::AnalyticsClient::SetBackend(previous);
}

TEST_F(FirstRunTest, WipeTapSequenceWipesLocalData) {
  ASSERT_TRUE(Until("LoginScreen"));
  auto* settings = SettingsManager::Instance();
  settings->SetIsMusicOn(false);
  settings->SetIsFirstLaunch(false);
  std::string id = settings->ClientID();
  d().SetRealTime(false);  // the taps' timing on the manual clock
  for (int i = 0; i < app().Assets().shell.devTryToOpen; ++i) {
    ASSERT_TRUE(d().Tap("DevTap"));
    d().Advance(0.1);
  }
  EXPECT_TRUE(settings->IsMusicOn());
  EXPECT_TRUE(settings->IsFirstLaunch());
  EXPECT_NE(settings->ClientID(), id);
  // And a login afterwards is a first launch again.
  d().SetRealTime(true);
  LogIn();
  ASSERT_TRUE(Until("MainScreen")) << d().LastError();
  EXPECT_TRUE(d().IsVisible("AvatarPanel"));
}

// The focus and the view agree on the main window: a team leader targets an agent from a
// gauge's ranking and closes the ranking; the agent stays in focus and in view (their own
// gauges), and the focus quit button brings back the leader's team.
TEST_F(FirstRunTest, ClosingARankingKeepsTheAgentInFocusAndInView) {
  LogInToMain("equipe01");
  auto* p = engine::Scene::FindObjectOfType<ui_PanelPerformance>();
  auto* snap = d().Find("PageView")->GetComponent<engine::ui::PageSnap>();
  ASSERT_TRUE(p && snap);
  auto settled = [&] {
    return !snap->IsMoving() && !p->InstantiatedLines.empty() && !p->RequestPending() && !d().IsVisible("Spinner");
  };
  // The whole name path of a line: the home page has lines of the same names.
  auto pathOf = [](engine::SceneObject* o) {
    std::string path = o->Name();
    for (o = o->Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
    return path;
  };
  ASSERT_TRUE(d().Tap("FooterToggle2"));
  ASSERT_TRUE(d().WaitUntil([&] { return snap->CurrentPage() == 2 && settled(); }, kNetLimit, true));
  ASSERT_TRUE(d().Tap(pathOf(p->InstantiatedLines.front().Get()))) << d().LastError();
  ASSERT_TRUE(d().WaitUntil([&] { return p->DisplayMode() == e_DisplayMode::Gauge && settled(); }, kNetLimit, true));
  // The ranking inside the user's team, whose lines all show: its agents are there.
  ASSERT_TRUE(d().Tap("ScopeDropdown")) << d().LastError();
  ASSERT_TRUE(d().WaitUntil([&] { return d().Find("Item 0: Équipe") != nullptr; }, 2, true));
  ASSERT_TRUE(d().Tap("Item 0: Équipe")) << d().LastError();
  ASSERT_TRUE(d().WaitUntil([&] { return p->ScopeEntity() == e_ScopeEntity::team && settled(); }, kNetLimit, true));
  // An agent: a player of a team who does not lead it.
  DataHandler* data = DataHandler::Instance();
  std::string line;
  for (size_t i = 0; line.empty() && p->lastPage && i < p->lastPage->Results.size(); ++i) {
    const Result& r = p->lastPage->Results[i];
    auto team = r.TeamId ? data->LoadTeamById(*r.TeamId, std::nullopt) : nullptr;
    if (r.PlayerId && team && team->Id >= 0 && team->Owner.Id != *r.PlayerId && i + 1 < p->InstantiatedLines.size())
      line = pathOf(p->InstantiatedLines[i + 1].Get());  // after the user's own line
  }
  ASSERT_FALSE(line.empty()) << "no agent in the ranking";
  ASSERT_TRUE(d().Tap(line + "/ButtonFocus")) << d().LastError();
  ASSERT_TRUE(d().WaitUntil([&] { return Text("textFocus").rfind("Cible : ", 0) == 0 && settled(); }, kNetLimit, true));
  ASSERT_EQ(p->currentRole, 1) << "the target is an agent";
  const std::string agent = Text("textFocus").substr(8);

  ASSERT_TRUE(d().Tap("ButtonClose")) << d().LastError();
  ASSERT_TRUE(d().WaitUntil([&] { return p->DisplayMode() == e_DisplayMode::GroupGauge && settled(); }, kNetLimit, true));
  EXPECT_EQ(Text("textFocus"), "Cible : " + agent);
  EXPECT_TRUE(d().IsVisible("buttonQuitFocus"));
  EXPECT_EQ(p->ScopeEntity(), e_ScopeEntity::player);
  EXPECT_EQ(Text("PerformanceInformations/fullNameBox/fullName"), agent);

  ASSERT_TRUE(d().Tap("buttonQuitFocus")) << d().LastError();
  ASSERT_TRUE(d().WaitUntil([&] { return Text("textFocus").empty() && settled(); }, kNetLimit, true));
  EXPECT_FALSE(d().IsVisible("buttonQuitFocus"));
  EXPECT_EQ(p->ScopeEntity(), e_ScopeEntity::team);
  EXPECT_EQ(p->query.filterValue, DataHandler::Instance()->LoadTeamMe()->Id);
}

// The tour of `make run` (a first run from the login form to the profile popup), every frame
// drawn twice: redrawn only where it changed into a kept target, and whole into another. The
// same pixels, frame by frame.
TEST_F(FirstRunTest, TheTourRedrawnOnlyWhereItChangedGivesTheFullRedrawsPixelsEveryFrame) {
  constexpr int kW = 540, kH = 960;
  std::string error;
  auto host = engine::platform::Host::Open(
      app().Loop(), {.mode = engine::platform::HostMode::Offscreen, .offscreenWidth = kW, .offscreenHeight = kH},
      &error);
  if (!host) GTEST_SKIP() << "no EGL offscreen context: " << error;
  d().AttachHost(*host);
  d().SetScreenshotDir((app().DataDir() / "shots").string());
  engine::render::Renderer& renderer = *host->GetRenderer();
  auto kept = engine::render::RenderTarget::Create(kW, kH, &error);
  auto full = engine::render::RenderTarget::Create(kW, kH, &error);
  ASSERT_TRUE(kept && full) << error;
  const auto clear = engine::media::Color(0.953f, 0.961f, 0.976f, 1);
  int frames = 0, partial = 0, differing = 0;
  engine::render::DrawList list;
  app().Loop().AddStepHook(engine::FrameStep::Render, [&] {
    list.Clear();
    engine::ui::BuildDrawList(list);
    renderer.RenderKept(list, engine::ui::ScreenViewport(kW, kH), clear, *kept);
    const engine::render::RenderStats stats = renderer.LastStats();
    engine::media::Image a = kept->ReadPixels();
    full->Bind();
    renderer.Render(list, engine::ui::ScreenViewport(kW, kH), clear);
    engine::media::Image b = full->ReadPixels();
    ++frames;
    partial += stats.partial && !stats.redrawn.Empty();
    if (engine::media::CompareImages(a, b, 0).differingPixels != 0 && differing++ == 0)
      ADD_FAILURE() << "frame " << frames << " differs (redrawn " << stats.redrawn.x << "," << stats.redrawn.y << " "
                    << stats.redrawn.width << "x" << stats.redrawn.height << ")";
  }, 500);
  auto result = engine::testing::ScenarioRunner(d()).RunFile(std::string(PALMARES_SOURCE_DIR) + "/tools/tour.scenario");
  ASSERT_TRUE(result.ok) << "line " << result.line << ": " << result.message;
  EXPECT_EQ(differing, 0) << "of " << frames << " frames";
  EXPECT_GT(partial, frames / 4) << "of " << frames << " frames";  // the tour exercised partial redraws
}

}  // namespace

namespace {

// The login screen against a hostile authentication endpoint: for each answer the popup a
// user would expect, the spinner back to 0, no token stored, the login button usable again.
TEST(HostileLoginTest, EveryBrokenAnswerShowsItsFrenchErrorAndReleasesTheSpinner) {
  using namespace testsupport;
  const std::string network = "Connexion au serveur impossible. Vérifiez votre connexion internet, puis réessayez.";
  struct Case {
    const char* name;
    HostileAction action;
    std::string message;
  } cases[] = {
      {"truncated", [](int fd) { Put(fd, Head(200, "OK", 100) + R"({"token":)"); }, network},
      {"not JSON", Whole(200, "<html>maintenance</html>"), network},
      {"wrong shape", Whole(200, R"(["token"])"), network},
      {"token not text", Whole(200, R"({"token":12})"), network},
      {"reset", [](int fd) {
         Put(fd, Head(200, "OK", 100) + "{");
         linger hard{1, 0};
         ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
       }, network},
      {"redirect loop", Whole(302, "", "Location: /api/authenticate/\r\n"), network},
      {"304 without a copy", [](int fd) { Put(fd, "HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n"); }, network},
      {"400", Whole(400, R"({"non_field_errors":["x"]})"), "Identifiant ou mot de passe incorrect."},
      {"429 without detail", Whole(429, "plus tard"), "Trop de tentatives de connexion. Réessayez dans quelques minutes."},
      {"500", Whole(500, R"({"detail":"internal error"})"), network},
      {"503", Whole(503, "<html>busy</html>"), network},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostileServer server(c.action);
    AppHarness app(server.Base() + "api/");
    app.Start();
    auto& d = app.Driver();
    d.SetRealTime(true);
    ASSERT_TRUE(d.WaitUntil([&] { return d.IsVisible("LoginScreen"); }, 20));
    d.Frames(1);
    ASSERT_TRUE(d.Type("InputUsername", "agent01"));
    ASSERT_TRUE(d.Type("InputPassword", "palmares"));
    ASSERT_TRUE(d.Tap("LoginButton"));
    ASSERT_TRUE(d.WaitUntil([&] { return d.IsVisible("Popup"); }, 30)) << d.LastError();
    d.Frames(1);
    EXPECT_EQ(d.TextOf("TexteInfos").value_or("<none>"), c.message);
    EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
    EXPECT_FALSE(Root::Modules::Save::SaveModule::Instance()->HasKey(DataHandler::Instance()->SaveKey->Token));
    EXPECT_FALSE(d.IsVisible("MainScreen"));
  }
}

}  // namespace
