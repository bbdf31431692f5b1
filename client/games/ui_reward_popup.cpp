/*
 * Presents a win and turns the player's answer into the end of the play. InitializePopup first
 * loads the won item's picture when it has an address, then DisplayPopup fills the texts and wires
 * the buttons. Claiming credits the local player and closes at once; accepting or refusing sends
 * the prize log and closes when the request calls back. `showing` ties a picture load to the
 * showing that asked for it, and `answered` limits a showing to one answer. An outcome without a
 * prize goes straight to Close, so the play still ends.
 */
#include "client/games/ui_reward_popup.h"

#include "client/data/data_handler.h"
#include "client/data/popup_port.h"
#include "client/games/games_numbers.h"
#include "client/games/games_requests.h"
#include "client/games/ui_games_manager.h"
#include "client/media/url_to_object.h"
#include "client/skin/skin_manager.h"
#include "client/ui/sounds_player.h"
#include "client/ui/string_concat_localize.h"
#include "client/ui/ui_window_group_handler.h"
#include "engine/core/log.h"

namespace {
bool HasWonItem(int64_t type) {
  return type == PrizeType::Element || type == PrizeType::Theme || type == PrizeType::Poke;
}
void Sound(SoundType type) {
  if (auto* sounds = SoundsPlayer::Instance()) sounds->PlaySound(type);
}
// Adds a 64-bit quantity to a counter as a saturating, non-negative addition.
void Credit(PlayerDetails& me, int tokenId, int64_t quantity) {
  // The result differs from the quantity when it had to be limited, as for a negative one; the log
  // keeps both numbers because the counter receives the limited one.
  const int32_t add = games::ToCounterAddition(quantity);
  if (add != quantity) engine::Log::Warning("UpdatePlayerDetails : quantity " + std::to_string(quantity) +
                                            " taken as " + std::to_string(add));
  me.ModifyTokenAmount(tokenId, add);
}
}  // namespace

// Looks at the first entry of the list that matches the prize type. No prize, an empty list and
// other types all give an empty string, so callers have one case to test.
std::string ui_RewardPopup::WonItemPicture(const RewardInformations& r) {
  if (!r.Prize) return {};
  switch (r.Prize->Type) {
    case PrizeType::Element: return r.CustomizationsWon.empty() ? std::string() : r.CustomizationsWon.front().Icon;
    case PrizeType::Theme: return r.ThemesWon.empty() ? std::string() : r.ThemesWon.front().Icon;
    case PrizeType::Poke: return r.PokesWon.empty() ? std::string() : r.PokesWon.front().Image;
    default: return {};
  }
}

// An empty list counts as not owned, so an outcome without its item credits no compensation.
bool ui_RewardPopup::WonItemOwned(const RewardInformations& r) {
  if (!r.Prize) return false;
  switch (r.Prize->Type) {
    case PrizeType::Element: return !r.CustomizationsWon.empty() && r.CustomizationsWon.front().Unlocked;
    case PrizeType::Theme: return !r.ThemesWon.empty() && r.ThemesWon.front().Unlocked;
    case PrizeType::Poke: return !r.PokesWon.empty() && r.PokesWon.front().Unlocked;
    default: return false;
  }
}

void ui_RewardPopup::InitializePopup(std::shared_ptr<RewardInformations> _rewardInformations,
                                     const engine::media::Sprite& _prizeSprite) {
  // Close raises this number too, so a picture that arrives after a newer showing or after closing
  // no longer matches and is dropped.
  const uint64_t ticket = ++showing;
  if (!_rewardInformations || !_rewardInformations->Prize) return Close();
  const std::string picture = WonItemPicture(*_rewardInformations);
  // Nothing to download: the empty reward sprite passed here is not shown, because DisplayPopup
  // repeats this test and picks the prize sprite.
  if (!HasWonItem(_rewardInformations->Prize->Type) || picture.empty())
    return DisplayPopup(_rewardInformations, _prizeSprite, {});
  // The content may still hold the previous win's texts and listeners, so it stays hidden until
  // DisplayPopup has replaced them.
  if (content) content->SetActive(false);
  PopupPort::RaiseWaiting();
  engine::Ref<ui_RewardPopup> self(this);
  StartTask(UrlToObject::GetSprite(picture, [self, ticket, _rewardInformations,
                                             _prizeSprite](std::optional<engine::media::Sprite> sprite) {
    // Lowered before the test below, so that a stale answer still undoes the wait its own showing
    // raised.
    PopupPort::LowerWaiting();
    if (!self || ticket != self->showing) return;
    // A failed download still opens the popup, with an empty sprite, because the play ends through
    // its buttons.
    self->DisplayPopup(_rewardInformations, _prizeSprite, sprite ? *sprite : engine::media::Sprite());
  }));
}

