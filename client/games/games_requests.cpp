/*
 * Sends the games' three requests along one path: raise the waiting count, call DataHandler, then
 * in the answer lower the count, show a popup on failure and run the caller's callback. Without a
 * DataHandler the callback runs at once, before the method returns, with neither spinner nor
 * popup.
 */
#include "client/games/games_requests.h"

#include "client/data/data_handler.h"
#include "client/data/popup_port.h"

namespace {
constexpr const char* kErrorTitle = "Error";
// A null response counts as a failure, just like an unsuccessful status.
bool Ok(const HttpResponse* r) { return r && r->IsSuccess(); }
}  // namespace

void GamesRequests::RequestPrizesByBet(int _betId, const std::string& _gameName, int _betAmount,
                                       std::function<void(std::shared_ptr<std::vector<Prize>>)> _onItemGet) {
  auto* data = DataHandler::Instance();
  if (!data) {
    if (_onItemGet) _onItemGet(nullptr);
    return;
  }
  // Captured by the answer in place of a bare this, so it can tell whether the component still
  // exists.
  engine::Ref<GamesRequests> self(this);
  // Raised only after the early return above, which has nothing to lower it again.
  PopupPort::RaiseWaiting();
  data->RequestListPrizesByBet(_betId, _gameName, _betAmount,
                               [self, _onItemGet](std::shared_ptr<std::vector<Prize>> prizes, HttpResponse* response) {
                                 // Comes before any test, so the count stays balanced whatever the
                                 // answer and even when the component is gone.
                                 PopupPort::LowerWaiting();
                                 if (!Ok(response) || !prizes) {
                                   PopupPort::Current().ShowOkPopup(kErrorTitle,
                                                                    "Impossible de charger la liste des récompenses");
                                   // Callers need only test for null: a list that came with a
                                   // failed response is dropped, while an empty list from a
                                   // successful one is passed on.
                                   prizes = nullptr;
                                 }
                                 if (self && _onItemGet) _onItemGet(std::move(prizes));
                               });
}

void GamesRequests::RequestRewardByBet(int _betId, const std::string& _gameName, int _betAmount,
                                       std::function<void(std::shared_ptr<RewardInformations>)> _onRewardGet) {
  auto* data = DataHandler::Instance();
  if (!data) {
    if (_onRewardGet) _onRewardGet(nullptr);
    return;
  }
  engine::Ref<GamesRequests> self(this);
  PopupPort::RaiseWaiting();
  data->RequestRewardByBet(_betId, _gameName, _betAmount,
                           [self, _onRewardGet](std::shared_ptr<RewardInformations> reward, HttpResponse* response) {
                             PopupPort::LowerWaiting();
                             // An answer without a prize is no outcome either.
                             if (!Ok(response) || !reward || !reward->Prize) {
                               PopupPort::Current().ShowOkPopup(kErrorTitle, "Impossible de récupérer la récompense");
                               // Dropping the whole reward means a callback given a non-null one
                               // can rely on its Prize being set.
                               reward = nullptr;
                             }
                             if (self && _onRewardGet) _onRewardGet(std::move(reward));
                           });
}

void GamesRequests::RequestAcceptPrize(bool _accept, int64_t _prizeLog, std::function<void()> _onPrizeAccepted) {
  auto* data = DataHandler::Instance();
  if (!data) {
    if (_onPrizeAccepted) _onPrizeAccepted();
    return;
  }
  engine::Ref<GamesRequests> self(this);
  PopupPort::RaiseWaiting();
  data->RequestAcceptPrize(_accept, _prizeLog, [self, _onPrizeAccepted](HttpResponse* response) {
    PopupPort::LowerWaiting();
    if (!Ok(response))
      PopupPort::Current().ShowOkPopup(kErrorTitle, "Impossible d'accepter ou de refuser la récompense");
    // The callback gets no result: it learns that the request ended, not whether it succeeded.
    if (self && _onPrizeAccepted) _onPrizeAccepted();
  });
}
