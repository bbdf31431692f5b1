#pragma once
// ui_Game: the base of a game panel, and ui_PanelGame, the marker of the games panel.
// The manager calls, per play: InitializeGame (each time the possible prizes are
// refreshed), StartGame (the play button), DisplayResult (the outcome is known, or its
// request ended without one), and the game calls StopGame once its animation has ended.
#include <memory>
#include <vector>

#include "client/games/games_config.h"
#include "engine/media/sprite.h"
#include "engine/scene/component.h"

class ui_GamesManager;
class ui_GameSelection;

class ui_Game : public engine::Component {
  ENGINE_COMPONENT(ui_Game)
 public:
  engine::Ref<ui_GameSelection> GameSelection;
  engine::Ref<ui_GamesManager> gameManager;
  std::shared_ptr<const GameDataSettings> data = std::make_shared<GameDataSettings>();
  const GameDataSettings& Data() const { return *data; }

  // The pictures of the possible prizes (an entry without texture: no picture). False when
  // the game cannot be played with them; the base accepts any list.
  virtual bool InitializeGame(const std::vector<engine::media::Sprite>& _rewardSprites);
  // Sets the manager's OnPlay.
  virtual void StartGame();
  // _spriteResult is the prize picture of a win (no texture: none).
  virtual void DisplayResult(bool _win, const engine::media::Sprite& _spriteResult);
  // The result popup, then the play button, then isPlaying false.
  virtual void StopGame();
};

class ui_PanelGame : public engine::Component {
  ENGINE_COMPONENT(ui_PanelGame)
};
