// The avatar requests: the catalogue, the bases, a random avatar, and the save of the
// player's avatar; with the session's avatar as the screens read it.
#include <string>
#include <vector>

#include "client/data/data_handler.h"

namespace {

using Root::Modules::DataLoader::DataLoaderModule;

// The "avatar" of a player-details answer, empty when absent or null.
struct AvatarEnvelope {
  // Optional, so that an answer without an avatar can be told from one that has it; the random
  // avatar and the save of the player both test it before they accept an answer.
  std::optional<Avatar> avatar;
  template <class V> void Visit(V& v) { v("Avatar", "avatar", avatar); }
};

}  // namespace

// The returned pointer aims at the avatar inside Me but shares ownership of the whole player
// record. A holder therefore keeps that record alive even after Me is replaced, and from then on
// looks at the former player's avatar, so it should be asked for again rather than stored for
// long.
std::shared_ptr<Avatar> DataHandler::LoadAvatarShared() const {
  if (!gameData->Me) return nullptr;
  return std::shared_ptr<Avatar>(gameData->Me, &gameData->Me->Avatar);
}

// The reason starts as "no player" because AvatarData::Of is not called at all without Me, and the
// log line below would otherwise have nothing to say. Callers must expect null.
std::shared_ptr<AvatarData> DataHandler::LoadAvatarData() const {
  std::string reason = "no player";
  std::shared_ptr<AvatarData> data = gameData->Me ? AvatarData::Of(gameData->Me->Avatar, &reason) : nullptr;
  if (!data) engine::Log::Error("[DEBUG] Unable to get Customizations for avatar : " + reason);
  return data;
}

// A gender of -1 means no filter, and the field is then left out: type 2 with gender -1 sends only
// type=2, while gender 1 sends type=2 and gender=1.
void DataHandler::RequestCustomizations(int _type, int _gender, AvatarCallback<CustomizationsGroup> _OnComplete) {
  StringDictionary fields{{"type", std::to_string(_type)}};
  if (_gender != -1) fields.emplace_back("gender", std::to_string(_gender));
  engine::Ref<DataHandler> self(this);
  Loader().SendRequest<CustomizationsGroup>(
      HttpMethod::Get, Urls().GetCustomizations(), GetHeader(), fields,
      [self, _OnComplete](std::shared_ptr<CustomizationsGroup> group, const std::shared_ptr<HttpRequest>& request,
                          HttpResponse* response) {
        if (!self || !_OnComplete) return;
        // On failure the group is null but the response is still handed over, and it can itself be
        // null when no answer came, so the callback has to test both.
        _OnComplete(response && response->IsSuccess() ? std::move(group) : nullptr, response, *request);
      });
}

void DataHandler::RequestBase(const std::string& _color, int _gender, AvatarCallback<::Base> _OnComplete) {
  StringDictionary fields{{"color", _color}, {"body__gender", std::to_string(_gender)}};
  engine::Ref<DataHandler> self(this);
  Loader().SendRequest<std::vector<::Base>>(
      HttpMethod::Get, Urls().GetBase(), GetHeader(), fields,
      [self, _OnComplete](std::shared_ptr<std::vector<::Base>> bases, const std::shared_ptr<HttpRequest>& request,
                          HttpResponse* response) {
        if (!self || !_OnComplete) return;
        // The server answers with a list and only its first base is used. The test for an empty
        // list must come before front(), which is undefined on an empty vector. In each failing
        // case the callback gets a default Base instead of null, so failure is read from the
        // response and not from the record.
        const bool ok = response && response->IsSuccess() && bases && !bases->empty();
        _OnComplete(ok ? std::make_shared<::Base>(bases->front()) : std::make_shared<::Base>(), response, *request);
      });
}

void DataHandler::RequestRandomAvatar(int _gender, AvatarCallback<::Avatar> _OnComplete) {
  engine::Log::Info(Urls().GetRandomAvatar() + " : " + std::to_string(_gender));
  StringDictionary fields{{"gender", std::to_string(_gender)}};
  engine::Ref<DataHandler> self(this);
  Loader().SendRequest<AvatarEnvelope>(
      HttpMethod::Get, Urls().GetRandomAvatar(), GetHeader(), fields,
      [self, _OnComplete](std::shared_ptr<AvatarEnvelope> answer, const std::shared_ptr<HttpRequest>& request,
                          HttpResponse* response) {
        if (!self || !_OnComplete) return;
        std::shared_ptr<::Avatar> avatar;
        // Success needs three things: a good status, a parsed body and an avatar in it. A 200
        // whose "avatar" is null therefore ends with a null avatar, like a failed request.
        if (response && response->IsSuccess() && answer && answer->avatar)
          avatar = std::make_shared<::Avatar>(std::move(*answer->avatar));
        _OnComplete(std::move(avatar), response, *request);
      });
}

