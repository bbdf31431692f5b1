// Start-up shell pieces that need no server: the login form's own checks, the quit
// confirmation, the wipe tap sequence, the header counters, the social pill.
#include <gtest/gtest.h>

#include <memory>

#include "client/core/save_module.h"
#include "client/data/data_handler.h"
#include "client/shell/maintainence.h"
#include "client/shell/push_set_up.h"
#include "client/shell/ui_dev_settings.h"
#include "client/shell/settings_manager.h"
#include "client/shell/ui_footer_social.h"
#include "client/shell/ui_header_panel.h"
#include "client/shell/ui_login_panel.h"
#include "client/shell/version_data.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/stylized_toggle.h"
#include "client/ui/ui_loading.h"
#include "engine/core/log.h"
#include "engine/device/device_services.h"
#include "engine/scene/resources.h"
#include "engine/ui/toggle.h"
#include "engine/ui/transform.h"
#include "tests/client/data/data_test_support.h"
#include "tests/client/shell/app_harness.h"

namespace {

// Starts the full app on the harness's default server address and waits up to 2 for the login
// form, so a test body begins with that form on screen. The wait is a fatal assertion inside
// SetUp, so GoogleTest skips the body when the form never shows, and the driver's last error says
// why.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Start();
    ASSERT_TRUE(d().WaitUntil([&] { return d().IsVisible("LoginScreen"); }, 2)) << d().LastError();
  }
  engine::testing::Driver& d() { return app.Driver(); }
  AppHarness app;
};

TEST_F(StartUpTest, FirstStartLogsAppOpenAndShowsTheLoginFormWithItsVersion) {
  EXPECT_EQ(app.EventCount("app_open"), 1);
  EXPECT_EQ(app.EventCount("autologin_start"), 1);
  EXPECT_EQ(d().TextOf("TextVersion"), "Version " + app.Assets().shell.Version->ToText());
  EXPECT_FALSE(d().IsVisible("MainScreen"));
  EXPECT_FALSE(d().IsVisible("Spinner"));
}

TEST_F(StartUpTest, UserNameIsShownInCapitals) {
  // The é takes two bytes in UTF-8, so this input fails if capitals are made byte by byte for
  // ASCII only. The password below is the control: it must come back exactly as typed.
  ASSERT_TRUE(d().Type("InputUsername", "agent01 é"));
  EXPECT_EQ(d().TextOf("InputUsername"), "AGENT01 É");
  ASSERT_TRUE(d().Type("InputPassword", "palmares"));
  EXPECT_EQ(d().TextOf("InputPassword"), "palmares");
}

TEST_F(StartUpTest, EmptyFieldShowsTheEmptyErrorTwiceWithoutTheSpinner) {
  // Both fields empty, then only the password, then only the user name: one missing value is
  // enough to stop the login.
  struct Case {
    const char* user;
    const char* password;
  } cases[] = {{"", ""}, {"AGENT01", ""}, {"", "palmares"}};
  for (const auto& c : cases) {
    // Both texts are set outright, so nothing from the previous case stays in a field.
    d().Find("InputUsername")->GetComponent<engine::ui::InputField>()->SetText(c.user);
    d().Find("InputPassword")->GetComponent<engine::ui::InputField>()->SetText(c.password);
    // The second round comes after the popup was closed with OK, which shows that the check runs
    // again on a new tap and that no state from the first refusal blocks it.
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(d().Tap("LoginButton"));
      EXPECT_TRUE(d().IsVisible("Popup"));
      EXPECT_EQ(d().TextOf("TextTitle"), "Erreur");
      EXPECT_EQ(d().TextOf("TexteInfos"), "Veuillez saisir votre identifiant et votre mot de passe.");
      EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
      ASSERT_TRUE(d().Tap("ButtonOK"));
    }
  }
  // Six taps (three cases, two rounds) must log neither event: a form stopped by its own check
  // does not count as a failed login.
  EXPECT_EQ(app.EventCount("login_error") + app.EventCount("bad_login_error"), 0);
}

