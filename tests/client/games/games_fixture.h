#pragma once
// The games page built as the app builds it, on a loop with the session services, against
// a loopback server that answers the prize list, the play, `me`, the prize answers and the
// pictures as each test sets them.
#include <httplib.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/data/data_handler.h"
#include "client/data/popup_port.h"
#include "client/games/games_requests.h"
#include "client/games/ui_bet_selection.h"
#include "client/games/ui_game_fortune.h"
#include "client/games/ui_game_selection.h"
#include "client/games/ui_games_manager.h"
#include "client/games/ui_play_popup.h"
#include "client/games/ui_reward_popup.h"
#include "engine/testing/driver.h"
#include "client/kit/scene_style.h"
#include "client/kit/scene_widgets.h"
#include "tests/client/data/data_test_support.h"

namespace gamestest {

// Popups and the spinner count as the games requests drive them.
class RecordingPort final : public PopupPort {
 public:
  int InstanceWaitingAmount() const override { return waiting; }
  void SetInstanceWaitingAmount(int value) override { waiting = value > 0 ? value : 0; }
  void ShowOkPopup(const std::string& title, const std::string& text) override { popups.push_back(title + "|" + text); }
  int waiting = 0;
  std::vector<std::string> popups;
};

// What the loopback server answers; the test changes it between steps (under `mutex`).
struct Answers {
  std::mutex mutex;
  std::condition_variable wake;
  int prizesStatus = 200;
  std::string prizesBody;  // JSON array
  int playStatus = 200;
  std::string playBody;  // RewardInformations
  bool holdPlay = false;
  bool holdPictures = false;
  int meStatus = 200;
  std::string meBody;
  int answerStatus = 200;
  // Prize-list answers for this token_count wait until released (out-of-order answers).
  std::string holdPrizesForAmount;
};

// A prize as the server sends it.
std::string PrizeJson(const std::string& name, int64_t type, const std::string& icon);
std::string MeJson(int red, int purple, int gold, int coins = 0, int role = 1);

class GamesFixture : public datatest::SessionFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Session with these counters, then the page built and started.
  void StartPage(int red, int purple, int gold, int role = 1);
  std::string Media(const std::string& file) const { return server->Base() + "media/" + file; }
  // Sets the prize list to pictures a.png, b.png, c.png (and a type 5 prize).
  void ThreePrizes();
  void Release();
  bool Settled();
  // Until the play under way has ended (popup shown or the play ended without one).
  bool PlayUntilPopup();
  std::vector<datatest::Seen> Requests(const std::string& path) const;
  PlayerDetails& Me() { return *Handler().LoadMe(); }
  // The picture names on the pay line.
  std::vector<std::string> PayLine() const;
  // A tap through the real event system on the object of that name path.
  bool Tap(const std::string& path);

  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
  std::unique_ptr<datatest::TestServer> server;
  std::shared_ptr<RecordingPort> port = std::make_shared<RecordingPort>();
  ui_GamesManager* manager = nullptr;
  ui_BetSelection* bet = nullptr;
  ui_GameFortune* game = nullptr;
  ui_GameSelection* selection = nullptr;
  ui_RewardPopup* reward = nullptr;
  engine::SceneObject* screen = nullptr;
  std::unique_ptr<engine::testing::Driver> driver;
};

}  // namespace gamestest
