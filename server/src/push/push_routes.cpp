// The push channel's HTTP endpoints, the registration endpoint and the pushes of the REST
// endpoints.
#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <regex>
#include <set>

#include "server/src/crypto.h"
#include "server/src/organisation_cache.h"
#include "server/src/push/push.h"
#include "server/src/router.h"

namespace palmares::server::push {

namespace {

// Seconds, as Poll() takes them: a poll without "wait" is held up to 25. The bound of 30 is also
// written out in the poll endpoint's 400 text, so the two change together.
constexpr int kDefaultWait = 25;
constexpr int kMaxWait = 30;
constexpr int kRetryAfterSeconds = 5;

// Every JSON answer of these endpoints goes through here. The `replace` handler turns invalid
// UTF-8 into U+FFFD; the default handler would throw on it, for instance on a stored text with a
// broken byte.
void SendJson(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                  "application/json; charset=utf-8");
}

// The value of "Authorization: <scheme> <value>", else empty; never logged.
std::string Credential(const httplib::Request& req, std::string_view scheme) {
  // The scheme is compared case-sensitively and one space must follow it. "Token abc" gives "abc";
  // "Token " is refused by the size test, which asks for at least one character after the space.
  const std::string header = req.get_header_value("Authorization");
  if (header.size() <= scheme.size() + 1 || header.compare(0, scheme.size(), scheme) != 0 ||
      header[scheme.size()] != ' ')
    return {};
  // Trailing spaces are cut, so a value made only of spaces ends up empty, which callers take as
  // no credential.
  std::string value = header.substr(scheme.size() + 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// Between 1 and 64 bytes. The topic routes also match an empty name, so it is here that one is
// refused. The lambda takes unsigned char because std::isalnum is undefined for negative values.
bool ValidTopic(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '.' || c == '-';
  });
}

// The stored texts are parsed back so that they nest as objects in the answer instead of as quoted
// strings. The `false` argument makes a text that doesn't parse a discarded value rather than an
// exception, so one bad row can't fail the whole poll.
Json MessageJson(const QueuedMessage& m) {
  Json out{{"id", m.id}, {"sent_ns", m.sentNs}};
  out["data"] = Json::parse(m.dataJson, nullptr, false);
  if (!m.notificationJson.empty()) out["notification"] = Json::parse(m.notificationJson, nullptr, false);
  return out;
}

}  // namespace

void NotifyPlayers(const Call& call, const std::vector<int64_t>& players, const std::string& type,
                   const Json& object, const std::optional<Notice>& notice) {
  if (!call.state || !call.state->push || object.is_null()) return;
  // The record is turned into text inside the data, so a client parses twice: {"type": "battle",
  // "object": "{\"id\":7}"}.
  const Json data{{"type", type}, {"object", object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)}};
  call.state->push->QueueForPlayers(players, call.me, data, notice);
}

// `level` indexes the query table directly, so the order of the queries is the meaning of the
// levels. Disabled players are left out at every level, and a level outside 0 to 4 gives nobody.
std::vector<int64_t> PlayersOf(Database& db, int level, int64_t id) {
  static const char* queries[] = {
      "SELECT id FROM players WHERE id = ?1 AND enabled = 1",
      "SELECT id FROM players WHERE team_id = ?1 AND enabled = 1",
      "SELECT p.id FROM players p JOIN teams t ON t.id = p.team_id WHERE t.unit_id = ?1 AND p.enabled = 1",
      "SELECT p.id FROM players p JOIN teams t ON t.id = p.team_id JOIN units u ON u.id = t.unit_id "
      "WHERE u.center_id = ?1 AND p.enabled = 1",
      "SELECT id FROM players WHERE enabled = 1 AND ?1 = ?1",
  };
  std::vector<int64_t> out;
  if (level < 0 || level > 4) return out;
  // Each query must use ?1, since the id is bound whatever the level; hence the "?1 = ?1" of the
  // last one, which is true for any id.
  auto s = db.Prepare(queries[level]);
  s.Bind(1, id);
  while (s.Step()) out.push_back(s.Int(0));
  return out;
}