TEST_F(StartUpTest, AWhitespacePasswordIsNotEmptyAndIsSent) {
  ASSERT_TRUE(d().Type("InputUsername", "agent01"));
  ASSERT_TRUE(d().Type("InputPassword", "   "));
  ASSERT_TRUE(d().Tap("LoginButton"));
  // Read straight after the tap, while the request is still pending; a form that took three spaces
  // for an empty password would leave the count at 0 here.
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 1);
  EXPECT_TRUE(d().IsVisible("Spinner"));
  // Nothing listens on the harness's server address: the general error, password cleared on OK.
  ASSERT_TRUE(d().WaitUntil([&] { return d().IsVisible("Popup"); }, 10, true));
  EXPECT_EQ(d().TextOf("TexteInfos"),
            "Connexion au serveur impossible. Vérifiez votre connexion internet, puis réessayez.");
  // The failure must give back the one count the request took, or the spinner would stay up over
  // the form.
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
  ASSERT_TRUE(d().Tap("ButtonOK"));
  EXPECT_EQ(d().Find("InputPassword")->GetComponent<engine::ui::InputField>()->GetText(), "");
  EXPECT_EQ(app.EventCount("login_error"), 1);
}

// The login request is held by a server that never answers, so that the second tap and the
// Return key surely come while it is pending; closing that server then fails it.
class PendingLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Start();
    ASSERT_TRUE(d().WaitUntil([&] { return d().IsVisible("LoginScreen"); }, 2)) << d().LastError();
  }
  engine::testing::Driver& d() { return app.Driver(); }
  // Declared before app because members are initialised in declaration order and app's initialiser
  // calls silent->Base(). Swapping the two would dereference a pointer not yet built. It is held
  // by unique_ptr so that a test can close the server halfway.
  std::unique_ptr<datatest::SilentServer> silent = std::make_unique<datatest::SilentServer>();
  AppHarness app{silent->Base()};
};

TEST_F(PendingLoginTest, ASecondTapWhileLoggingInSendsNothingMore) {
  ASSERT_TRUE(d().Type("InputUsername", "agent01"));
  ASSERT_TRUE(d().Type("InputPassword", "palmares"));
  ASSERT_TRUE(d().Tap("LoginButton"));
  ASSERT_TRUE(d().Tap("LoginButton"));
  // Return is the other way to submit the form, so it needs the same guard as the button. The
  // frames that follow give the key press time to be handled before the count is read.
  d().PressKey(engine::Key::Return);
  d().Frames(2);
  // Three submissions, one request: the count would be 2 or 3 if the tap or the key had started
  // another login.
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 1);
  EXPECT_FALSE(d().IsVisible("Popup"));
  silent.reset();  // the held connection closes: the request fails
  ASSERT_TRUE(d().WaitUntil([&] { return d().IsVisible("Popup"); }, 10, true));
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
  EXPECT_EQ(app.EventCount("login_error"), 1);
  // Once the answer is in, the form logs in again: a second attempt, refused at once now
  // that nothing listens there.
  ASSERT_TRUE(d().Tap("ButtonOK"));
  // Only the password is typed again, since OK on the error popup clears that field and leaves the
  // user name.
  ASSERT_TRUE(d().Type("InputPassword", "palmares"));
  ASSERT_TRUE(d().Tap("LoginButton"));
  ASSERT_TRUE(d().WaitUntil([&] { return d().IsVisible("Popup"); }, 10, true));
  EXPECT_EQ(app.EventCount("login_error"), 2);
  EXPECT_EQ(LoadingSpinHandler::Instance()->InstanceWaitingAmount(), 0);
}

TEST_F(StartUpTest, BackKeyAsksBeforeQuittingAndCancelKeepsEverything) {
  d().PressKey(engine::Key::Escape);
  d().Frames(1);
  ASSERT_TRUE(d().IsVisible("Popup"));
  EXPECT_EQ(d().TextOf("TextTitle"), "Quitter Palmarès");
  EXPECT_EQ(d().TextOf("TexteInfos"), "Voulez-vous vraiment quitter l'application ?");
  ASSERT_TRUE(d().Tap("ButtonCancel"));
  // Checked before the second round, because validating there sets the same flag.
  EXPECT_FALSE(engine::device::QuitRequested());
  EXPECT_TRUE(d().IsVisible("LoginScreen"));
  // Asking a second time also shows that cancelling leaves the back key working.
  d().PressKey(engine::Key::Escape);
  d().Frames(1);
  ASSERT_TRUE(d().Tap("ButtonValidate"));
  EXPECT_TRUE(engine::device::QuitRequested());
}

