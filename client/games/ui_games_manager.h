#pragma once
// ui_GamesManager: the controller of the games screen. It owns the chosen game, bet colour
// and amount, asks the server for the prizes of that bet, and runs a play: the bet taken
// locally, the game animated while the outcome is requested, the result popup.
//
// Rules:
// - A play runs from StartGame (isPlaying, OnPlay) until the game's StopGame (isPlaying
//   false) and the end of the play (EndPlay, from either popup or after a failed outcome),
//   which always re-reads the player's counters, refreshes the prizes and clears OnPlay,
//   whatever the refresh gives. No play starts while OnPlay is true.
// - The amount is clamped on every change of amount, colour or counters; play is allowed
//   only with 1 <= amount <= the colour's counter, checked again in StartGame.
// - Each prize-list refresh is tagged: only the latest answer is applied, never while the
//   reels spin, and the play button waits until that list's pictures are in the game.
//   An amount change refreshes after `refreshDebounce` seconds without another change.
// - A failed outcome (no answer, or one without prize) shows the request's error only: the
//   reels land on a losing line, no popup, no sound; the counters are re-read from the
//   server and copied in place, else the bet is given back.
// - An index of game outside `games` means no game: the notice, play off.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/data/games_records.h"
#include "engine/core/event.h"
#include "engine/media/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"

class DataHandler;
class DataRefresh;
class GamesRequests;
class SoundsPlayer;
class ui_BetSelection;
class ui_Game;
class ui_GameSelection;
class ui_PlayPopup;
class ui_RewardPopup;

class ui_GamesManager : public engine::Component {
  ENGINE_COMPONENT(ui_GamesManager)
 public:
  // Configured.
  std::vector<engine::Ref<ui_Game>> games;
  engine::Ref<GamesRequests> gamesRequests;
  engine::Ref<ui_BetSelection> betSelection;
  engine::Ref<ui_GameSelection> gameSelection;
  engine::media::Sprite defaultSprite;
  engine::Ref<engine::ui::Button> playButton;
  engine::Ref<ui_PlayPopup> playPopup;
  engine::Ref<ui_RewardPopup> rewardPopup;
  engine::Ref<engine::SceneObject> loosePopup;
  engine::Ref<DataRefresh> dataRefresh;  // optional: a refresh re-reads the bet outside a play
  float refreshDebounce = 0.25f;

  // State.
  bool hasReward = true;
  bool isPlaying = false;
  std::shared_ptr<RewardInformations> currentRewardInformations;
  engine::media::Sprite currentSpriteReward;

  bool OnPlay() const { return onPlay; }
  void SetOnPlay(bool value);
  int CurrentGame() const { return currentGame; }
  void SetCurrentGame(int value);
  int CurrentBet() const { return currentBet; }
  void SetCurrentBet(int value);
  int BetAmount() const { return betAmount; }
  void SetBetAmount(int64_t value);
  // A new colour with its amount: the amount is set (and clamped for that colour) before
  // the one refresh of the prizes.
  void SelectBet(int bet, int64_t amount);
  const std::vector<engine::media::Sprite>& CurrentGameRewards() const { return currentGameRewards; }
  // The game panel of CurrentGame, or null when the index names none.
  ui_Game* CurrentGamePanel() const;
  // Whether the play button is allowed now (what UpdatePlayButton shows).
  bool CanPlay() const;

  void RefreshPlayable();
  // _onComplete runs once when the refresh has settled, in every case (no list, empty,
  // not allowed, or the pictures in the game); a superseded refresh never calls it.
  void GetRewardsList(std::function<void()> _onComplete);
  void GetCurrentRewardsSprites(std::vector<Prize> _prizes,
                                std::function<void(const std::vector<engine::media::Sprite>&)> _onComplete);
  void UpdatePlayButton();
  void StartGame();
  void SendBet();
  void RequestResult();
  void DisplayResultPopup();
  // Ends the play after a popup or a failed outcome (see the rules above).
  void EndPlay();

  // Raised when a prize-list refresh has settled (tests and the tour wait on it).
  engine::Event<> onRewardsSettled;
  // How many refreshes are in flight.
  int PendingRefreshes() const { return pendingRefreshes; }
  bool LastOutcomeFailed() const { return outcomeFailed; }

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void ShowNotice(const char* term);
  void HideNotice();
  void Reclamp();
  void FollowPlayer();
  int Counter(int bet) const;

  bool onPlay = false;
  int currentGame = 0;
  int currentBet = -1;
  int betAmount = 1;
  bool picturesReady = false;
  bool outcomeFailed = false;
  int debited = 0;
  int playAmount = 0;  // the amount of the play under way
  uint64_t listTicket = 0;
  uint64_t playTicket = 0;
  int pendingRefreshes = 0;
  double refreshAt = -1;  // time of a debounced refresh, -1: none
  std::vector<engine::media::Sprite> currentGameRewards;
  std::shared_ptr<PlayerDetails> followed;
  engine::ScopedConnection tokenConnection;
  engine::ScopedConnection refreshConnection;
};