void NotifyBattle(const Call& call, const Json& battle) {
  if (!call.state || !call.state->push || !battle.is_object()) return;
  const bool team = battle.value("kind", "") == "team";
  // Empty when the side is missing, is not an object or has no integer id; that side then has no
  // players and nobody is told on its behalf.
  auto idOf = [&](const char* key) -> std::optional<int64_t> {
    auto it = battle.find(key);
    if (it == battle.end() || !it->is_object() || !it->contains("id") || !(*it)["id"].is_number_integer())
      return std::nullopt;
    return (*it)["id"].get<int64_t>();
  };
  auto sidePlayers = [&](const char* key) {
    auto id = idOf(key);
    if (!id) return std::vector<int64_t>{};
    return team ? PlayersOf(call.db, 1, *id) : std::vector<int64_t>{*id};
  };
  // The side that did not act hears of it: the challenged side of a new battle, the other
  // side of an answer or a cancel.
  auto challenger = sidePlayers(team ? "challenger_team" : "challenger_player");
  // With player 4 challenging player 9: when 4 creates the battle, the caller is among the
  // challengers and 9 is told; when 9 answers, the caller is not, and 4 is told. In a team battle,
  // any member of the challenging team counts as the challenger.
  const bool callerChallenges = std::find(challenger.begin(), challenger.end(), call.me) != challenger.end();
  auto recipients = callerChallenges ? sidePlayers(team ? "challenged_team" : "challenged_player") : challenger;
  NotifyPlayers(call, recipients, team ? "team_battle" : "battle", battle);
}

// The fields are checked before the service is looked for, so a malformed request gets 400 even
// where pushes are unavailable. A missing "active" means "true"; an empty token is left for
// Register() to refuse.
void SendPushToken(Call& call) {
  const std::string token = call.Field("registration_id").value_or("");
  const std::string type = call.Field("type").value_or("");
  const std::string active = call.Field("active").value_or("true");
  const std::string platformDevice = call.Field("device_id").value_or("");
  if (type.size() > 32) throw HttpError{400, "\"type\" est trop long"};
  if (active != "true" && active != "false") throw HttpError{400, "\"active\" vaut \"true\" ou \"false\""};
  if (platformDevice.empty() || platformDevice.size() > 128)
    throw HttpError{400, "\"device_id\" doit compter de 1 à 128 caractères"};
  if (!call.state || !call.state->push) throw HttpError{503, "service de notifications indisponible"};
  // Ties the registration to the caller's session by the hash of its credential, so
  // DropRegistrationsOfPlayer() can spare this session and drop the player's others.
  const std::string session = Sha256Hex(Credential(call.req, "Token"));
  auto id = call.state->push->Register(call.me, token, platformDevice, type, active == "true", session);
  if (!id) {
    call.Send(400, Json{{"registration_id", {"Ce jeton n'a pas été délivré par le service de notifications."}}});
    return;
  }
  call.Send(201, Json{{"id", *id}, {"registration_id", token}});
}

