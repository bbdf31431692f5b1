/*
 * Opens a session and fills the session record with the reference data. A login posts the
 * credentials, an automatic login takes the saved token, and both then put a usable token in
 * gameData and run LoadData. GetHeader reads the token from there, so it must be set before the
 * load starts. Six requests run as one group and share a list of answers, which is judged once the
 * group ends. FinishLoad turns that verdict into one of two events.
 */
#include "client/data/data_handler.h"

#include "engine/net/secure_address.h"

#include "client/core/coroutine_group_handler.h"

namespace {
using SessionData = ::GameData;  // inside DataHandler, GameData names the property
// Ends the "[ERROR LOADING DATA]" line of a successful answer whose body did not read.
constexpr const char* kUnreadableAnswer = " : the answer does not read";
}  // namespace

// gameData is not in the list, so the copy gets a fresh, empty session from its member
// initializer; the module references stay unset until OnCreate or Loader fills them.
DataHandler::DataHandler(const DataHandler& other)
    : GlobalSingleton(other),
      Notifications(other.Notifications),
      Url(other.Url),
      SaveKey(other.SaveKey) {}

void DataHandler::OnCreate() {
  dataLoaderModule = DataLoaderModule::Instance();
  saveModule = SaveModule::Instance();
  GlobalSingleton::OnCreate();
}

// Falls back to a default-constructed UrlData when none is configured, so callers need no null
// check. The static lives as long as the program, which keeps the returned reference valid.
const UrlData& DataHandler::Urls() const {
  static const UrlData defaults;
  return Url ? *Url : defaults;
}

const SaveKeyData& DataHandler::SaveKeys() const {
  static const SaveKeyData defaults;
  return SaveKey ? *SaveKey : defaults;
}

// Fetches the module on first use too, so a request made before OnCreate still finds its loader.
DataHandler::DataLoaderModule& DataHandler::Loader() {
  if (!dataLoaderModule) dataLoaderModule = DataLoaderModule::Instance();
  return *dataLoaderModule;
}

StringDictionary DataHandler::GetHeader() const {
  return {{"Authorization", "Token " + gameData->Token.token.value_or("")}};
}

void DataHandler::DestroyToken() {
  if (saveModule) saveModule->DeleteEntry(SaveKeys().Token);
  ForgetPushDevice();
}

void DataHandler::Login_AutoLoad(const std::string& _username, const std::string& _password,
                                 ResponseCallback _OnComplete) {
  // The password goes to the server only over HTTPS or to this machine.
  if (!engine::net::IsSecureOrLoopback(Urls().Authenticate())) {
    engine::Log::Warning("Le mot de passe n'est envoyé qu'en HTTPS ou à cette machine : connexion refusée.");
    // A null response is also what a request without an answer gives, so the form cannot tell the
    // two apart from the callback alone.
    if (_OnComplete) _OnComplete(nullptr);
    return;
  }
  StringDictionary fields{{"username", _username}, {"password", _password}};
  engine::Ref<DataHandler> self(this);
  Authenticate<::Token>(Urls().Authenticate(), fields,
                        [self, _OnComplete](std::shared_ptr<::Token> token, HttpResponse* response) {
                          if (!self) return;
                          // A success without a token is no session: report it to the form
                          // rather than store an empty token and load with it.
                          if (!response || !token || token->token.value_or("").empty()) {
                            if (response && response->IsSuccess() && (!token || token->token.value_or("").empty()))
                              engine::Log::Warning("Authentication answered 200 without opening a session");
                            // The response can be a 200 here, so a caller must not read a success
                            // status as a login: being called at all means that no session was
                            // opened.
                            if (_OnComplete) _OnComplete(response);
                            return;
                          }
                          if (!IsUsableToken(*token->token)) {
                            // The token itself is never logged, only its size.
                            engine::Log::Warning("Authentication answered a token that is not usable (" +
                                                 std::to_string(token->token->size()) +
                                                 " bytes; at most 256 printable characters); no session opened");
                            if (_OnComplete) _OnComplete(response);
                            return;
                          }
                          // Must precede LoadData, which builds its session headers from this
                          // token.
                          self->gameData->Token = *token;
                          if (self->saveModule)
                            self->saveModule->Save(self->SaveKeys().Token, token->token.value_or(""));
                          self->LoadData([self](std::optional<std::vector<HttpResponse>> failures) {
                            if (self) self->FinishLoad(std::move(failures));
                          });
                        });
}

