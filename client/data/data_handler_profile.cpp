// The profile edition requests: the player's own details and a team leader's team name.
#include <string>

#include "client/data/data_handler.h"
#include "engine/json/write.h"

namespace {

using Root::Modules::DataLoader::ParsedCallback;

// The address's host, lower case, without user part, port or brackets.
std::string HostOf(const std::string& url) {
  size_t start = url.find("://");
  // An address without "://" is read from its first character.
  start = start == std::string::npos ? 0 : start + 3;
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // The user part goes before the port is looked for, because it may hold a colon itself:
  // "a:p@b:80" becomes "b:80" and then "b". The last '@' is the one that counts, so an '@' within
  // the user part does not end it early.
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  // A bracketed IPv6 host is full of colons, so it has to be taken out before the cut at the first
  // colon: "[::1]:80" gives "::1".
  if (!authority.empty() && authority.front() == '[') return authority.substr(1, authority.find(']') - 1);
  if (size_t colon = authority.find(':'); colon != std::string::npos) authority.resize(colon);
  // SecretAllowed compares the host exactly with lower-case names, so "LocalHost" has to become
  // "localhost" here.
  for (char& c : authority)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return authority;
}

// "Error : <status> on request : <message><separator><address>", the message being the status
// line's reason (or what went wrong without an answer); never the body or the headers.
void LogEditFailure(const HttpResponse* response, const std::string& error, const std::string& separator,
                    const std::string& url) {
  const std::string status = response ? std::to_string(response->statusCode) : "0";
  const std::string message = response ? response->reasonPhrase : error;
  engine::Log::Error("Error : " + status + " on request : " + message + separator + url);
}

}  // namespace