// The handlers keep pointers to `service`, `router` and `sessions`, so all three must outlive the
// HTTP server. Each handler asks for a fault first, then checks the credential, then the
// parameters.
void InstallEndpoints(httplib::Server& http, PushService& service, Router& router, Database& sessions,
                      const std::string& prefix) {
  PushService* push = &service;
  Router* faults = &router;
  // The device of the "Device" header; answers 401 when there is none.
  auto device = [push](const httplib::Request& req, httplib::Response& res) -> std::optional<int64_t> {
    // The 401 is already written when this answers empty; the caller has only to return.
    auto found = push->DeviceOfToken(Credential(req, "Device"));
    if (!found) SendJson(res, 401, Json{{"detail", "jeton d'appareil inconnu"}});
    return found;
  };
  auto faulted = [faults](const httplib::Request& req, httplib::Response& res) {
    bool truncate = false;
    return faults->AnswerFault(req.path, res, truncate);
  };

  http.Post(prefix + "devices/", [push, faulted](const httplib::Request& req, httplib::Response& res) {
    if (faulted(req, res)) return;
    // The one time the token is given out: the database keeps its hash, from which it can't be
    // read back.
    SendJson(res, 201, Json{{"token", push->NewDevice()}});
  });
  http.Delete(prefix + "devices/", [push, device, faulted](const httplib::Request& req, httplib::Response& res) {
    if (faulted(req, res)) return;
    if (auto d = device(req, res)) {
      push->DeleteDevice(*d);
      res.status = 204;
    }
  });
  http.Get(prefix + "poll/", [push, device, faulted](const httplib::Request& req, httplib::Response& res) {
    if (faulted(req, res)) return;
    auto d = device(req, res);
    if (!d) return;
    // Without "after" the poll starts from 0, which acknowledges nothing since message ids start
    // at 1. "wait=0" asks for what is queued now, without holding.
    auto after = ParseInt64(req.has_param("after") ? req.get_param_value("after") : "0");
    auto wait = ParseInt64(req.has_param("wait") ? req.get_param_value("wait") : std::to_string(kDefaultWait));
    if (!after || *after < 0 || !wait || *wait < 0 || *wait > kMaxWait) {
      SendJson(res, 400, Json{{"detail", "\"after\" est un entier positif, \"wait\" vaut de 0 à 30"}});
      return;
    }
    // Taken after the checks, so that no early return above has a slot to give back. From here on,
    // each path must call Release() exactly once.
    if (!push->TryHold()) {
      res.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
      SendJson(res, 503, Json{{"detail", "trop de connexions de notifications"}});
      return;
    }
    // The client sends "last_id" back as its next "after". Messages 41 and 42 answer last_id 42;
    // the next poll with after=42 deletes both. A client that lost the answer repeats its old
    // "after" and gets them again.
    int64_t lastId = *after;
    std::vector<QueuedMessage> messages;
    try {
      messages = push->Poll(*d, *after, static_cast<int>(*wait), lastId);
    } catch (...) {
      // Without this, a database error would keep the slot counted for good, and enough of them
      // would make every later poll answer 503.
      push->Release();
      throw;
    }
    push->Release();
    Json list = Json::array();
    for (const auto& m : messages) list.push_back(MessageJson(m));
    SendJson(res, 200, Json{{"messages", std::move(list)}, {"last_id", lastId}});
  });

  // Builds the PUT and DELETE handlers from one body. Repeating either request changes nothing and
  // still answers 204.
  auto topic = [push, device, faulted](bool subscribe) {
    return [push, device, faulted, subscribe](const httplib::Request& req, httplib::Response& res) {
      if (faulted(req, res)) return;
      auto d = device(req, res);
      if (!d) return;
      const std::string name = req.matches[1];
      if (!ValidTopic(name)) {
        SendJson(res, 400, Json{{"detail", "nom de sujet invalide"}});
        return;
      }
      push->SetTopic(*d, name, subscribe);
      res.status = 204;
    };
  };
  // A regular expression: the group captures the name as matches[1] and can't cross a slash, so
  // "topics/a/notify/" is not taken for a topic called "a/notify".
  const std::string topicPath = prefix + "topics/([^/]*)/";
  auto* sessionDb = &sessions;
  // Serialises the server threads on the one `sessions` connection. It is shared because the
  // handler that uses it lives on after this function returns.
  auto sessionMutex = std::make_shared<std::mutex>();
  http.Post(topicPath + "notify/", [push, faulted, sessionDb, sessionMutex](const httplib::Request& req,
                                                                           httplib::Response& res) {
    if (faulted(req, res)) return;
    const std::string key = Credential(req, "Token");
    // -1 stands for no valid session and leads to 401; a known player whose role is not 5 gets
    // 403. Keys above 128 bytes are not even hashed.
    int role = -1;
    if (!key.empty() && key.size() <= 128) {
      std::lock_guard lock(*sessionMutex);
      auto s = sessionDb->Prepare(
          "SELECT p.role FROM tokens t JOIN players p ON p.id = t.player_id WHERE t.token_hash = ?1 AND p.enabled = 1");
      s.Bind(1, Sha256Hex(key));
      if (s.Step()) role = static_cast<int>(s.Int(0));
    }
    if (role < 0) return SendJson(res, 401, Json{{"detail", "authentication credentials were not provided or are invalid"}});
    if (role != 5) return SendJson(res, 403, Json{{"detail", "réservé à la direction"}});
    const std::string name = req.matches[1];
    if (!ValidTopic(name)) return SendJson(res, 400, Json{{"detail", "nom de sujet invalide"}});
    const std::string title = req.has_param("title") ? req.get_param_value("title") : "";
    const std::string body = req.has_param("body") ? req.get_param_value("body") : "";
    if (title.empty() || title.size() > 200 || body.size() > 2000)
      return SendJson(res, 400, Json{{"detail", "\"title\" de 1 à 200 caractères, \"body\" au plus 2000"}});
    // "delivered" counts the devices the notice was queued for, not those that have fetched it.
    SendJson(res, 202, Json{{"delivered", push->QueueForTopic(name, Notice{title, body})}});
  });
  http.Put(topicPath, topic(true));
  http.Delete(topicPath, topic(false));
}

}  // namespace palmares::server::push
