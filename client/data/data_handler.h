#pragma once
// The client's gateway to the REST server: the session (login, automatic login, the
// session header, the stored token), the parallel load of the reference data into
// GameData, the look-ups over it, the player requests and the social requests.
//
// Rules:
// - A login or automatic login ends in OnAllDataLoaded or OnLoadDataError(e_ErrorType);
//   Login_AutoLoad calls its _OnComplete only when the authentication itself failed.
// - Each load replaces GameData entries whole; look-ups return objects inside GameData
//   (sharing ownership of the list they sit in) or new placeholder records with Id -1.
// - Callbacks of requests that complete after this object was destroyed are skipped.
// - The token is a secret: it is stored through SaveModule and never logged.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/core/data_loader_module.h"
#include "client/core/date_time.h"
#include "client/core/global_singleton.h"
#include "client/core/notification_parameters.h"
#include "client/core/save_key_data.h"
#include "client/core/save_module.h"
#include "client/core/url_data.h"
#include "client/data/game_data.h"
#include "client/data/games_records.h"
#include "client/data/player_groups.h"
#include "client/data/profile_patches.h"
#include "client/data/scope_entity.h"
#include "client/data/social_records.h"
#include "client/data/theme.h"
#include "engine/core/event.h"

class DataHandler : public Root::DesignPatterns::GlobalSingleton<DataHandler> {
  ENGINE_COMPONENT(DataHandler)
 public:
  using DataLoaderModule = Root::Modules::DataLoader::DataLoaderModule;
  using SaveModule = Root::Modules::Save::SaveModule;
  using ResponseCallback = std::function<void(HttpResponse*)>;
  // (record, response): the loader's RecordCallback.
  template <class T>
  using RecordCallback = Root::Modules::DataLoader::RecordCallback<T>;
  using LoadDataCallback = std::function<void(std::optional<std::vector<HttpResponse>>)>;

  DataHandler() = default;
  DataHandler(const DataHandler& other);  // copies the configuration, not the session

  // Taken from their Instance when the object is created.
  engine::Ref<DataLoaderModule> dataLoaderModule;
  engine::Ref<SaveModule> saveModule;
  // Configured.
  std::shared_ptr<const NotificationParameters> Notifications;
  std::shared_ptr<const UrlData> Url;
  std::shared_ptr<const SaveKeyData> SaveKey;
  std::string PushToken;

  engine::Event<> OnAllDataLoaded;
  engine::Event<int> OnLoadDataError;  // an e_ErrorType
  // Raised once the session's player has taken a saved profile edition (EditInfos).
  engine::Event<> OnProfileEdited;

  ::GameData& GameData() { return *gameData; }

  // ---- session ----
  void Login_AutoLoad(const std::string& _username, const std::string& _password, ResponseCallback _OnComplete);
  void AutoLogin_AutoLoad();
  // One POST without session header; the answer read into T.
  template <class T>
  void Authenticate(const std::string& _Url, const StringDictionary& _dicoField, RecordCallback<T> _OnComplete);
  // Calls back with the failed answers (a status other than success and 404, or a success whose
  // body did not read into its record), empty when all loaded, none when one got no answer.
  void LoadData(LoadDataCallback _OnComplete);
  StringDictionary GetHeader() const;
  void DestroyToken();

  // ---- look-ups of the logged-in player ----
  std::shared_ptr<PlayerDetails> LoadMe() const { return gameData->Me; }
  // The session's own avatar object itself (not a copy); null before a login.
  ::Avatar* LoadAvatar() const { return gameData->Me ? &gameData->Me->Avatar : nullptr; }
  // The same, sharing ownership of the player it sits in (for downloads that outlive a call).
  std::shared_ptr<::Avatar> LoadAvatarShared() const;
  // The session's avatar flattened for drawing; null (logged) when none or a part is missing.
  std::shared_ptr<AvatarData> LoadAvatarData() const;
  std::string LoadPseudoMe() const;
  DateTime LoadBirthdayMe() const;
  std::optional<std::string> LoadActivityMe() const;
  std::shared_ptr<Team> LoadTeamMe() const;
  std::shared_ptr<Unit> LoadUnitMe() const;
  std::shared_ptr<Center> LoadCenterMe() const;
  std::shared_ptr<Center> LoadNullCenter() const;
  std::shared_ptr<Job> LoadJobMe() const;

