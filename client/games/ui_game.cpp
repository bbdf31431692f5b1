/*
 * Default play steps of a game panel: start and stop drive the manager's play state, while the
 * result display is left to derived games.
 */
#include "client/games/ui_game.h"

#include "client/games/ui_games_manager.h"

bool ui_Game::InitializeGame(const std::vector<engine::media::Sprite>&) { return true; }

void ui_Game::StartGame() {
  if (gameManager) gameManager->SetOnPlay(true);
}

void ui_Game::DisplayResult(bool, const engine::media::Sprite&) {}

void ui_Game::StopGame() {
  if (!gameManager) return;
  engine::Ref<ui_GamesManager> manager = gameManager;
  manager->DisplayResultPopup();
  // The popup step may remove the manager, so it is checked again.
  if (!manager) return;
  manager->UpdatePlayButton();
  manager->isPlaying = false;
}
