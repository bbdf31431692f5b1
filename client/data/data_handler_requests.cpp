// Player requests and social requests: each follows the loader's conventions (a record only
// with a present, successful response; a missing response passed on as none).
#include "client/data/data_handler.h"
#include "client/data/popup_port.h"

// The common path of requests whose answer holds no record to read. It logs nothing on failure,
// and the callback gets a null response when none came, so judging the outcome is left to the
// caller. No fields at all is different from an empty value: std::nullopt is for requests whose
// address says everything.
void DataHandler::SendPlain(HttpMethod method, const std::string& url, std::optional<StringDictionary> fields,
                            ResponseCallback onComplete) {
  engine::Ref<DataHandler> self(this);
  Loader().SendRequest(method, url, GetHeader(), fields,
                       [self, onComplete](const std::shared_ptr<HttpRequest>&, HttpResponse* response) {
                         if (self && onComplete) onComplete(response);
                       });
}

// ---- player requests ----

void DataHandler::RequestPlayerDetails(RecordCallback<PlayerDetails> _OnComplete) {
  engine::Ref<DataHandler> self(this);
  Loader().SendRequest<PlayerDetails>(
      HttpMethod::Get, Urls().Me(), GetHeader(), std::nullopt,
      [self, _OnComplete](std::shared_ptr<PlayerDetails> record, const std::shared_ptr<HttpRequest>&,
                          HttpResponse* response) {
        if (!self) return;
        if (response && response->IsSuccess()) {
          // The session's player is replaced here, not updated, and the caller shares the new
          // record. Pointers to the former one stay valid but no longer follow the session;
          // RefreshMeInPlace is the one to use when they must. A good answer without a record
          // leaves Me as it was.
          if (record) self->gameData->Me = record;
        } else {
          engine::Log::Error("[DEBUG] Error : " + ResponseText(response));
          record = nullptr;
        }
        if (_OnComplete) _OnComplete(std::move(record), response);
      });
}

void DataHandler::LoadPlayerDetailsById(std::optional<int64_t> _playerId,
                                        std::function<void(std::shared_ptr<PlayerDetails>)> _onComplete) {
  if (!_playerId) {  // "players//" would name no player
    if (_onComplete) _onComplete(nullptr);
    return;
  }
  std::string url = Urls().Players() + std::to_string(*_playerId) + "/";
  engine::Ref<DataHandler> self(this);
  // The response is dropped, so a null record is the only sign of failure the caller gets.
  StartTask(Loader().LoadJsonAndParse<PlayerDetails>(
      url, GetHeader(), [self, _onComplete](std::shared_ptr<PlayerDetails> record, HttpResponse*) {
        if (self && _onComplete) _onComplete(std::move(record));
      }));
}

void DataHandler::LoadTeamPlayersList(int64_t _teamId, bool _onlyCons,
                                      std::function<void(std::shared_ptr<std::vector<PlayerShort>>)> _onComplete) {
  // Team 4 with _onlyCons gives "?team=4&role=1"; without it the role is left out and the list is
  // not narrowed.
  std::string url = Urls().Players() + "?team=" + std::to_string(_teamId) + (_onlyCons ? "&role=1" : "");
  // This test comes before the waiting popup is raised. Returning after it would leave the popup
  // up, as no request would be there to lower it.
  if (_teamId < 0) {  // a placeholder team
    if (_onComplete) _onComplete(nullptr);
    return;
  }
  engine::Log::Info(url);
  PopupPort::RaiseWaiting();
  engine::Ref<DataHandler> self(this);
  StartTask(Loader().LoadJsonAndParse<PlayerShortGroup>(
      url, GetHeader(), [self, _onComplete](std::shared_ptr<PlayerShortGroup> group, HttpResponse*) {
        // Lowered before anything else is tested, so that each raise is matched even when the
        // handler is gone, the callback is empty or the read failed.
        PopupPort::LowerWaiting();
        if (!self || !_onComplete) return;
        if (!group) return _onComplete(nullptr);
        // The caller gets the list inside the group and owns the group with it, so no player is
        // copied.
        _onComplete(std::shared_ptr<std::vector<PlayerShort>>(group, &group->PlayersShort));
      }));
}