  // ---- look-ups by id (an absent id never matches) ----
  std::shared_ptr<Gauge> LoadGaugeById(std::optional<int64_t> gaugeId) const;
  std::shared_ptr<Job> LoadJobById(std::optional<int64_t> _jobId) const;
  std::shared_ptr<Team> LoadTeamById(std::optional<int64_t> _teamId, std::optional<int64_t> _meinTeamId) const;
  std::shared_ptr<Unit> LoadUnitById(std::optional<int64_t> _unitId, std::optional<int64_t> _meinUnitId) const;
  std::shared_ptr<Center> LoadCenterById(std::optional<int64_t> _centerId,
                                         std::optional<int64_t> _meinCenterId) const;
  std::vector<Team> LoadTeamsByUnit(std::optional<int64_t> _unitId) const;
  std::vector<Team> LoadTeamsByCenter(std::optional<int64_t> _centerId) const;
  std::vector<Unit> LoadUnitsByCenter(std::optional<int64_t> _centerId) const;
  std::shared_ptr<std::vector<Team>> GetTeamList() const { return gameData->TeamList; }
  std::shared_ptr<std::vector<Unit>> GetUnitList() const { return gameData->UnitList; }
  std::shared_ptr<std::vector<Center>> GetCenterList() const { return gameData->CenterList; }
  std::shared_ptr<std::vector<Gauge>> GetGaugeList() const { return gameData->GaugeList; }

  // ---- player requests ----
  void RequestPlayerDetails(RecordCallback<PlayerDetails> _OnComplete);
  // The player's details again, copied into the session's record in place (UpdateDetails),
  // so whoever holds the record keeps following it; null on failure (session untouched).
  void ReloadPlayerDetails(std::function<void(std::shared_ptr<PlayerDetails>)> _OnComplete);
  // Without an id nothing is sent and _onComplete(none) runs at once.
  void LoadPlayerDetailsById(std::optional<int64_t> _playerId,
                             std::function<void(std::shared_ptr<PlayerDetails>)> _onComplete);
  void LoadTeamPlayersList(int64_t _teamId, bool _onlyCons,
                           std::function<void(std::shared_ptr<std::vector<PlayerShort>>)> _onComplete);
  void RequestRefreshPokes();

  // ---- avatar requests (data_handler_avatar.cpp) ----
  // The three GETs call back with the result, the response (null: no answer) and the request,
  // whose failure DataLoaderModule::RequestOrResponseContainsError describes.
  template <class T>
  using AvatarCallback = std::function<void(std::shared_ptr<T>, HttpResponse*, const HttpRequest&)>;
  // One catalogue page of a type; "gender" left out when _gender is -1. Null on failure.
  void RequestCustomizations(int _type, int _gender, AvatarCallback<CustomizationsGroup> _OnComplete);
  // The first base of the answer; a failure or an empty array gives a new empty Base.
  void RequestBase(const std::string& _color, int _gender, AvatarCallback<::Base> _OnComplete);
  // The "avatar" of the answer; null on failure or when the answer holds none.
  void RequestRandomAvatar(int _gender, AvatarCallback<::Avatar> _OnComplete);
  // PATCH players/<id>/ with the patch as JSON. A 2xx answer that reads as PlayerDetails with
  // an avatar is copied into the session's player (UpdateDetails) and handed on; anything
  // else calls back with null and leaves the session untouched.
  void EditPlayerDetails(const PlayerDetailsPatch& _playerDetailsPatch, int64_t _id,
                         std::function<void(HttpResponse*, std::shared_ptr<PlayerDetails>)> _OnComplete);

