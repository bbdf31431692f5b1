/*
 * Takes a play from the chosen game and bet to its result, and keeps the play button in step. A
 * new selection leads to GetRewardsList, which requests the prizes, has their pictures downloaded
 * and arranges the game panel with them; CanPlay refuses until that has worked. StartGame debits
 * the bet locally, starts the panel and requests the outcome. Once its animation is over, the
 * panel calls DisplayResultPopup, and EndPlay then re-reads the player and the prizes. listTicket
 * and playTicket number the requests, so that late answers for an older selection or play are
 * dropped.
 */
#include "client/games/ui_games_manager.h"

#include <algorithm>

#include "client/data/data_handler.h"
#include "client/data/popup_port.h"
#include "client/games/games_requests.h"
#include "client/games/ui_bet_selection.h"
#include "client/games/ui_game.h"
#include "client/games/ui_game_selection.h"
#include "client/games/ui_play_popup.h"
#include "client/games/ui_reward_popup.h"
#include "client/media/url_to_object.h"
#include "client/shell/analytics_manager.h"
#include "client/shell/data_refresh.h"
#include "client/ui/sounds_player.h"
#include "client/ui/ui_window_group_handler.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {
constexpr const char* kNoTokens = "GAME/GAME_POPUP_NOTOKENS";
constexpr const char* kNotAvailable = "GAME/GAME_NOT_AVAILABLE";
constexpr const char* kNoPrizes = "GAME/GAME_NO_PRIZES";

std::shared_ptr<PlayerDetails> Me() {
  auto* data = DataHandler::Instance();
  return data ? data->LoadMe() : nullptr;
}
// A missing record may not play, so callers can pass null.
bool MayPlay(const PlayerDetails* me) { return me && me->Role <= 1; }
void PlayClip(const std::shared_ptr<engine::audio::AudioClip>& clip) {
  if (!clip) return;  // an unset sound is skipped
  if (auto* sounds = SoundsPlayer::Instance()) sounds->PlaySound(clip);
}
}  // namespace

ui_Game* ui_GamesManager::CurrentGamePanel() const {
  if (currentGame < 0 || currentGame >= static_cast<int>(games.size())) return nullptr;
  return games[currentGame].Get();
}

// Without a player record or a known colour the count is 0, which also brings the bet down to 0.
int ui_GamesManager::Counter(int bet) const {
  auto me = Me();
  if (!me) return 0;
  switch (bet) {
    case static_cast<int>(e_BetType::Red): return me->RedTokens;
    case static_cast<int>(e_BetType::Purple): return me->PurpleTokens;
    case static_cast<int>(e_BetType::Gold): return me->GoldTokens;
    default: return 0;
  }
}

void ui_GamesManager::SetOnPlay(bool value) {
  // Set before the button update at the end, because CanPlay reads it.
  onPlay = value;
  if (betSelection) betSelection->LockBetSelection(value);
  if (gameSelection) gameSelection->LockGameSelection(value);
  if (auto* windows = Root::Modules::UI::ui_WindowGroupHandler::Instance()) {
    if (value)
      windows->DisableScroll();
    else
      windows->EnableScroll();
  }
  UpdatePlayButton();
}

void ui_GamesManager::SetCurrentGame(int value) {
  currentGame = value;
  RefreshPlayable();
}

void ui_GamesManager::SetCurrentBet(int value) {
  currentBet = value;
  // The amount is carried over to the new colour: 50 becomes 20 when that colour has 20 tokens.
  const int64_t keep = betAmount;
  betAmount = -1;  // re-clamped for the new colour without a refresh of its own
  SetBetAmount(keep);
  refreshAt = -1;
  RefreshPlayable();
}

// Sets colour and amount together, so the change causes one prize request instead of two.
void ui_GamesManager::SelectBet(int bet, int64_t amount) {
  currentBet = bet;
  betAmount = -1;
  SetBetAmount(amount);
  refreshAt = -1;
  RefreshPlayable();
}

