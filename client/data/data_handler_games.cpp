// The games' requests: prizes of a bet, the outcome of a play, the answer to a prize to
// accept, the store, the booster, and the re-read of the player's counters after a play.
#include <string>
#include <vector>

#include "client/data/data_handler.h"
#include "engine/core/log.h"

namespace {
// The bet id travels as "token" and the amount as "token_count": bet 3 with amount 20 gives
// token=3 and token_count=20 after the game's name. The list of prizes and the play itself both
// use these fields, so a change here alters both requests.
StringDictionary BetFields(int betId, const std::string& gameName, int betAmount) {
  return {{"game", gameName}, {"token", std::to_string(betId)}, {"token_count", std::to_string(betAmount)}};
}
// The response's description: status and reason, "no answer" without one.
std::string Description(const HttpResponse* response) {
  if (!response) return "no answer";
  std::string text = std::to_string(response->statusCode);
  // The reason is added only when there is one, so the text has no trailing space: "404 Not
  // Found", or just "404".
  if (!response->reasonPhrase.empty()) text += " " + response->reasonPhrase;
  return text;
}
// The response's message: its body (the server's "detail"), else the description.
std::string MessageOf(const HttpResponse* response) {
  // An empty body would leave a log line without any cause, so it falls back to the status and
  // reason.
  if (!response || response->body.empty()) return Description(response);
  return response->body;
}
// A missing response counts as a failure. The null test comes first, so callers can pass the
// pointer as they received it.
bool Ok(const HttpResponse* response) { return response && response->IsSuccess(); }
}  // namespace

void DataHandler::RequestListPrizesByBet(int _betId, const std::string& _gameName, int _betAmount,
                                         RecordCallback<std::vector<Prize>> _OnComplete) {
  // GET fields form the query string, in the order given.
  Loader().SendRequest<std::vector<Prize>>(
      HttpMethod::Get, Urls().GetListItemsByBet(), GetHeader(), BetFields(_betId, _gameName, _betAmount),
      Root::Modules::DataLoader::RecordRequestCallback<std::vector<Prize>>(
          [cb = WhileAlive(std::move(_OnComplete))](std::shared_ptr<std::vector<Prize>> prizes,
                                                    const std::shared_ptr<HttpRequest>&, HttpResponse* response) {
            // A good status with a list that could not be read is treated like a failed request:
            // it is logged and the callback gets null prizes, but still gets the response. The
            // lambda captures no handler, because the callback was wrapped by WhileAlive instead.
            if (!Ok(response) || !prizes) {
              engine::Log::Error("[DEBUG] Error : " + Description(response));
              prizes = nullptr;
            }
            cb(std::move(prizes), response);
          }));
}

void DataHandler::RequestRewardByBet(int _betId, const std::string& _gameName, int _betAmount,
                                     RecordCallback<RewardInformations> _OnComplete) {
  // The play posts the same fields that RequestListPrizesByBet sends in its query, so the prizes
  // shown and the outcome asked for rest on the same bet, provided the caller passes the same
  // three values.
  Loader().SendRequest<RewardInformations>(
      HttpMethod::Post, Urls().GetRewardInformations(), GetHeader(), BetFields(_betId, _gameName, _betAmount),
      Root::Modules::DataLoader::RecordRequestCallback<RewardInformations>(
          [cb = WhileAlive(std::move(_OnComplete))](std::shared_ptr<RewardInformations> reward,
                                                    const std::shared_ptr<HttpRequest>&, HttpResponse* response) {
            if (!Ok(response) || !reward) {
              engine::Log::Error("[DEBUG] Error : " + MessageOf(response));
              reward = nullptr;
            }
            cb(std::move(reward), response);
          }));
}

// Accepting and refusing differ only in the address; the body names the prize by its log id in
// both cases. No record is read from the answer, so the callback judges success from the response
// alone.
void DataHandler::RequestAcceptPrize(bool _accept, int64_t _prizeLog, ResponseCallback _OnComplete) {
  const std::string url = _accept ? Urls().AcceptPrize() : Urls().RejectPrize();
  StringDictionary fields{{"prize_log", std::to_string(_prizeLog)}};
  engine::Ref<DataHandler> self(this);
  Loader().SendRequest(HttpMethod::Post, url, GetHeader(), fields,
                       [self, _OnComplete](const std::shared_ptr<HttpRequest>& request, HttpResponse* response) {
                         if (!Ok(response)) {
                           std::string body;
                           // The fields are joined again for the log, with "&" put before each
                           // pair except the first: a prize log of 12 gives "prize_log=12".
                           for (const auto& [k, v] : request->Fields()) body += (body.empty() ? "" : "&") + k + "=" + v;
                           // Status 0 in the log stands for no answer at all, since the pointer is
                           // null then and has no code to give.
                           engine::Log::Error("[DEBUG] Error : " + std::to_string(response ? response->statusCode : 0) +
                                              " : " + MessageOf(response) + " url " + request->Uri() + " url " + body);
                         }
                         // The failure is logged above even when the handler is gone; only the
                         // callback depends on self.
                         if (self && _OnComplete) _OnComplete(response);
                       });
}