void DataHandler::AutoLogin_AutoLoad() {
  if (!saveModule || !saveModule->HasKey(SaveKeys().Token)) {
    // Raised before this method returns, so listeners must subscribe before calling it.
    OnLoadDataError.Raise(static_cast<int>(e_ErrorType::EmptyToken));
    return;
  }
  std::string stored = saveModule->Load<std::string>(SaveKeys().Token, std::string());
  if (!IsUsableToken(stored)) {
    // Kept by an older build or damaged: never sent. The user logs in again.
    engine::Log::Warning("The stored session token is not usable; it is forgotten");
    // With the entry gone, the next automatic login stops at the HasKey test above.
    saveModule->DeleteEntry(SaveKeys().Token);
    OnLoadDataError.Raise(static_cast<int>(e_ErrorType::EmptyToken));
    return;
  }
  gameData->Token.token = std::move(stored);
  engine::Ref<DataHandler> self(this);
  LoadData([self](std::optional<std::vector<HttpResponse>> failures) {
    if (self) self->FinishLoad(std::move(failures));
  });
}

void DataHandler::FinishLoad(std::optional<std::vector<HttpResponse>> failures) {
  // Stored before either event is raised, so a handler can already read LastLoadFailures.
  lastLoadFailures_ = failures;
  // Only a present but empty list is a success. No list (a request without an answer) and a list
  // with entries both raise the error.
  if (failures && failures->empty())
    OnAllDataLoaded.Raise();
  else
    OnLoadDataError.Raise(static_cast<int>(e_ErrorType::UnableToLoadJSON));
}

void DataHandler::LoadData(LoadDataCallback _OnComplete) {
  using Root::Modules::DataLoader::RecordCallback;
  // Answers in the order they arrive; none when no answer arrived. `read` says whether a
  // successful answer's body read into its record: one that does not is a failed load.
  struct Answer {
    std::optional<HttpResponse> response;
    bool read = false;
  };
  auto answers = std::make_shared<std::vector<Answer>>();
  engine::Ref<DataHandler> self(this);
  auto& loader = Loader();
  std::vector<engine::FrameTask> tasks;
  // The member pointer selects which GameData entry a request fills, so one lambda serves all six
  // record types.
  auto add = [&]<class T>(const std::string& url, std::shared_ptr<T> SessionData::*entry) {
    RecordCallback<T> store = [self, answers, entry](std::shared_ptr<T> record, HttpResponse* response) {
      // Taken before the move below, which leaves record null.
      const bool read = record != nullptr;
      // A null record is stored as well, so a failed reload clears what the entry held before.
      if (self) (*self->gameData).*entry = std::move(record);
      // The response is copied because the list is read only after the whole group has ended.
      answers->push_back({response ? std::optional<HttpResponse>(*response) : std::nullopt, read});
    };
    tasks.push_back(loader.LoadJsonAndParse<T>(url, GetHeader(), std::move(store)));
  };
  const UrlData& url = Urls();
  add(url.Me(), &SessionData::Me);
  add(url.Centers(), &SessionData::CenterList);
  add(url.Gauges(), &SessionData::GaugeList);
  add(url.Jobs(), &SessionData::JobList);
  add(url.Teams(), &SessionData::TeamList);
  add(url.Units(), &SessionData::UnitList);

  auto onAll = [self, answers, _OnComplete] {
    if (!self || !_OnComplete) return;
    std::vector<HttpResponse> failures;
    for (const auto& [response, read] : *answers) {
      // One missing answer outweighs the rest: after 200, 500 and no answer, the 500 has been
      // logged but the caller gets none instead of a list.
      if (!response) return _OnComplete(std::nullopt);
      // A 404 counts as loaded, so look-ups must cope with an entry that has no data. A 200 whose
      // body did not read falls through and is reported as a failure with status 200.
      if ((response->IsSuccess() && read) || response->statusCode == 404) continue;
      engine::Log::Error("[ERROR LOADING DATA] : " + std::to_string(response->statusCode) + " : " +
                         response->reasonPhrase + (response->IsSuccess() ? kUnreadableAnswer : ""));
      failures.push_back(*response);
    }
    _OnComplete(std::move(failures));
  };
  CoroutineGroupHandler::Instance()->CreateNewGroup(std::move(tasks), std::move(onAll), true);
}

// A 404 with reason "Not Found" gives "404 Not Found : " and the body excerpt; with an empty
// reason it gives "404 : " and the excerpt.
std::string DataHandler::ResponseText(const HttpResponse* response) {
  if (!response) return "no answer";
  std::string text = std::to_string(response->statusCode);
  if (!response->reasonPhrase.empty()) text += " " + response->reasonPhrase;
  return text + " : " + engine::Log::Excerpt(response->body);
}