  // ---- profile edition (data_handler_profile.cpp) ----
  // PATCH players/<id>/ or teams/<id>/ with the patch as JSON, straight through the HTTP client.
  // A success (2xx) whose body reads updates the session's player (UpdateDetails) or the
  // team's name (UpdateTeam) and hands the record on; a success whose body does not read
  // updates nothing from it: the player (or the team) is read again and that is handed on
  // (none if that fails too). A failure logs "Error : " + status + " on request : " + message
  // + " URL : " + address (" : URL : " for a team) and hands on none. A patch that carries a
  // password goes only to an https or loopback address (SecretAllowed); otherwise nothing is
  // sent and the callback gets no response. Neither the body nor the session header is logged.
  using EditCallback = std::function<void(HttpResponse*, std::shared_ptr<PlayerDetails>)>;
  using TeamEditCallback = std::function<void(HttpResponse*, std::shared_ptr<Team>)>;
  void EditInfos(const PlayerInfoPatch& _playerInfoPatch, int64_t _id, EditCallback _OnComplete);
  void EditInfos(const PlayerInfoPatchNoPass& _playerInfoPatch, int64_t _id, EditCallback _OnComplete);
  void EditTeamInfos(const TeamPatch& _teamPatch, int64_t _id, TeamEditCallback _OnComplete);
  // Whether a secret (a password, a push token) may go to `url`: https, or a loopback host.
  static bool SecretAllowed(const std::string& url);

  // ---- themes (data_handler_themes.cpp) ----
  // GET themes/ through the loader with the session header: the JSON array of Theme. On
  // failure logs "[DEBUG] Error : " + status + " : " + message ("no answer" and the request's
  // error when none came) and passes null.
  void RequestThemes(AvatarCallback<std::vector<Theme>> _OnComplete);

  // ---- games (data_handler_games.cpp) ----
  // Each calls back once on the main loop with the result (null on failure) and the response
  // (null: no answer); a failure is logged with "[DEBUG] Error : ".
  void RequestListPrizesByBet(int _betId, const std::string& _gameName, int _betAmount,
                              RecordCallback<std::vector<Prize>> _OnComplete);
  void RequestRewardByBet(int _betId, const std::string& _gameName, int _betAmount,
                          RecordCallback<RewardInformations> _OnComplete);
  void RequestAcceptPrize(bool _accept, int64_t _prizeLog, ResponseCallback _OnComplete);
  void RequestStoreProducts(const std::string& _storeName, RecordCallback<std::vector<Product>> _OnComplete);
  void RequestBuyProduct(const std::string& _storeName, int64_t _productId, ResponseCallback _OnComplete);
  void RequestOpenBooster(std::function<void(HttpResponse*, std::shared_ptr<std::vector<BoosterCard>>)> _OnComplete);
  // GET me, copied into the session's own player (UpdateDetails and NbBoosters), then
  // OnTokenUpdated raised for every counter, so whoever follows the record sees it. The
  // callback gets true when the counters were copied.
  void RefreshMeInPlace(std::function<void(bool)> _OnComplete);

  // ---- social requests ----
  void RequestConversations(RecordCallback<ConversationGroup> _OnComplete);
  // A further page of the conversations: the address a page gives as its "next".
  void RequestConversationsPage(const std::string& _pageUrl, RecordCallback<ConversationGroup> _OnComplete);
  void RequestMessages(const std::vector<int>& _conversationId, RecordCallback<MessagesGroup> _OnComplete);
  void RequestSendMessage(int _idRecipient, const std::optional<std::string>& _message, e_ScopeEntity _recipientEntity,
                          ResponseCallback _OnComplete);
  void RequestDeleteConversation(int _idConversation, ResponseCallback _OnComplete);
  void RequestReadConversation(int _idConversation, ResponseCallback _OnComplete);
  void RequestBattles(RecordCallback<BattlesGroup> _OnComplete);
  void RequestCreateBattle(int64_t _id, int _gaugeId, const std::optional<std::string>& _startDate,
                           const std::optional<std::string>& _endDate, int _betId, bool _isTeamBattle,
                           ResponseCallback _OnComplete);
  void RequestAcceptBattle(int _idBattle, e_BattleStatus _status, bool _isTeamBattle, ResponseCallback _OnComplete);
  void RequestDeleteBattle(int _idBattle, bool _isTeamBattle, ResponseCallback _OnComplete);
  void RequestChallenges(RecordCallback<ChallengesGroup> _OnComplete);
  void RequestCreateChallenge(const std::optional<std::string>& _startDate, const std::optional<std::string>& _endDate,
                              const std::optional<std::string>& _name, int _type, e_ScopeEntity _targetType,
                              int64_t _targetId, const std::optional<std::string>& _gauges, int _maxWinners,
                              int _objective, int _coinReward, const std::optional<std::string>& _reward,
                              ResponseCallback _OnComplete);
  void RequestDeleteChallenge(int _idChallenge, ResponseCallback _OnComplete);