// Sends the patch as JSON, then parses the answer in a separate task and updates the session's
// player from it. The callback gets a null record whenever the save is not confirmed, together
// with the response if there was one.
void DataHandler::EditPlayerDetails(const PlayerDetailsPatch& _playerDetailsPatch, int64_t _id,
                                    std::function<void(HttpResponse*, std::shared_ptr<PlayerDetails>)> _OnComplete) {
  const std::string url = Urls().Players() + std::to_string(_id) + "/";
  engine::Log::Info(url);
  engine::Ref<DataHandler> self(this);
  // The request is kept by its own callback until it has answered and been read.
  auto keep = std::make_shared<std::shared_ptr<HttpRequest>>();
  // The callback holds keep, keep holds the request, and the request holds its callback. This loop
  // is what keeps the request alive once this method has returned.
  auto request = HttpRequest::Create(url, HttpMethod::Patch, [self, keep, _OnComplete](HttpRequest&, HttpResponse*) {
    // Moving the pointer out breaks the loop, without which request and callback would own each
    // other for good. From here done is the owner.
    std::shared_ptr<HttpRequest> done = std::move(*keep);
    if (!self || !done) return;
    HttpResponse* response = done->Response();
    if (!response || !response->IsSuccess()) {
      if (_OnComplete) _OnComplete(response, nullptr);
      return;
    }
    // The parse ends after this callback has returned, so read captures done: the response belongs
    // to the request and its body is read again below.
    Root::Modules::DataLoader::ParsedCallback<PlayerDetails> read = [self, done, _OnComplete](
                                                               std::shared_ptr<PlayerDetails> details) {
      if (!self) return;
      HttpResponse* answer = done->Response();
      // A save answer without an avatar is no save: the session keeps what it had.
      auto envelope = engine::json::Read<AvatarEnvelope>(answer->body);
      // The body is read a second time just to see whether it holds an avatar. With "avatar" null,
      // a body that parsed well as player details is still dropped here, and the caller sees a
      // successful response with no record.
      if (!details || !envelope || !envelope->avatar) details = nullptr;
      // Me is updated in place and not replaced, so pointers already handed out by
      // LoadAvatarShared still lead to the session's player.
      if (details && self->gameData->Me) self->gameData->Me->UpdateDetails(*details);
      if (_OnComplete) _OnComplete(answer, std::move(details));
    };
    self->StartTask(self->Loader().Parse<PlayerDetails>(*response, std::move(read)));
  });
  *keep = request;
  request->SetHeader("Content-Type", "application/json");
  // A header whose value is absent is left out, not sent empty.
  for (auto& [name, value] : GetHeader())
    if (value) request->AddHeader(name, *value);
  request->SetRawData(engine::json::Write(_playerDetailsPatch));
  // Without a loader configuration a default one is used, so the request gets a timeout in either
  // case.
  const auto conf = Loader().dataLoaderConf ? *Loader().dataLoaderConf : Root::Modules::DataLoader::DataLoaderConf{};
  request->SetTimeoutSeconds(conf.REQUEST_TIME_OUT());
  Loader().Client().Send(request);
}

void DataHandler::ReloadPlayerDetails(std::function<void(std::shared_ptr<PlayerDetails>)> _OnComplete) {
  engine::Ref<DataHandler> self(this);
  Loader().SendRequest<PlayerDetails>(
      HttpMethod::Get, Urls().Me(), GetHeader(), std::nullopt,
      [self, _OnComplete](std::shared_ptr<PlayerDetails> record, const std::shared_ptr<HttpRequest>&,
                          HttpResponse* response) {
        if (!self) return;
        if (!response || !response->IsSuccess() || !record) {
          engine::Log::Error("[DEBUG] Error : " + ResponseText(response));
          // The record is cleared even if a body was parsed, so that the content of a failed
          // answer does not reach the caller.
          record = nullptr;
        } else if (self->gameData->Me) {
          self->gameData->Me->UpdateDetails(*record);
          // The caller is given the session's own object, not the fresh copy, so what it holds is
          // the record that later in-place updates change.
          record = self->gameData->Me;
        } else {
          // With no player yet, the fresh record becomes the session's player, and the caller
          // shares it.
          self->gameData->Me = record;
        }
        if (_OnComplete) _OnComplete(std::move(record));
      });
}
