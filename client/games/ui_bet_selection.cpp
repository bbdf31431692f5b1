/*
 * Keeps the token toggles, the amount field and its buttons in step with the player's token counts
 * and with GamesManager. OnStart follows the player's record and makes the first selection; later
 * token changes, or a new record noticed by OnFrame, run Initialize again unless the selection is
 * locked or a game is on. Toggle i stands for bet value i + 2, and -1 means no bet.
 */
#include "client/games/ui_bet_selection.h"

#include "client/data/data_handler.h"
#include "client/games/games_numbers.h"
#include "client/games/ui_games_manager.h"

namespace {
std::shared_ptr<PlayerDetails> Me() {
  auto* data = DataHandler::Instance();
  return data ? data->LoadMe() : nullptr;
}
}  // namespace

// Refreshes which toggles can be used and returns the highest index with tokens, or -1. Counts of
// 3, 0 and 5 return 2; the lock disables toggles but does not change the result.
int ui_BetSelection::GetAvailableBets() {
  auto me = Me();
  const int counts[3] = {me ? me->RedTokens : 0, me ? me->PurpleTokens : 0, me ? me->GoldTokens : 0};
  int last = -1;
  for (int i = 0; i < 3; ++i) {
    if (i < static_cast<int>(betToggles.size()) && betToggles[i]) betToggles[i]->SetInteractable(!locked && counts[i] > 0);
    if (counts[i] > 0) last = i;
  }
  return last;
}

void ui_BetSelection::Initialize(bool _selectBiggest) {
  const int a = GetAvailableBets();
  if (GamesManager) UpdateBetAmount(GamesManager->BetAmount());
  if (a == -1) {
    currentBet = -1;  // both sides forget the colour, so a later one is taken again
    for (auto& t : betToggles)
      if (t) {
        t->SetInteractable(false);
        // Cleared silently, so that no change event is raised while the selection is being
        // dropped.
        t->SetIsOnWithoutNotify(false);
      }
    if (GamesManager) GamesManager->SetCurrentBet(-1);
    return;
  }
  // A bet of 3 gives index 1; no bet (-1) gives -3, which the range test rejects. The current
  // choice is kept only while its toggle, just refreshed above, is still usable.
  const int index = currentBet - 2;
  if (!_selectBiggest && index >= 0 && index < static_cast<int>(betToggles.size()) && betToggles[index] &&
      betToggles[index]->Interactable()) {
    if (GamesManager && GamesManager->CurrentBet() != currentBet) GamesManager->SelectBet(currentBet, 1);
    if (GamesManager) GamesManager->SetBetAmount(GamesManager->BetAmount());  // the counters may have moved
    return;
  }
  if (a < static_cast<int>(betToggles.size()) && betToggles[a]) {
    if (betToggles[a]->IsOn())
      ChangeBetValue(a + 2);  // already on: no change event to carry the selection
    else
      betToggles[a]->SetIsOn(true);
  } else {
    ChangeBetValue(a + 2);
  }
}

void ui_BetSelection::ChangeBetValue(int _betValue) {
  // Skipped only when both sides already agree; if the manager holds another value, the bet is
  // sent again.
  if (_betValue == currentBet && GamesManager && GamesManager->CurrentBet() == _betValue) return;
  currentBet = _betValue;
  // The amount first, so the one refresh asks for the prizes of the amount shown.
  if (GamesManager) GamesManager->SelectBet(_betValue, 1);
}

void ui_BetSelection::InputUpdated(const std::string& value) {
  if (!GamesManager) return;
  GamesManager->SetBetAmount(games::TypedAmount(value));
}

void ui_BetSelection::LockBetSelection(bool _state) {
  // Set first because GetAvailableBets reads it: on unlocking, a stale value would keep every
  // toggle disabled.
  locked = _state;
  if (_state) {
    for (auto& t : betToggles)
      if (t) t->SetInteractable(false);
  } else {
    GetAvailableBets();
  }
  if (betAmountInput) betAmountInput->SetInteractable(!_state);
  if (plusButton) plusButton->SetInteractable(!_state);
  if (minusButton) minusButton->SetInteractable(!_state);
}

void ui_BetSelection::UpdateBetAmount(int value) {
  // Silent, since a change event would come back through InputUpdated and set the amount again.
  if (betAmountInput) betAmountInput->SetTextWithoutNotify(std::to_string(value));
}

void ui_BetSelection::IncreaseBet() {
  // Widened before adding, so a bet at the 32-bit maximum does not overflow.
  if (GamesManager && !locked) GamesManager->SetBetAmount(static_cast<int64_t>(GamesManager->BetAmount()) + 1);
}

void ui_BetSelection::DecreaseBet() {
  if (GamesManager && !locked) GamesManager->SetBetAmount(static_cast<int64_t>(GamesManager->BetAmount()) - 1);
}

void ui_BetSelection::OnStart() {
  if (betAmountInput) betAmountInput->onValueChanged.AddListener([this](const std::string& v) { InputUpdated(v); });
  started = true;
  followed = Me();
  Follow();
  Initialize(true);
}

void ui_BetSelection::Follow() {
  // Done before the null test, so a replaced or vanished record can no longer trigger a refresh.
  tokenConnection.Disconnect();
  if (!followed) return;
  engine::Ref<ui_BetSelection> self(this);
  tokenConnection = followed->OnTokenUpdated.Connect([self](int) {
    if (self && !self->locked && !(self->GamesManager && self->GamesManager->OnPlay())) self->Initialize(false);
  });
}

void ui_BetSelection::OnFrame() {
  if (!started) return;
  auto me = Me();
  // Compares the record's identity, not its contents; token changes within one record arrive
  // through the connection.
  if (me == followed) return;
  followed = me;  // a refresh replaced the record
  Follow();
  if (!locked && !(GamesManager && GamesManager->OnPlay())) Initialize(false);
}