  // ---- push registration (data_handler_push.cpp) ----
  // POST SendPushToken: "registration_id", "type", "active" = "true", "device_id". Warns
  // "Impossible d'envoyer le token" on failure; refused (none) unless HTTPS or this machine.
  void RequestSendPushToken(const std::optional<std::string>& _token, const std::optional<std::string>& _deviceType,
                            ResponseCallback _OnComplete);
  // Logging out: the device's push token is deleted, so nothing queued for this player
  // reaches the next one; the push client gets a new token.
  void ForgetPushDevice();

  // The failing answers of the last load that a login or automatic login started (none when
  // a request got no answer).
  const std::optional<std::vector<HttpResponse>>& LastLoadFailures() const { return lastLoadFailures_; }

  // The text of a response in the "[DEBUG] Error : " lines (status, reason and body; never headers).
  static std::string ResponseText(const HttpResponse* response);

 protected:
  void OnCreate() override;

 private:
  const UrlData& Urls() const;
  const SaveKeyData& SaveKeys() const;
  DataLoaderModule& Loader();
  // The caller's callback, skipped once this object is gone.
  template <class T>
  RecordCallback<T> WhileAlive(RecordCallback<T> onComplete);
  // A request without record answer: the caller receives the response.
  void SendPlain(HttpMethod method, const std::string& url, std::optional<StringDictionary> fields,
                 ResponseCallback onComplete);
  void FinishLoad(std::optional<std::vector<HttpResponse>> failures);
  // One profile PATCH; `done` gets the answer (none: no answer, with what went wrong).
  void SendJsonPatch(const std::string& url, std::string body,
                     std::function<void(HttpResponse*, const std::string&)> done);
  void EditPlayerJson(std::string body, bool carriesPassword, int64_t id, EditCallback onComplete);

  std::shared_ptr<::GameData> gameData = std::make_shared<::GameData>();
  std::optional<std::vector<HttpResponse>> lastLoadFailures_;
};

template <class T>
void DataHandler::Authenticate(const std::string& _Url, const StringDictionary& _dicoField,
                               RecordCallback<T> _OnComplete) {
  engine::Ref<DataHandler> self(this);
  Loader().SendRequest(HttpMethod::Post, _Url, std::nullopt, _dicoField,
                       [self, _OnComplete](const std::shared_ptr<HttpRequest>&, HttpResponse* response) {
                         if (!self || !_OnComplete) return;
                         if (!response) return _OnComplete(nullptr, nullptr);
                         if (response->IsSuccess()) return _OnComplete(Root::Modules::DataLoader::ReadRecord<T>(response->body), response);
                         engine::Log::Error("[DEBUG] Error : " + engine::Log::Excerpt(response->body) + " => " +
                                            std::to_string(response->statusCode));
                         _OnComplete(nullptr, response);
                       });
}

template <class T>
DataHandler::RecordCallback<T> DataHandler::WhileAlive(RecordCallback<T> onComplete) {
  engine::Ref<DataHandler> self(this);
  return [self, onComplete](std::shared_ptr<T> record, HttpResponse* response) {
    if (self && onComplete) onComplete(std::move(record), response);
  };
}