void DataHandler::RequestRefreshPokes() {
  engine::Ref<DataHandler> self(this);
  Loader().SendRequest<std::vector<Poke>>(
      HttpMethod::Get, Urls().Pokes(), GetHeader(), std::nullopt,
      [self](std::shared_ptr<std::vector<Poke>> pokes, const std::shared_ptr<HttpRequest>&, HttpResponse* response) {
        if (!self) return;
        if (response && response->IsSuccess()) {
          // Only a good answer with a list replaces the pokes; after a failure the former ones
          // stay. There is no callback, so callers find the result in gameData.
          if (pokes) self->gameData->Pokes = std::move(pokes);
        } else {
          engine::Log::Error("[DEBUG] Error : " + ResponseText(response));
        }
      });
}

// ---- social requests ----

void DataHandler::RequestConversations(RecordCallback<ConversationGroup> _OnComplete) {
  Loader().GetRecord<ConversationGroup>(Urls().GetConversations(), GetHeader(),
                                    WhileAlive<ConversationGroup>(std::move(_OnComplete)));
}

// The page's address is used whole, not joined to one from Urls(), so it has to be complete.
void DataHandler::RequestConversationsPage(const std::string& _pageUrl, RecordCallback<ConversationGroup> _OnComplete) {
  Loader().GetRecord<ConversationGroup>(_pageUrl, GetHeader(), WhileAlive<ConversationGroup>(std::move(_OnComplete)));
}

// The ids go into one query value, separated by commas: 3 and 8 give "?conversation=3,8". The loop
// writes a comma after each id, which is why the last character is removed.
void DataHandler::RequestMessages(const std::vector<int>& _conversationId, RecordCallback<MessagesGroup> _OnComplete) {
  std::string url = Urls().ConversationsMessages() + "?conversation=";
  for (int id : _conversationId) url += std::to_string(id) + ",";
  url.pop_back();  // the last "," (or the "=" of an empty list)
  Loader().GetRecord<MessagesGroup>(url, GetHeader(),
                                    WhileAlive<MessagesGroup>(std::move(_OnComplete)));
}

// The id alone does not say whom it names; recipient_type goes with it for that reason. An absent
// message is sent as an empty text.
void DataHandler::RequestSendMessage(int _idRecipient, const std::optional<std::string>& _message,
                                     e_ScopeEntity _recipientEntity, ResponseCallback _OnComplete) {
  StringDictionary fields{{"recipient_id", std::to_string(_idRecipient)},
                          {"recipient_type", ToString(_recipientEntity)},
                          {"message_text", _message.value_or("")}};
  SendPlain(HttpMethod::Post, Urls().SendMessage(), std::move(fields), std::move(_OnComplete));
}

// Uses the address for sending messages, with the conversation's id behind it and the DELETE
// method: the method alone separates this from a post to the same address.
void DataHandler::RequestDeleteConversation(int _idConversation, ResponseCallback _OnComplete) {
  SendPlain(HttpMethod::Delete, Urls().SendMessage() + std::to_string(_idConversation) + "/", std::nullopt,
            std::move(_OnComplete));
}

// Conversation 5 gives the address followed by "5/read/", posted without fields.
void DataHandler::RequestReadConversation(int _idConversation, ResponseCallback _OnComplete) {
  SendPlain(HttpMethod::Post, Urls().MarkMessageRead() + std::to_string(_idConversation) + "/read/", std::nullopt,
            std::move(_OnComplete));
}

void DataHandler::RequestBattles(RecordCallback<BattlesGroup> _OnComplete) {
  Loader().GetRecord<BattlesGroup>(Urls().AllBattles(), GetHeader(),
                                    WhileAlive<BattlesGroup>(std::move(_OnComplete)));
}

