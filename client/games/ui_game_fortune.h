#pragma once
// ui_GameFortune: the fortune wheel, a ui_Game of reels side by side with one pay line.
//
// Rules:
// - InitializeGame never leaves a win on the pay line at rest. With fewer than two distinct
//   pictures it cannot: every reel shows the manager's defaultSprite, play stays off and it
//   answers false ("Too many GenerateRandomWheel!" is logged). Draws are bounded.
// - DisplayResult: a win lands the prize picture on every reel (the default picture for a
//   win without one); a loss lands a line whose last reel differs from the reel before it,
//   drawn from the pictures the reels were arranged with.
// - When every reel has landed: StopDelay seconds, then StopGame.
#include <vector>

#include "client/games/ui_fortune_wheel.h"
#include "client/games/ui_game.h"

class ui_GameFortune : public ui_Game {
  ENGINE_COMPONENT(ui_GameFortune)
 public:
  std::vector<engine::Ref<ui_FortuneWheel>> Wheels;  // left to right
  int rotationsFinished = 0;
  std::vector<engine::media::Sprite> RewardSprites;  // configured, not used

  bool InitializeGame(const std::vector<engine::media::Sprite>& _rewardSprites) override;
  bool AreSameMiddle() const;
  void StartGame() override;
  void DisplayResult(bool _win, const engine::media::Sprite& _spriteResult) override;
  void OnRotationFinished();
  engine::FrameTask WaitStopDelay();

  // The pictures the reels were last arranged with.
  const std::vector<engine::media::Sprite>& Arranged() const { return arranged; }

 private:
  std::vector<engine::media::Sprite> arranged;
};

// Whether two sprites show the same picture (same texture and rectangle).
bool SameSprite(const engine::media::Sprite& a, const engine::media::Sprite& b);
