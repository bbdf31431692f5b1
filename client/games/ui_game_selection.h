#pragma once
// ui_GameSelection: the game tabs and the previous / next arrows over the game panels.
// The first tab (index 0) is selected at start; an index without a panel selects no game.
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"

class ui_Game;
class ui_GamesManager;

class ui_GameSelection : public engine::Component {
  ENGINE_COMPONENT(ui_GameSelection)
 public:
  std::vector<engine::Ref<engine::ui::Toggle>> Toggles;  // one per game tab
  std::vector<engine::Ref<engine::ui::Button>> Buttons;  // previous and next
  engine::Ref<engine::ui::ToggleGroup> SelectionToggleGroup;
  std::vector<engine::Ref<ui_Game>> GamesPanels;  // in tab order
  engine::Ref<ui_GamesManager> GamesManager;

  int currentGame = 0;

  void InitializeToggles();
  void OnToggleValueChange(bool _value, int _gameId);
  void SwitchGame();
  void NextGame();
  void PreviousGame();
  void LockGameSelection(bool _state);

 protected:
  void OnStart() override;

 private:
  void SelectTab();
};