// The settings switches and the performance page's level chips wear the app's toggle
// dressing: an overlay that shows the "off" look, a veil while not interactable.
TEST_F(StartUpTest, TheSettingsSwitchesAndTheLevelChipsAreDressed) {
  // Gives null when the row itself is missing, so the loop below reports the toggle by name
  // instead of crashing on the lookup.
  auto chip = [&](const char* row, int i) -> engine::SceneObject* {
    auto* o = app.Loop().Find(row);
    return o ? o->Find("Toggle" + std::to_string(i)) : nullptr;
  };
  std::vector<std::pair<std::string, engine::SceneObject*>> toggles = {
      {"MusicToggle", app.Loop().Find("MusicToggle")},
      {"SoundToggle", app.Loop().Find("SoundToggle")},
      {"NotificationToggle", app.Loop().Find("NotificationToggle")},
      {"ScopeEntityToggles/Toggle1", chip("ScopeEntityToggles", 1)},
      {"ExtendedLineToggles/Toggle0", chip("ExtendedLineToggles", 0)},
  };
  for (auto& [name, o] : toggles) {
    ASSERT_NE(o, nullptr) << name;
    auto* dress = o->GetComponent<StylizedToggle>();
    ASSERT_NE(dress, nullptr) << name;
    EXPECT_EQ(dress->_toggle.Get(), o->GetComponent<engine::ui::Toggle>()) << name;
    EXPECT_NE(dress->_onImage.Get(), nullptr) << name;
    // Fatal, unlike the check on the overlay image, because the next line dereferences the veil.
    ASSERT_NE(dress->_ininteractibleImage.Get(), nullptr) << name;
    EXPECT_FALSE(dress->_ininteractibleImage->Owner()->ActiveSelf()) << name;
  }
}

TEST_F(StartUpTest, WipeTapSequenceWipesLocalDataOnlyWhenTapsFollowQuickly) {
  auto* save = Root::Modules::Save::SaveModule::Instance();
  auto* settings = SettingsManager::Instance();
  // Count and delay come from the app's own settings, so the test follows a change of
  // configuration.
  const int taps = app.Assets().shell.devTryToOpen;
  const double delay = app.Assets().shell.devOpeningDelay;
  ASSERT_GT(taps, 1);

  // Two marks that a wipe must undo: a first-launch flag already lowered and a stored token.
  // Without them a wipe would leave nothing to observe.
  settings->SetIsFirstLaunch(false);
  save->Save<std::string>("token", "secret");
  engine::LogCapture log;
  // One pause longer than the delay in the middle: the count starts again.
  for (int i = 0; i < taps; ++i) {
    ASSERT_TRUE(d().Tap("DevTap"));
    // With 5 taps, for example, the pause falls after the third (i == 2): 3 taps, a gap, then 2,
    // so neither run reaches 5 although the total does.
    if (i == taps / 2) d().Advance(delay + 0.2);
  }
  EXPECT_FALSE(settings->IsFirstLaunch() == true);
  EXPECT_TRUE(save->HasKey("token"));
  EXPECT_FALSE(log.AnyContaining("Vibrate"));

  // Lets the taps left over from the broken sequence expire; otherwise they would count towards
  // the next one and the wipe could come early.
  d().Advance(delay + 0.2);
  for (int i = 0; i < taps; ++i) {
    ASSERT_TRUE(d().Tap("DevTap"));
    // A quarter of the allowed delay keeps the sequence alive from one tap to the next.
    d().Advance(delay / 4);
  }
  EXPECT_FALSE(save->HasKey("token"));
  EXPECT_TRUE(settings->IsFirstLaunch());  // back to a fresh installation
  EXPECT_TRUE(log.AnyContaining("Vibrate"));
}

TEST_F(StartUpTest, LoginButtonPlaysItsActionSoundOnEveryClick) {
  // Drops sounds recorded during start-up, so the counts below belong to these two rounds alone.
  // The fields are empty, so a tap on the login button ends in the error popup, which OK must
  // close before the next tap.
  app.Audio().Clear();
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(d().Tap("LoginButton"));
    ASSERT_TRUE(d().Tap("ButtonOK"));
  }
  EXPECT_EQ(app.Audio().PlayCount("action"), 2);
  EXPECT_EQ(app.Audio().PlayCount("positif"), 2);
}