// Tells whether a password may be sent to this address: over https to any host, otherwise only to
// this device, by name or by loopback number. EditPlayerJson asks before it builds the request.
bool DataHandler::SecretAllowed(const std::string& url) {
  if (url.rfind("https://", 0) == 0) return true;
  const std::string host = HostOf(url);
  if (host == "localhost" || host == "::1") return true;
  // 127.x.y.z written as four numbers (not a name that merely begins with "127.").
  int parts = 0, digits = 0;
  for (char c : host) {
    if (c == '.') {
      // A dot with no figure before it, as in "127..0.1", is not an address of four numbers.
      if (digits == 0) return false;
      ++parts;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 3) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 3 && digits > 0 && host.rfind("127.", 0) == 0;
}

// The common path of the profile edits. The function done is called without a test, so it must not
// be empty, and it is not called at all once the handler is gone.
void DataHandler::SendJsonPatch(const std::string& url, std::string body,
                                std::function<void(HttpResponse*, const std::string&)> done) {
  engine::Ref<DataHandler> self(this);
  // The request is kept by its own callback until it has answered.
  auto keep = std::make_shared<std::shared_ptr<HttpRequest>>();
  auto request = HttpRequest::Create(url, HttpMethod::Patch, [self, keep, done](HttpRequest&, HttpResponse*) {
    // Taking the request out of keep ends the loop of ownership between it and its callback; ended
    // then keeps the response alive while done runs. A caller that needs the response later has to
    // copy it.
    std::shared_ptr<HttpRequest> ended = std::move(*keep);
    if (!self || !ended) return;
    // The error text is filled in even when an answer came, being "no answer" if there was no
    // exception. It means something only when the response is null, so done must look at the
    // response first.
    const std::string error = ended->Exception() ? ended->Exception()->message : std::string("no answer");
    done(ended->Response(), error);
  });
  *keep = request;
  request->SetHeader("Content-Type", "application/json");
  for (auto& [name, value] : GetHeader())
    if (value) request->AddHeader(name, *value);
  request->SetRawData(std::move(body));
  const auto conf = Loader().dataLoaderConf ? *Loader().dataLoaderConf : Root::Modules::DataLoader::DataLoaderConf{};
  request->SetTimeoutSeconds(conf.REQUEST_TIME_OUT());
  Loader().Client().Send(request);
}

// Only a password that is not empty makes the edit subject to the address check; with an empty one
// the same patch goes out like any other.
void DataHandler::EditInfos(const PlayerInfoPatch& _playerInfoPatch, int64_t _id, EditCallback _OnComplete) {
  EditPlayerJson(engine::json::Write(_playerInfoPatch), !_playerInfoPatch.UserPatch.Password.empty(), _id,
                 std::move(_OnComplete));
}

void DataHandler::EditInfos(const PlayerInfoPatchNoPass& _playerInfoPatch, int64_t _id, EditCallback _OnComplete) {
  EditPlayerJson(engine::json::Write(_playerInfoPatch), false, _id, std::move(_OnComplete));
}

void DataHandler::EditPlayerJson(std::string body, bool carriesPassword, int64_t id, EditCallback onComplete) {
  const std::string url = Urls().Players() + std::to_string(id) + "/";
  if (carriesPassword && !SecretAllowed(url)) {
    engine::Log::Error("Error : a password is sent only over https or to this device : URL : " + url);
    // The refusal comes back before EditInfos has returned, with neither response nor record, so a
    // caller must be ready for its callback at that moment.
    if (onComplete) onComplete(nullptr, nullptr);
    return;
  }
  engine::Ref<DataHandler> self(this);
  SendJsonPatch(url, std::move(body), [self, url, id, onComplete](HttpResponse* response, const std::string& error) {
    if (!response || !response->IsSuccess()) {
      LogEditFailure(response, error, " URL : ", url);
      if (onComplete) onComplete(response, nullptr);
      return;
    }
    // The answer is read on the main loop as a frame task; the response is copied for it.
    auto kept = std::make_shared<HttpResponse>(*response);
    ParsedCallback<PlayerDetails> read = [self, kept, id, onComplete](std::shared_ptr<PlayerDetails> details) {
      if (!self) return;
      if (details && details->Id == id) {  // another player's record (or "{}") is no answer
        // The session's player is updated before OnProfileEdited is raised, so that listeners
        // reading Me find the new details.
        if (self->gameData->Me) self->gameData->Me->UpdateDetails(*details);
        self->OnProfileEdited.Raise();
        if (onComplete) onComplete(kept.get(), std::move(details));
        return;
      }
      // Saved, but the answer does not say what: the player is read again.
      self->RequestPlayerDetails([self, kept, onComplete](std::shared_ptr<PlayerDetails> again, HttpResponse*) {
        // No update of Me is needed here, because RequestPlayerDetails has already put the new
        // record in its place. The callback gets the response of the save, not of this second
        // read: with a null record it still means that the save succeeded.
        if (self && again) self->OnProfileEdited.Raise();
        if (onComplete) onComplete(kept.get(), std::move(again));
      });
    };
    self->StartTask(self->Loader().Parse<PlayerDetails>(*kept, std::move(read)));
  });
}

void DataHandler::EditTeamInfos(const TeamPatch& _teamPatch, int64_t _id, TeamEditCallback _OnComplete) {
  const std::string url = Urls().Teams() + std::to_string(_id) + "/";
  engine::Ref<DataHandler> self(this);
  SendJsonPatch(url, engine::json::Write(_teamPatch),
                [self, url, _id, _OnComplete](HttpResponse* response, const std::string& error) {
                  if (!response || !response->IsSuccess()) {
                    LogEditFailure(response, error, " : URL : ", url);
                    if (_OnComplete) _OnComplete(response, nullptr);
                    return;
                  }
                  auto kept = std::make_shared<HttpResponse>(*response);
                  // Both ways of learning the new team end here: the answer to the save, or the
                  // second read. A null team leaves the loaded list as it was, and the callback
                  // still gets the response of the save.
                  auto apply = [self, kept, _id, _OnComplete](std::shared_ptr<Team> team) {
                    if (!self) return;
                    // The look-up gives a placeholder when the team is not loaded, so the Id is
                    // compared before anything is written. When it matches, mine points into the
                    // loaded list, and the update is seen by everyone who holds that list.
                    if (team)
                      if (auto mine = self->LoadTeamById(_id, std::nullopt); mine && mine->Id == _id)
                        mine->UpdateTeam(*team);
                    if (_OnComplete) _OnComplete(kept.get(), std::move(team));
                  };
                  ParsedCallback<Team> read = [self, url, _id, apply](std::shared_ptr<Team> team) {
                    if (!self) return;
                    // A record with another Id is not applied, since it would overwrite this team
                    // with the data of a different one.
                    if (team && team->Id == _id) return apply(std::move(team));
                    // Saved, but the answer does not say what: the team is read again.
                    self->StartTask(self->Loader().LoadJsonAndParse<Team>(
                        url, self->GetHeader(),
                        [apply, _id](std::shared_ptr<Team> again, HttpResponse* r) {
                          // The second read must name the same team as well. If it does not, apply
                          // gets null and nothing is changed in the loaded data.
                          const bool read = r && r->IsSuccess() && again && again->Id == _id;
                          apply(read ? std::move(again) : nullptr);
                        }));
                  };
                  self->StartTask(self->Loader().Parse<Team>(*kept, std::move(read)));
                });
}
