#pragma once
// ui_BetSelection: the bet colour (red, purple, gold toggles; index = bet value - 2) and the
// amount (a field with plus and minus) above the game. It feeds the games manager, which
// owns and clamps the bet; the field shows what the manager kept.
//
// Rules:
// - Only colours with tokens can be chosen; gold before purple before red when the
//   selection is made afresh (Initialize(true) before the first frame, or when the colour
//   in use has no tokens left).
// - Outside a play, every change of the player's counters (OnTokenUpdated, a data refresh
//   replacing the record) re-reads the toggles (Initialize(false)).
// - LockBetSelection(true) makes the toggles, the field and plus and minus non-interactive.
// - A typed amount keeps its ASCII digits only, saturates at 32 bits, then the manager clamps.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"

class PlayerDetails;
class ui_GamesManager;
class ui_RewardElement;

class ui_BetSelection : public engine::Component {
  ENGINE_COMPONENT(ui_BetSelection)
 public:
  // Configured.
  std::vector<engine::Ref<engine::ui::Toggle>> betToggles;  // red, purple, gold
  engine::Ref<ui_GamesManager> GamesManager;
  engine::Ref<engine::ui::InputField> betAmountInput;
  engine::Ref<engine::ui::Button> plusButton;
  engine::Ref<engine::ui::Button> minusButton;
  std::vector<engine::Ref<ui_RewardElement>> RewardElements;  // not driven
  std::string lastInputValue;                                 // not used

  int currentBet = -1;

  int GetAvailableBets();
  void Initialize(bool _selectBiggest);
  void ChangeBetValue(int _betValue);
  void InputUpdated(const std::string& value);
  void LockBetSelection(bool _state);
  void UpdateBetAmount(int value);
  void IncreaseBet();
  void DecreaseBet();
  bool Locked() const { return locked; }

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void Follow();
  bool locked = false;
  bool started = false;
  std::shared_ptr<PlayerDetails> followed;
  engine::ScopedConnection tokenConnection;
};