TEST_F(StartUpTest, SwitchDataChangesTheServerEnvironmentAndRefusesAnUnknownOne) {
  auto* dev = engine::Scene::FindObjectOfType<ui_DevSettings>();
  ASSERT_NE(dev, nullptr);
  // A copy, so that changing the address does not alter the UrlData the app's assets share.
  auto other = std::make_shared<UrlData>(*app.Assets().app.Url);
  other->jsonUrl = "http://127.0.0.1:2/";
  dev->urls.push_back(other);
  // The notifications list grows together with the urls list, so index 1 has an entry in both.
  dev->notifications.push_back(app.Assets().app.Notifications);
  dev->SwitchData(1);
  EXPECT_EQ(DataHandler::Instance()->Url->jsonUrl, "http://127.0.0.1:2/");
  engine::LogCapture log;
  // An index beyond the list must leave the current address in place and log the refusal.
  dev->SwitchData(5);
  EXPECT_EQ(DataHandler::Instance()->Url->jsonUrl, "http://127.0.0.1:2/");
  EXPECT_TRUE(log.AnyContaining("no environment 5"));
}

TEST(VersionDataTest, NegativePartsAreStoredAsZero) {
  VersionData v;
  v.SetMajor(2);
  v.SetMinor(-1);
  v.SetPatch(7);
  EXPECT_EQ(v.ToText(), "2.0.7");
}

TEST(LoginPanelText, UpperCaseOfLatinLetters) {
  EXPECT_EQ(ui_LoginPanel::ToUpper("agent01"), "AGENT01");
  // The division sign sits among the lowercase accented letters in Latin-1 (U+00F7); the usual
  // shift of 0x20 would turn it into a multiplication sign (U+00D7), so it has to be passed over.
  EXPECT_EQ(ui_LoginPanel::ToUpper("éàç÷ü"), "ÉÀÇ÷Ü");
  EXPECT_EQ(ui_LoginPanel::ToUpper("  x "), "  X ");
}

// Components on their own, on a bare loop.
class ComponentTest : public ::testing::Test {
 protected:
  engine::Loop loop;
};

TEST_F(ComponentTest, MaintenanceReleasesAssetsOnlyWhenAsked) {
  int unloads = 0;
  // The unloader refers to a local counter, so it must not be called once this test has returned.
  engine::Resources::AddUnloader([&] {
    ++unloads;
    return 0;
  });
  auto* m = loop.CreateObject("Maintainence")->AddComponent<Maintainence>();
  m->StartTask(m->UnloadResourcesLoop());
  // Time alone must not trigger a release. After the request, 5.1 is enough for exactly one, which
  // also lowers the flag, so the further 10 adds none.
  loop.Advance(6);
  EXPECT_EQ(unloads, 0);
  m->UnloadAssets();
  loop.Advance(5.1);
  EXPECT_EQ(unloads, 1);
  EXPECT_FALSE(m->AskForUnload());
  loop.Advance(10);
  EXPECT_EQ(unloads, 1);
  engine::Resources::Clear();
}

TEST_F(ComponentTest, LocalLoadingPanelCountsLikeTheSpinner) {
  auto* o = loop.CreateObject("Widget");
  auto* panel = loop.CreateObject("LoadingPanel", o);
  auto* loading = o->AddComponent<ui_Loading>();
  loading->loadingPanel = panel;
  loop.RunFrames(1);
  EXPECT_FALSE(panel->ActiveSelf());
  // The argument is a change, not a total: +1 then -1 brings the count back to 0 and hides the
  // panel.
  loading->SetCurrentLoads(1);
  EXPECT_TRUE(panel->ActiveSelf());
  loading->SetCurrentLoads(-1);
  EXPECT_EQ(loading->CurrentLoads(), 0);
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(ComponentTest, HeaderCountsUpTheGoldTokensAndIgnoresGreenAndBlue) {
  // Built inactive, so the hooks run once the configured fields are set.
  auto* header = engine::ui::CreateUiObject("Header", static_cast<engine::SceneObject*>(nullptr), false)->Owner();
  auto label = [&](const char* name) {
    return engine::ui::CreateUiObject(name, header)->Owner()->AddComponent<engine::ui::Text>();
  };
  auto* red = label("redTokenText");
  auto* purple = label("purpleTokenText");
  auto* gold = label("goldTokenText");
  auto me = DataHandler::Instance()->LoadMe();
  // Set before the header is activated, so its first frame shows these amounts without counting up
  // to them.
  me->GoldTokens = 10;
  me->RedTokens = 3;
  auto* panel = header->AddComponent<ui_HeaderPanel>();
  panel->redTokenText = red;
  panel->purpleTokenText = purple;
  panel->goldTokenText = gold;
  header->SetActive(true);
  loop.RunFrames(1);
  EXPECT_EQ(gold->GetText(), "10");
  EXPECT_EQ(red->GetText(), "3");

  me->ModifyTokenAmount(0, 5);  // green
  me->ModifyTokenAmount(1, 5);  // blue
  loop.Advance(0.5);
  EXPECT_EQ(red->GetText(), "3");
  EXPECT_EQ(gold->GetText(), "10");

  // Index 4 is gold: 10 + 15 makes 25 the value to reach.
  me->ModifyTokenAmount(4, 15);
  std::vector<int> seen;
  auto* t = gold->GetComponent<engine::ui::Transform>();
  float maxScale = 1;
  // Samples the animation 40 times at steps of 0.05, 2 in all, noting the number shown and the
  // largest scale seen.
  for (int i = 0; i < 40; ++i) {
    loop.Advance(0.05);
    seen.push_back(std::stoi(gold->GetText()));
    maxScale = std::max(maxScale, t->LocalScale().x);
  }
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // More than three samples strictly between 10 and 25 prove a gradual count; a label that jumped
  // straight to 25 would still pass the sorted check above.
  EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](int v) { return v > 10 && v < 25; }), 3);
  EXPECT_NEAR(maxScale, 1.5f, 0.05f);
  loop.Advance(0.6);
  EXPECT_EQ(gold->GetText(), "25");
  EXPECT_NEAR(t->LocalScale().x, 1.0f, 1e-3);
}