void DataHandler::RequestStoreProducts(const std::string& _storeName, RecordCallback<std::vector<Product>> _OnComplete) {
  Loader().SendRequest<ProductGroup>(
      HttpMethod::Get, Urls().Game() + _storeName + "/", GetHeader(), StringDictionary{{"gender", _storeName}},
      Root::Modules::DataLoader::RecordRequestCallback<ProductGroup>(
          [cb = WhileAlive(std::move(_OnComplete)), _storeName](std::shared_ptr<ProductGroup> group,
                                                                const std::shared_ptr<HttpRequest>&,
                                                                HttpResponse* response) {
            if (!Ok(response) || !group) {
              engine::Log::Error("[DEBUG] Error : " + MessageOf(response));
              // Returning here keeps the lines below from reaching into a null group.
              return cb(nullptr, response);
            }
            // The store's name is written into each product from the request's own argument.
            // RequestBuyProduct needs that name as well as the product id to build its address, so
            // a product can be bought later without remembering which request brought it.
            for (auto& product : group->ProductsList) product.StoreName = _storeName;
            // The list is shared through its group: the pointer aims at ProductsList while owning
            // the whole group, so nothing is copied and the list lives as long as the caller holds
            // it.
            cb(std::shared_ptr<std::vector<Product>>(group, &group->ProductsList), response);
          }));
}

void DataHandler::RequestBuyProduct(const std::string& _storeName, int64_t _productId, ResponseCallback _OnComplete) {
  // Store "hats" and product 12 give the games' address followed by "hats/12/buy/". The address
  // says everything, so the request carries no fields.
  const std::string url = Urls().Game() + _storeName + "/" + std::to_string(_productId) + "/buy/";
  engine::Log::Info(url);
  engine::Ref<DataHandler> self(this);
  Loader().SendRequest(HttpMethod::Post, url, GetHeader(), std::nullopt,
                       [self, _OnComplete](const std::shared_ptr<HttpRequest>&, HttpResponse* response) {
                         if (!Ok(response))
                           engine::Log::Error("[DEBUG] Error : " + std::to_string(response ? response->statusCode : 0));
                         if (self && _OnComplete) _OnComplete(response);
                       });
}

// The callback takes the response first and the cards second, the reverse of the record callbacks
// in the requests above.
void DataHandler::RequestOpenBooster(
    std::function<void(HttpResponse*, std::shared_ptr<std::vector<BoosterCard>>)> _OnComplete) {
  engine::Ref<DataHandler> self(this);
  Loader().SendRequest<std::vector<BoosterCard>>(
      HttpMethod::Post, Urls().OpenBooster(), GetHeader(), std::nullopt,
      Root::Modules::DataLoader::RecordRequestCallback<std::vector<BoosterCard>>(
          [self, _OnComplete](std::shared_ptr<std::vector<BoosterCard>> cards, const std::shared_ptr<HttpRequest>&,
                              HttpResponse* response) {
            // Only the response is tested here. A good status with an unreadable body reaches the
            // callback as null cards and is not logged, so the caller must test the list too.
            if (!Ok(response)) {
              engine::Log::Error("[DEBUG] Error : " + MessageOf(response));
              cards = nullptr;
            }
            if (self && _OnComplete) _OnComplete(response, std::move(cards));
          }));
}

// Reads the player again and copies the result into the existing Me. Unlike RequestPlayerDetails
// it does not install a new record: with no session player the fresh one is dropped and the
// callback gets false.
void DataHandler::RefreshMeInPlace(std::function<void(bool)> _OnComplete) {
  engine::Ref<DataHandler> self(this);
  Loader().GetRecord<PlayerDetails>(
      Urls().Me(), GetHeader(), [self, _OnComplete](std::shared_ptr<PlayerDetails> fresh, HttpResponse* response) {
        if (!self) return;
        // A local owner keeps the record alive while the events below run, even if a listener
        // causes Me to be replaced.
        auto me = self->gameData->Me;
        const bool ok = fresh && me;
        if (ok) {
          me->UpdateDetails(*fresh);
          // Set before the events are raised, so that a listener reading the boosters from Me
          // finds the new number.
          me->NbBoosters = fresh->NbBoosters;
          // The event is raised once for each id from 0 to 5, six times in all, whether or not the
          // counter changed. It must stay after the updates, as listeners would otherwise redraw
          // the old values.
          for (int id = 0; id <= 5; ++id) me->OnTokenUpdated.Raise(id);
        } else {
          engine::Log::Error("[DEBUG] Error : " + Description(response));
        }
        if (_OnComplete) _OnComplete(ok);
      });
}