void ui_RewardPopup::DisplayPopup(std::shared_ptr<RewardInformations> _rewardInformations,
                                  const engine::media::Sprite& _prizeSprite, const engine::media::Sprite& _rewardSprite) {
  if (!_rewardInformations || !_rewardInformations->Prize) return Close();
  const RewardInformations& r = *_rewardInformations;
  const Prize& prize = *r.Prize;
  if (content) content->SetActive(true);
  if (rewardText)
    rewardText->SetText(
        StringConcatLocalize::Localize(localizeRewardText, std::to_string(r.QuantityWon) + " " + prize.Name));
  const bool withItem = HasWonItem(prize.Type) && !WonItemPicture(r).empty();
  if (rewardIcon) {
    rewardIcon->SetSprite(withItem ? _rewardSprite : _prizeSprite);
    rewardIcon->SetColor(rewardIcon->GetColor());
  }
  // For an owned item with a compensation of 50, the term receives "50 <sprite=0>"; otherwise the
  // panel is switched off, which also clears it after an earlier conversion.
  const bool converted = withItem && WonItemOwned(r);
  if (convertPanel) convertPanel->SetActive(converted);
  if (converted && convertText)
    convertText->SetText(
        StringConcatLocalize::Localize(localizeConvertText, std::to_string(r.DCoinsCompensation) + " <sprite=0>"));

  engine::Ref<ui_RewardPopup> self(this);
  answered = false;
  for (auto* b : {buttonClaim.Get(), buttonAccept.Get(), buttonRefuse.Get()})
    if (b) {
      // The buttons outlive a showing. A listener left from the last win would answer again for
      // that older prize.
      b->onClick.RemoveAllListeners();
      b->SetInteractable(true);
    }
  const bool toAccept = prize.Type == PrizeType::ToAccept;
  if (buttonClaim) buttonClaim->Owner()->SetActive(!toAccept);
  if (buttonAccept) buttonAccept->Owner()->SetActive(toAccept);
  if (buttonRefuse) buttonRefuse->Owner()->SetActive(toAccept);
  if (conditions) conditions->SetActive(toAccept);
  const int64_t prizeLog = r.PrizeLog;
  if (toAccept) {
    if (buttonAccept) buttonAccept->onClick.AddListener([self, prizeLog] {
      if (!self || self->answered) return;
      self->LockButtons();
      Sound(SoundType::Positif);
      self->AcceptReward(true, prizeLog);
    });
    if (buttonRefuse) buttonRefuse->onClick.AddListener([self, prizeLog] {
      if (!self || self->answered) return;
      self->LockButtons();
      Sound(SoundType::Negatif);
      self->AcceptReward(false, prizeLog);
    });
  } else if (buttonClaim) {
    // The captured pointer keeps the outcome alive until the tap, which may come long after this
    // method returns.
    buttonClaim->onClick.AddListener([self, _rewardInformations] {
      if (!self || self->answered) return;
      self->LockButtons();
      Sound(SoundType::Positif);
      self->UpdatePlayerDetails(*_rewardInformations);  // mirrored before the end of the play re-reads
      self->ClaimReward();
    });
  }
}

void ui_RewardPopup::LockButtons() {
  answered = true;
  for (auto* b : {buttonClaim.Get(), buttonAccept.Get(), buttonRefuse.Get()})
    if (b) b->SetInteractable(false);
}

// Changes nothing without a loaded player or a prize. The ids given to Credit do not follow the
// order of the cases: coins are 5, and the compensation for an owned item goes to that same
// counter.
void ui_RewardPopup::UpdatePlayerDetails(const RewardInformations& r) {
  auto* data = DataHandler::Instance();
  auto me = data ? data->LoadMe() : nullptr;
  if (!me || !r.Prize) return;
  switch (r.Prize->Type) {
    case PrizeType::GreenTokens: Credit(*me, 0, r.QuantityWon); break;
    case PrizeType::BlueTokens: Credit(*me, 1, r.QuantityWon); break;
    case PrizeType::Coins: Credit(*me, 5, r.QuantityWon); break;
    case PrizeType::RedTokens: Credit(*me, 2, r.QuantityWon); break;
    case PrizeType::PurpleTokens: Credit(*me, 3, r.QuantityWon); break;
    case PrizeType::GoldTokens: Credit(*me, 4, r.QuantityWon); break;
    case PrizeType::Element:
      if (WonItemOwned(r)) Credit(*me, 5, r.DCoinsCompensation);
      break;
    case PrizeType::Theme:
      if (WonItemOwned(r)) Credit(*me, 5, r.DCoinsCompensation);
      // Runs whether or not the theme was already owned; only the compensation depends on that.
      if (auto* skins = SkinManager::Instance()) skins->RefreshSkins();
      break;
    case PrizeType::Poke:
      if (WonItemOwned(r)) Credit(*me, 5, r.DCoinsCompensation);
      data->RequestRefreshPokes();
      break;
    case PrizeType::Booster:
      // At INT32_MAX the count stays put, since one more would overflow a signed integer.
      if (me->NbBoosters < INT32_MAX) ++me->NbBoosters;
      break;
    default: break;
  }
}

// The popup stays open with its buttons locked until the callback runs. With no request object
// linked there is nothing to wait for, so it closes at once.
void ui_RewardPopup::AcceptReward(bool _accept, int64_t _prizeLog) {
  engine::Log::Info(std::string("AcceptReward : ") + (_accept ? "True" : "False") + " : " + std::to_string(_prizeLog));
  engine::Ref<ui_RewardPopup> self(this);
  if (!gamesRequests) return Close();
  gamesRequests->RequestAcceptPrize(_accept, _prizeLog, [self] {
    if (self) self->Close();
  });
}

void ui_RewardPopup::ClaimReward() { Close(); }

// Switches the owner off, while DisplayPopup only switches `content` on; the caller of the next
// showing must activate the owner itself.
void ui_RewardPopup::Close() {
  ++showing;
  if (content) content->SetActive(false);
  Owner()->SetActive(false);
  if (gamesManager) gamesManager->EndPlay();
  if (auto* windows = Root::Modules::UI::ui_WindowGroupHandler::Instance()) windows->EnableScroll();
}