TEST_F(ComponentTest, SocialPillCountsPushedEventsAwayFromTheSocialPage) {
  // The push client is reached through static calls and outlives a test, so it is reset here and
  // again at the end to keep this backend away from other tests.
  engine::cloud::PushClient::Reset();
  auto backend = std::make_shared<engine::cloud::LocalPushBackend>("t");
  engine::cloud::PushClient::SetBackend(backend);
  auto* root = engine::ui::CreateUiObject("Root", static_cast<engine::SceneObject*>(nullptr), false)->Owner();
  auto* push = root->AddComponent<PushSetUp>();
  auto* view = engine::ui::CreateUiObject("PageView", root);
  view->SetSizeDelta({1080, 1000});
  auto* pages = engine::ui::CreateUiObject("Pages", view->Owner());
  // Five pages of 1080, the width of the view, make 5400; pageCount must agree with it.
  pages->SetSizeDelta({5400, 1000});
  auto* snap = view->Owner()->AddComponent<engine::ui::PageSnap>();
  snap->content = pages;
  snap->pageCount = 5;
  auto* pill = engine::ui::CreateUiObject("NotificationPill", root)->Owner();
  auto* number = engine::ui::CreateUiObject("notificationNumber", pill)->Owner()->AddComponent<engine::ui::Text>();
  auto* social = root->AddComponent<ui_FooterSocial>();
  social->pushSetUp = push;
  social->notificationPill = pill;
  social->notificationNumber = number;
  social->horizontalScrollSnap = snap;
  root->SetActive(true);
  loop.RunFrames(1);
  EXPECT_FALSE(pill->ActiveSelf());

  auto deliver = [&](const char* type, const char* object) {
    backend->Deliver({{{"type", type}, {"object", object}}, std::nullopt});
    loop.RunFrames(1);
  };
  // Page 1 is not the social page (page 4), so pushed events count. Of the four deliveries, only
  // the message and the team battle do, hence "2".
  snap->SetPage(1, false);
  deliver("message", R"({"id": 1, "text": "Salut"})");
  deliver("team_battle", R"({"id": 2})");
  deliver("notification", R"({})");  // plain notifications never reach the pill
  deliver("unknown", R"({})");
  EXPECT_TRUE(pill->ActiveSelf());
  EXPECT_EQ(number->GetText(), "2");

  // Reaching the social page clears the 2, and a challenge delivered while it is shown adds
  // nothing.
  snap->SetPage(4, false);
  deliver("challenge", R"({"id": 3})");
  EXPECT_FALSE(pill->ActiveSelf());

  // Actionable notifications are counted apart: clearing the pill keeps these 2, and only the
  // matching -2 hides it.
  social->AddActionableNotification(2);
  social->ClearNotificationsPill();
  EXPECT_TRUE(pill->ActiveSelf());
  EXPECT_EQ(number->GetText(), "2");
  social->AddActionableNotification(-2);
  EXPECT_FALSE(pill->ActiveSelf());
  engine::cloud::PushClient::Reset();
}

}  // namespace