void DataHandler::RequestCreateBattle(int64_t _id, int _gaugeId, const std::optional<std::string>& _startDate,
                                      const std::optional<std::string>& _endDate, int _betId, bool _isTeamBattle,
                                      ResponseCallback _OnComplete) {
  // The name of the first field depends on the kind of battle: id 7 is sent as team=7 or player=7.
  // The address below is chosen by the same flag, and the two must stay in step.
  StringDictionary fields{{_isTeamBattle ? "team" : "player", std::to_string(_id)},
                          {"gauge", std::to_string(_gaugeId)},
                          {"start_date", _startDate.value_or("")},
                          {"end_date", _endDate.value_or("")}};
  if (_betId != 5) fields.emplace_back("token", std::to_string(_betId));  // 5: coins, no token colour
  SendPlain(HttpMethod::Post, _isTeamBattle ? Urls().TeamBattles() : Urls().Battles(), std::move(fields),
            std::move(_OnComplete));
}

void DataHandler::RequestAcceptBattle(int _idBattle, e_BattleStatus _status, bool _isTeamBattle,
                                      ResponseCallback _OnComplete) {
  std::string url = _isTeamBattle ? Urls().TeamBattles() : Urls().Battles();
  // The status chooses the end of the address: accepting battle 7 gives "7/accept/" behind the
  // list's address. A null action marks the statuses that have no end of their own.
  const char* action = _status == e_BattleStatus::Accepted   ? "/accept/"
                       : _status == e_BattleStatus::Rejected ? "/reject/"
                       : _status == e_BattleStatus::Canceled ? "/cancel/"
                                                             : nullptr;
  if (action) url += std::to_string(_idBattle) + action;  // other statuses: the list address itself
  SendPlain(HttpMethod::Post, url, std::nullopt, std::move(_OnComplete));
}

void DataHandler::RequestDeleteBattle(int _idBattle, bool _isTeamBattle, ResponseCallback _OnComplete) {
  // Removing a battle is a POST to its "/mask/" address and not a DELETE as for a conversation.
  // Team and single battles have separate addresses, so the flag must match the battle that the id
  // came from.
  std::string url = (_isTeamBattle ? Urls().TeamBattles() : Urls().Battles()) + std::to_string(_idBattle) + "/mask/";
  SendPlain(HttpMethod::Post, url, std::nullopt, std::move(_OnComplete));
}

void DataHandler::RequestChallenges(RecordCallback<ChallengesGroup> _OnComplete) {
  Loader().GetRecord<ChallengesGroup>(Urls().Challenges(), GetHeader(),
                                    WhileAlive<ChallengesGroup>(std::move(_OnComplete)));
}

void DataHandler::RequestCreateChallenge(const std::optional<std::string>& _startDate,
                                         const std::optional<std::string>& _endDate,
                                         const std::optional<std::string>& _name, int _type,
                                         e_ScopeEntity _targetType, int64_t _targetId,
                                         const std::optional<std::string>& _gauges, int _maxWinners, int _objective,
                                         int _coinReward, const std::optional<std::string>& _reward,
                                         ResponseCallback _OnComplete) {
  // The description is sent but left empty, as the method takes no such argument. Absent texts are
  // also sent as empty fields.
  StringDictionary fields{{"start_date", _startDate.value_or("")}, {"end_date", _endDate.value_or("")},
                          {"name", _name.value_or("")},           {"description", std::string()},
                          {"type", std::to_string(_type)},        {"target_type", ToString(_targetType)},
                          {"target_id", std::to_string(_targetId)}, {"gauges", _gauges.value_or("")}};
  // Below 1 the limit counts as not set, and the field is left out: 0 winners sends nothing, 3
  // sends max_winners=3. The objective follows the same rule, whereas coin_reward is sent even
  // when it is 0.
  if (_maxWinners >= 1) fields.emplace_back("max_winners", std::to_string(_maxWinners));
  if (_objective >= 1) fields.emplace_back("objective", std::to_string(_objective));
  fields.emplace_back("coin_reward", std::to_string(_coinReward));
  fields.emplace_back("reward", _reward.value_or(""));
  SendPlain(HttpMethod::Post, Urls().Challenges(), std::move(fields), std::move(_OnComplete));
}

// Like RequestDeleteBattle, this posts to the "/mask/" address of the id; the result is known only
// through the callback's response.
void DataHandler::RequestDeleteChallenge(int _idChallenge, ResponseCallback _OnComplete) {
  SendPlain(HttpMethod::Post, Urls().Challenges() + std::to_string(_idChallenge) + "/mask/", std::nullopt,
            std::move(_OnComplete));
}