void ui_GamesManager::SetBetAmount(int64_t value) {
  const bool bettable = currentBet == static_cast<int>(e_BetType::Red) ||
                        currentBet == static_cast<int>(e_BetType::Purple) ||
                        currentBet == static_cast<int>(e_BetType::Gold);
  const int64_t upper = bettable ? Counter(currentBet) : 0;
  // With tokens the bet is at least 1, without them 0. For 30 tokens, 0 becomes 1 and 80 becomes
  // 30. The value stays 64 bits wide until it is clamped, so a large typed number cannot wrap
  // round.
  const int64_t lower = upper > 0 ? 1 : 0;
  const int clamped = static_cast<int>(std::clamp<int64_t>(value, lower, upper));
  const bool changed = clamped != betAmount;
  const bool wasSet = betAmount >= 0;
  betAmount = clamped;
  // Told even when the amount is unchanged, so a typed value beyond the limit is replaced by the
  // kept one.
  if (betSelection) betSelection->UpdateBetAmount(betAmount);
  if (changed && wasSet && !onPlay && currentBet != -1) {
    // The prizes depend on the amount: refresh once the typing or tapping has paused, and
    // keep play off until that list's pictures are in.
    picturesReady = false;
    // A further change moves the deadline on, so a run of taps ends in one request.
    refreshAt = engine::Time::time() + refreshDebounce;
  }
  UpdatePlayButton();
}

bool ui_GamesManager::CanPlay() const {
  auto me = Me();
  // A waiting refresh blocks play, or the bet could be placed against the prizes of another
  // amount. The counter is compared again because it may have dropped since the amount was
  // clamped.
  return hasReward && picturesReady && !isPlaying && !onPlay && refreshAt < 0 && CurrentGamePanel() &&
         MayPlay(me.get()) && betAmount > 0 && betAmount <= Counter(currentBet);
}

void ui_GamesManager::UpdatePlayButton() {
  if (playButton) playButton->SetInteractable(CanPlay());
}

void ui_GamesManager::ShowNotice(const char* term) {
  if (!playPopup) return;
  playPopup->Owner()->SetActive(true);
  playPopup->InitializePopup(term);
}

void ui_GamesManager::HideNotice() {
  if (playPopup) playPopup->Owner()->SetActive(false);
}

void ui_GamesManager::RefreshPlayable() {
  refreshAt = -1;
  if (currentBet == -1 || !CurrentGamePanel()) {
    ++listTicket;  // an answer still on its way is for another selection
    picturesReady = false;
    ShowNotice(currentBet == -1 ? kNoTokens : kNotAvailable);
    if (playButton) playButton->SetInteractable(false);
    return;
  }
  UpdatePlayButton();
  HideNotice();
  GetRewardsList(nullptr);
}

void ui_GamesManager::GetRewardsList(std::function<void()> _onComplete) {
  // Taking a new number makes the answers to earlier calls stale.
  const uint64_t ticket = ++listTicket;
  picturesReady = false;
  UpdatePlayButton();
  engine::Ref<ui_GamesManager> self(this);
  // Run on each way out, whether the list was applied, dropped or refused. EndPlay depends on
  // this: its callback is what releases the play lock.
  auto settle = [self, _onComplete] {
    if (!self) return;
    self->UpdatePlayButton();
    self->onRewardsSettled.Raise();
    if (_onComplete) _onComplete();
  };
  auto me = Me();
  if (!MayPlay(me.get())) {
    ShowNotice(kNotAvailable);
    hasReward = false;
    if (playButton) playButton->SetInteractable(false);
    return settle();
  }
  ui_Game* game = CurrentGamePanel();
  if (!game || currentBet == -1 || !gamesRequests) {
    ShowNotice(currentBet == -1 ? kNoTokens : kNotAvailable);
    return settle();
  }
  // Counts the steps under way: one for the list, then one for its pictures. A stale answer lowers
  // it as well, so it comes back to zero.
  ++pendingRefreshes;
  gamesRequests->RequestPrizesByBet(
      currentBet, game->Data().GameName, betAmount,
      [self, ticket, settle](std::shared_ptr<std::vector<Prize>> prizes) {
        if (!self) return;
        --self->pendingRefreshes;
        // Only the latest list is applied, and never while the reels spin.
        if (ticket != self->listTicket || self->isPlaying) return settle();
        if (!prizes || prizes->empty()) {
          self->hasReward = false;
          self->ShowNotice(kNoPrizes);
          return settle();
        }
        self->hasReward = true;
        // Entries that win nothing have no place on the reels. If the list holds nothing else, the
        // game gets an empty list and may refuse it, which shows the no-prizes notice.
        std::vector<Prize> playable;
        for (const Prize& p : *prizes)
          if (p.Type != PrizeType::Nothing) playable.push_back(p);
        ++self->pendingRefreshes;
        self->GetCurrentRewardsSprites(
            std::move(playable), [self, ticket, settle](const std::vector<engine::media::Sprite>& sprites) {
              if (!self) return;
              --self->pendingRefreshes;
              // Checked a second time, since the selection may have changed or a play begun during
              // the downloads.
              if (ticket != self->listTicket || self->isPlaying) return settle();
              ui_Game* current = self->CurrentGamePanel();
              const bool ok = current && current->InitializeGame(sprites);
              self->picturesReady = ok;
              if (ok)
                self->HideNotice();
              else
                self->ShowNotice(kNoPrizes);
              settle();
            });
      });
}

