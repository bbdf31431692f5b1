/*
 * Keeps the selected tab, the visible panel and the manager's current game in step through one
 * index. A tab switched on reaches SwitchGame through its listener; the arrows move the index and
 * go through SelectTab, which turns the tab on and lets that listener do the work.
 */
#include "client/games/ui_game_selection.h"

#include "client/games/ui_game.h"
#include "client/games/ui_games_manager.h"

void ui_GameSelection::OnStart() {
  InitializeToggles();
  // The manager is told directly, since a tab that is already on raises no change below.
  if (GamesManager) GamesManager->SetCurrentGame(currentGame);
  if (currentGame >= 0 && currentGame < static_cast<int>(Toggles.size()) && Toggles[currentGame])
    Toggles[currentGame]->SetIsOn(true);
}

void ui_GameSelection::InitializeToggles() {
  for (int i = 0; i < static_cast<int>(Toggles.size()); ++i) {
    auto& toggle = Toggles[i];
    if (!toggle) continue;
    // Cleared first, so a second call does not make one click switch twice.
    toggle->onValueChanged.RemoveAllListeners();
    if (i < static_cast<int>(GamesPanels.size())) {
      toggle->onValueChanged.AddListener([this, i](bool v) { OnToggleValueChange(v, i); });
    } else {
      toggle->Owner()->SetActive(false);
    }
  }
}

void ui_GameSelection::OnToggleValueChange(bool _value, int _gameId) {
  // The tab being switched off reports here too; it must change its colours but not the game.
  if (_value) {
    currentGame = _gameId;
    SwitchGame();
  }
  if (_gameId < 0 || _gameId >= static_cast<int>(Toggles.size()) || !Toggles[_gameId]) return;
  auto colors = Toggles[_gameId]->Colors();
  colors.highlightedColor = _value ? engine::ui::Color(1, 1, 1, 0) : engine::ui::Color(1, 1, 1, 1);
  Toggles[_gameId]->SetColors(colors);
}

void ui_GameSelection::SwitchGame() {
  for (int i = 0; i < static_cast<int>(GamesPanels.size()); ++i)
    if (GamesPanels[i]) GamesPanels[i]->Owner()->SetActive(i == currentGame);
  if (GamesManager) GamesManager->SetCurrentGame(currentGame);
}

void ui_GameSelection::NextGame() {
  const int n = static_cast<int>(GamesPanels.size());
  if (n == 0) return;
  currentGame = (currentGame + 1) % n;
  SelectTab();
}

void ui_GameSelection::PreviousGame() {
  const int n = static_cast<int>(GamesPanels.size());
  if (n == 0) return;
  // Adding n keeps the index from going negative: with 3 panels, 0 - 1 + 3 gives 2, where -1 % 3
  // would give -1.
  currentGame = (currentGame - 1 + n) % n;
  SelectTab();
}

void ui_GameSelection::SelectTab() {
  // A tab already on raises no change: the game is switched here then.
  if (currentGame < static_cast<int>(Toggles.size()) && Toggles[currentGame] && !Toggles[currentGame]->IsOn())
    Toggles[currentGame]->SetIsOn(true);
  else
    SwitchGame();
}

void ui_GameSelection::LockGameSelection(bool _state) {
  for (auto& b : Buttons)
    if (b) b->SetInteractable(!_state);
  for (auto& t : Toggles)
    if (t) t->SetInteractable(!_state);
}
