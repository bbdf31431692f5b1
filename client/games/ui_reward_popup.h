#pragma once
// ui_RewardPopup: the popup of a win. It names the prize, shows its picture, tells when an
// element, theme or poke already owned became coins, and ends the play with claim, or
// with accept and refuse for a prize to accept.
//
// Rules:
// - The buttons' listeners are replaced at each showing; the first tap on any of the three
//   makes all three non-interactive, so one outcome gets one answer.
// - Claiming mirrors the prize in the session's player (saturating, never negative); the
//   end of the play then re-reads the counters from the server.
// - An element, theme or poke outcome without a won item shows the prize picture and no
//   conversion line.
// - Close always ends the play (the manager's EndPlay) and enables the page swipe at once.
#include <cstdint>
#include <memory>
#include <string>

#include "client/data/games_records.h"
#include "engine/media/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class DataRefresh;
class GamesRequests;
class ui_BetSelection;
class ui_GamesManager;

class ui_RewardPopup : public engine::Component {
  ENGINE_COMPONENT(ui_RewardPopup)
 public:
  std::string localizeRewardText = "GAME/GAME_POPUP_REWARD";
  std::string localizeConvertText = "GAME/GAME_POPUP_CONVERT";
  engine::Ref<engine::ui::Text> rewardText;
  engine::Ref<engine::ui::Image> rewardIcon;
  engine::Ref<engine::SceneObject> convertPanel;
  engine::Ref<engine::ui::Text> convertText;
  engine::Ref<engine::ui::Button> buttonClaim, buttonAccept, buttonRefuse;
  engine::Ref<engine::SceneObject> conditions;
  engine::Ref<engine::SceneObject> content;
  engine::Ref<ui_GamesManager> gamesManager;
  engine::Ref<ui_BetSelection> betSelection;
  engine::Ref<GamesRequests> gamesRequests;
  engine::Ref<DataRefresh> dataRefresh;  // linked, not used

  void InitializePopup(std::shared_ptr<RewardInformations> _rewardInformations, const engine::media::Sprite& _prizeSprite);
  void DisplayPopup(std::shared_ptr<RewardInformations> _rewardInformations, const engine::media::Sprite& _prizeSprite,
                    const engine::media::Sprite& _rewardSprite);
  void UpdatePlayerDetails(const RewardInformations& _rewardInformations);
  void AcceptReward(bool _accept, int64_t _prizeLog);
  void ClaimReward();
  void Close();

  // The won item's picture address for types 3, 9 and 10 (empty: none), and whether the
  // player already owned it.
  static std::string WonItemPicture(const RewardInformations& r);
  static bool WonItemOwned(const RewardInformations& r);

 private:
  void LockButtons();
  uint64_t showing = 0;
  bool answered = false;  // one of the buttons was tapped for this showing
};
