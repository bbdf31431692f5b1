// Settings persistence and the players that obey them.
#include <gtest/gtest.h>

#include <regex>

#include "client/shell/settings_manager.h"
#include "client/ui/music_player.h"
#include "client/ui/popup_handler.h"
#include "client/ui/sounds_player.h"
#include "tests/client/shell/app_harness.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { app.Start(); }
  // Asks for the instance at each call and keeps no pointer, so the same accessor serves before
  // and after app.Restart().
  SettingsManager& settings() { return *SettingsManager::Instance(); }
  AppHarness app;
};

TEST_F(SettingsTest, FreshInstallationDefaults) {
  EXPECT_TRUE(settings().IsMusicOn());
  EXPECT_TRUE(settings().IsSoundsOn());
  EXPECT_TRUE(settings().IsPerfNotificationsOn());
  EXPECT_EQ(settings().ThemeId(), 0);
  std::string id = settings().ClientID();
  // The shape of a random (version 4) UUID in lower case: the third group starts with 4 and the
  // fourth with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;
  // A second read gives the same id: it is not generated anew at each call.
  EXPECT_EQ(settings().ClientID(), id);
}

TEST_F(SettingsTest, ValuesSurviveARestart) {
  std::string id = settings().ClientID();
  // The switches and the theme all move away from their defaults, so a restart that lost them
  // would show.
  settings().SetIsMusicOn(false);
  settings().SetIsSoundsOn(false);
  settings().SetIsPerfNotificationsOn(false);
  settings().SetThemeId(3);
  settings().SetIsFirstLaunch(false);
  app.Restart();
  EXPECT_FALSE(settings().IsMusicOn());
  EXPECT_FALSE(settings().IsSoundsOn());
  EXPECT_FALSE(settings().IsPerfNotificationsOn());
  EXPECT_EQ(settings().ThemeId(), 3);
  EXPECT_FALSE(settings().IsFirstLaunch());
  EXPECT_EQ(settings().ClientID(), id);
}

TEST_F(SettingsTest, NotificationSettingLogsAndAnnouncesOnlyChanges) {
  std::vector<bool> raised;
  settings().onSettingNotificationChanged.Connect([&](bool v) { raised.push_back(v); });
  settings().SetIsPerfNotificationsOn(true);  // the stored default: nothing at all
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(app.EventCount("setting_notifications"), 0);
  // Two identical writes give one announcement and one analytics event: the second finds the value
  // already stored.
  settings().SetIsPerfNotificationsOn(false);
  settings().SetIsPerfNotificationsOn(false);
  ASSERT_EQ(raised, std::vector<bool>{false});
  ASSERT_EQ(app.EventCount("setting_notifications"), 1);
  for (const auto& e : app.Analytics().events) {
    if (e.name == "setting_notifications") {
      EXPECT_EQ(e.parameters, (std::vector<engine::cloud::Parameter>{{"performance", "False"}}));
    }
  }
}

// Unlike the notification setting, these two announce every write. All three writes repeat the
// default, yet give two sound events and one music event, so listeners must put up with being told
// a value they already have.
TEST_F(SettingsTest, SoundsAndMusicEventsAreRaisedEvenWhenUnchanged) {
  int sounds = 0, music = 0;
  settings().onSettingSoundsSettingsChanged.Connect([&](bool) { ++sounds; });
  settings().onSettingMusicSettingsChanged.Connect([&](bool) { ++music; });
  settings().SetIsSoundsOn(true);
  settings().SetIsSoundsOn(true);
  settings().SetIsMusicOn(true);
  EXPECT_EQ(sounds, 2);
  EXPECT_EQ(music, 1);
}

TEST_F(SettingsTest, InterfaceSoundsFollowTheSettingAtOnce) {
  app.Driver().Frames(2);
  auto* sounds = SoundsPlayer::Instance();
  ASSERT_NE(sounds, nullptr);
  app.Audio().Clear();
  settings().SetIsSoundsOn(false);
  sounds->PlaySound(SoundType::Positif);
  PopupHandler::Instance()->DisplayPopup(e_PopupType::Ok, "T", "I");
  ASSERT_TRUE(app.Driver().Tap("ButtonOK"));
  // Covers both the direct call and the popup's OK button, so the setting holds for sounds played
  // from inside the interface too.
  EXPECT_EQ(app.Audio().PlayCount("positif"), 0);
  settings().SetIsSoundsOn(true);
  sounds->PlaySound(SoundType::Positif);
  // Exactly one: the sounds asked for while the setting was off are dropped, not played later.
  EXPECT_EQ(app.Audio().PlayCount("positif"), 1);
}

TEST_F(SettingsTest, SoundKindsAndAnUnsetClipReplaysTheLastOne) {
  app.Driver().Frames(2);
  auto* sounds = SoundsPlayer::Instance();
  app.Audio().Clear();
  sounds->PlaySound(SoundType::buy);
  EXPECT_EQ(app.Audio().PlayCount("buy"), 1);
  sounds->PlaySound(static_cast<int>(SoundType::Swipe));
  EXPECT_EQ(app.Audio().PlayCount("swipe"), 1);
  // A player whose table lacks the kind replays what its source holds.
  auto partial = std::make_shared<SoundsData>(*sounds->soundsData);
  // Only the copy loses its clip; the table that the player started with is left as it was.
  partial->soundTab = nullptr;
  sounds->soundsData = partial;
  sounds->PlaySound(SoundType::Tab);
  sounds->PlaySound(42);  // outside the enumeration: the same
  // One swipe played above, then one replay for the missing tab clip and one for 42, which makes
  // three.
  EXPECT_EQ(app.Audio().PlayCount("swipe"), 3);
  EXPECT_EQ(app.Audio().PlayCount("tab"), 0);
}

TEST_F(SettingsTest, MusicStopsAtOnceAndRestartsFromTheBeginning) {
  app.Driver().Frames(2);
  auto* music = MusicPlayer::Instance();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->audioSource->IsPlaying());
  EXPECT_TRUE(music->audioSource->Loop());
  app.Audio().Clear();
  settings().SetIsMusicOn(false);
  // No frame runs between the change and this check, so the stop has to happen inside the setter's
  // own call.
  EXPECT_FALSE(music->audioSource->IsPlaying());
  settings().SetIsMusicOn(true);
  EXPECT_TRUE(music->audioSource->IsPlaying());
  // The record was cleared while the music was playing, so this one play is the restart: a new
  // start of the clip, not a resumed one.
  EXPECT_EQ(app.Audio().PlayCount("music_main"), 1);
}

TEST_F(SettingsTest, MusicStaysOffAfterARestartWithTheSettingOff) {
  settings().SetIsMusicOn(false);
  app.Restart();
  // Two frames are enough for the music to be playing when the setting is on, as in the test
  // above, so the silence comes from the stored setting and not from looking too early.
  app.Driver().Frames(2);
  EXPECT_FALSE(MusicPlayer::Instance()->audioSource->IsPlaying());
  EXPECT_EQ(app.Audio().PlayCount("music_main"), 0);
}

}  // namespace
