#pragma once
// The games screen's requests: each raises the spinner's waiting count by one before it is
// sent and lowers it by one when it ends, shows an OK popup titled "Error" when the answer
// is not a success, and then calls its callback in every case (null result on failure), so
// the screens always leave their waiting state. An outcome without "prize" is a failure. Callbacks run on the main loop; one whose
// component is gone is skipped (the count is still lowered).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/data/games_records.h"
#include "engine/scene/component.h"

class GamesRequests : public engine::Component {
  ENGINE_COMPONENT(GamesRequests)
 public:
  void RequestPrizesByBet(int _betId, const std::string& _gameName, int _betAmount,
                          std::function<void(std::shared_ptr<std::vector<Prize>>)> _onItemGet);
  void RequestRewardByBet(int _betId, const std::string& _gameName, int _betAmount,
                          std::function<void(std::shared_ptr<RewardInformations>)> _onRewardGet);
  void RequestAcceptPrize(bool _accept, int64_t _prizeLog, std::function<void()> _onPrizeAccepted);
};