void ui_GamesManager::GetCurrentRewardsSprites(
    std::vector<Prize> _prizes, std::function<void(const std::vector<engine::media::Sprite>&)> _onComplete) {
  struct Pending {
    std::vector<engine::media::Sprite> entries;
    // With two icons the count rises to 3. Should both downloads answer at once, it falls to 1,
    // and the call after the loop completes the set. Without the extra 1, the first quick answer
    // would report a list whose other downloads had not begun.
    int remaining = 1;  // held until every download has been started
  };
  auto pending = std::make_shared<Pending>();
  // Sized in advance, so the pictures keep the order of the prizes whichever download ends first.
  pending->entries.resize(_prizes.size());
  if (_prizes.empty()) {
    if (!isPlaying) currentGameRewards = pending->entries;
    if (_onComplete) _onComplete(pending->entries);
    return;
  }
  PopupPort::RaiseWaiting();
  engine::Ref<ui_GamesManager> self(this);
  auto finishOne = [self, pending, _onComplete] {
    if (--pending->remaining > 0) return;
    // Comes before the check of self, so the waiting display is lowered even when the manager has
    // gone.
    PopupPort::LowerWaiting();
    if (!self) return;
    if (!self->isPlaying) self->currentGameRewards = pending->entries;
    if (_onComplete) _onComplete(pending->entries);
  };
  for (size_t i = 0; i < _prizes.size(); ++i) {
    if (_prizes[i].Icon.empty()) {
      pending->entries[i] = defaultSprite;
      continue;
    }
    ++pending->remaining;
    StartTask(UrlToObject::GetSprite(_prizes[i].Icon, [pending, i, finishOne](std::optional<engine::media::Sprite> s) {
      if (s) pending->entries[i] = *s;  // a failed download leaves the entry empty
      finishOne();
    }));
  }
  finishOne();
}

void ui_GamesManager::StartGame() {
  if (onPlay || isPlaying) return;
  ui_Game* game = CurrentGamePanel();
  if (!game || !CanPlay()) {
    UpdatePlayButton();
    return;
  }
  if (playButton) playButton->SetInteractable(false);
  isPlaying = true;
  outcomeFailed = false;
  currentRewardInformations = nullptr;
  currentSpriteReward = {};
  ++listTicket;  // a list still on its way must not reshuffle the spinning reels
  refreshAt = -1;
  if (auto* analytics = AnalyticsManager::Instance())
    analytics->LogEvent("game_start", "game",
                        {CustomAnalyticParameter("token", BetTypeName(currentBet)),
                         CustomAnalyticParameter("game_name", game->Owner()->Name())});
  // Both play flags are set before the debit, because a token update now would reach Reclamp. With
  // 30 tokens and a bet of 20, the 10 left over would otherwise cut the bet to 10.
  SetOnPlay(true);
  SendBet();
  // Started before the outcome is requested: a reel that is not spinning ignores its stop, so an
  // immediate answer would be lost.
  game->StartGame();
  RequestResult();
}

void ui_GamesManager::SendBet() {
  auto me = Me();
  if (!me) return;
  playAmount = betAmount;
  // Worked out before the debit lowers the counter. A later refund is thus limited to what the
  // player really had.
  debited = std::min(betAmount, Counter(currentBet));
  me->ModifyTokenAmount(currentBet, -betAmount);
}

void ui_GamesManager::RequestResult() {
  ui_Game* game = CurrentGamePanel();
  if (!game || !gamesRequests) return;
  // An answer, or its icon download, that belongs to an earlier play no longer matches and is
  // ignored.
  const uint64_t ticket = ++playTicket;
  engine::Ref<ui_GamesManager> self(this);
  engine::Ref<ui_Game> gameRef(game);
  gamesRequests->RequestRewardByBet(
      currentBet, game->Data().GameName, playAmount,
      [self, ticket, gameRef](std::shared_ptr<RewardInformations> reward) {
        if (!self || ticket != self->playTicket || !gameRef) return;
        if (!reward || !reward->Prize) {
          // No outcome: the error popup is the only message; the reels land on a losing line.
          self->outcomeFailed = true;
          self->currentRewardInformations = nullptr;
          return gameRef->DisplayResult(false, {});
        }
        self->currentRewardInformations = reward;
        const Prize& prize = *reward->Prize;
        // An outcome without a prize is shown as a loss. DisplayResultPopup applies the same test,
        // so reels and popup agree.
        if (prize.Type == PrizeType::Nothing) return gameRef->DisplayResult(false, {});
        if (prize.Icon.empty()) {
          self->currentSpriteReward = self->defaultSprite;
          return gameRef->DisplayResult(true, self->currentSpriteReward);
        }
        self->StartTask(UrlToObject::GetSprite(prize.Icon, [self, ticket, gameRef](std::optional<engine::media::Sprite> s) {
          if (!self || ticket != self->playTicket || !gameRef) return;
          // A win always lands on a winning line: the default picture when the icon failed.
          self->currentSpriteReward = s ? *s : self->defaultSprite;
          gameRef->DisplayResult(true, self->currentSpriteReward);
        }));
      });
}

void ui_GamesManager::DisplayResultPopup() {
  // With no outcome there is neither a win nor a loss to show, so the play is closed at once.
  if (outcomeFailed) return EndPlay();
  ui_Game* game = CurrentGamePanel();
  auto outcome = currentRewardInformations;
  if (outcome && outcome->Prize && outcome->Prize->Type != PrizeType::Nothing) {
    if (game) PlayClip(game->Data().soundWin);
    if (rewardPopup) {
      rewardPopup->Owner()->SetActive(true);
      rewardPopup->InitializePopup(outcome, currentSpriteReward);
    }
  } else {
    if (game) PlayClip(game->Data().soundLoose);
    if (loosePopup) loosePopup->SetActive(true);
  }
}

void ui_GamesManager::EndPlay() {
  const bool failed = outcomeFailed;
  // Copied because the refresh answers later, when the members may have changed. Clearing debited
  // keeps a second call from refunding again.
  const int refund = debited;
  const int bet = currentBet;
  debited = 0;
  engine::Ref<ui_GamesManager> self(this);
  auto finish = [self] {
    if (!self) return;
    // The lock is lifted last: while onPlay is true, an amount changed by Initialize(false)
    // schedules no further refresh.
    self->GetRewardsList([self] {
      if (!self) return;
      if (self->betSelection) self->betSelection->Initialize(false);
      self->SetOnPlay(false);
    });
  };
  auto* data = DataHandler::Instance();
  if (!data) return finish();
  // The server's counters are the truth after any play: a prize mirrored locally, or
  // counted again by a refresh on resume, is set right here.
  data->RefreshMeInPlace([self, failed, refund, bet, finish](bool copied) {
    if (!self) return;
    // The stake is given back by hand only when the fresh record did not arrive. A copied record
    // already holds the true count, and adding the refund would count those tokens twice. Example:
    // 30 tokens, 20 staked, 10 shown; with no outcome and no copy, the counter returns to 30.
    if (!copied && failed && refund > 0)
      if (auto me = Me()) me->ModifyTokenAmount(bet, refund);
    finish();
  });
}

void ui_GamesManager::FollowPlayer() {
  auto me = Me();
  // Cheap enough for each frame: work is done only when the record object has been replaced.
  // Holding the old record also keeps its address from being reused by the new one.
  if (me == followed) return;
  followed = me;
  tokenConnection.Disconnect();
  if (!me) return;
  engine::Ref<ui_GamesManager> self(this);
  tokenConnection = me->OnTokenUpdated.Connect([self](int) {
    if (self) self->Reclamp();
  });
  // The new record may hold fewer tokens than the current bet.
  Reclamp();
}

void ui_GamesManager::Reclamp() {
  // A play keeps its amount; the end of the play re-reads the bet.
  if (currentBet == -1 || onPlay || isPlaying) return;
  SetBetAmount(betAmount);
}

void ui_GamesManager::OnStart() {
  FollowPlayer();
  if (dataRefresh) {
    engine::Ref<ui_GamesManager> self(this);
    refreshConnection = dataRefresh->onDataRefresh.Connect([self] {
      if (!self) return;
      self->FollowPlayer();
      // During a play this is left to EndPlay, which re-reads the bet itself.
      if (!self->onPlay && self->betSelection) self->betSelection->Initialize(false);
    });
  }
}

void ui_GamesManager::OnFrame() {
  FollowPlayer();
  if (betAmount == 0 && playButton && playButton->Interactable()) playButton->SetInteractable(false);
  if (refreshAt >= 0 && engine::Time::time() >= refreshAt) {
    // Cleared first, because CanPlay refuses while a time is set and the request would repeat each
    // frame. A refresh that falls due during a play is dropped, as EndPlay fetches the list again.
    refreshAt = -1;
    if (!onPlay && !isPlaying) GetRewardsList(nullptr);
  }
}

void ui_GamesManager::OnDestroyed() {
  tokenConnection.Disconnect();
  refreshConnection.Disconnect();
}
