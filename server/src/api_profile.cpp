// A player's own profile (nickname, birthday, password, avatar), a team leader's team name, and
// the player records one player may read of another.
//
// Rules:
// - A profile patch applies whole or not at all: every field is checked before anything is
//   written, and a refused field answers 400 {"<field>": ["<French message>"]}.
// - An empty or absent "user"."password" keeps the password. A new one needs the current one in
//   "user"."old_password"; five wrong ones in 15 minutes answer 429 until the oldest ages out.
// - After a password change the caller's session stays and every other session of the player
//   is revoked.
// - Another player's record leaves out what is private (birthday, e-mail, balances, boosters,
//   challenge budget).
#include <chrono>
#include <cstdio>
#include <string>

#include "server/src/api.h"
#include "server/src/avatars.h"
#include "server/src/crypto.h"
#include "server/src/organisation_cache.h"
#include "server/src/push/push_service.h"
#include "server/src/records.h"

namespace palmares::server {

namespace {

constexpr int kMaxWrongPasswords = 5;
constexpr int kWrongPasswordWindowSeconds = 15 * 60;

// A refused field: answered as {"<field>": ["<message>"]}.
struct FieldError {
  std::string field;
  std::string message;
};

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Code points of UTF-8 text (the JSON reader has already refused malformed text).
size_t Length(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// C0 and C1 control characters, DEL, and the angle brackets of rich-text tags.
bool HasForbidden(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F || c == '<' || c == '>') return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
  }
  return false;
}

// A trimmed display name of 1 to `max` characters without control characters or angle brackets.
std::string DisplayName(const Json& value, const char* field, size_t max, const std::string& what) {
  if (!value.is_string()) throw FieldError{field, what + " doit être un texte."};
  std::string text = Trim(value.get<std::string>());
  const size_t n = Length(text);
  if (n < 1 || n > max)
    throw FieldError{field, what + " doit compter de 1 à " + std::to_string(max) + " caractères."};
  if (HasForbidden(text)) throw FieldError{field, what + " ne peut contenir ni caractère de contrôle ni « < » « > »."};
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int RecentWrongPasswords(Database& db, int64_t player) {
  auto s = db.Prepare("SELECT COUNT(*) FROM password_failures WHERE player_id = ?1 AND at > ?2");
  s.Bind(1, player).Bind(2, NowSeconds() - kWrongPasswordWindowSeconds);
  s.Step();
  return static_cast<int>(s.Int(0));
}

void RecordWrongPassword(Database& db, int64_t player) {
  auto old = db.Prepare("DELETE FROM password_failures WHERE player_id = ?1 AND at <= ?2");
  old.Bind(1, player).Bind(2, NowSeconds() - kWrongPasswordWindowSeconds).Run();
  auto s = db.Prepare("INSERT INTO password_failures(player_id, at) VALUES (?1, ?2)");
  s.Bind(1, player).Bind(2, NowSeconds()).Run();
}

// The digest of the caller's session token (the router has already accepted the header).
std::string CallerTokenHash(const Call& call) {
  std::string key = call.req.get_header_value("Authorization").substr(6);
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return Sha256Hex(key);
}

// What the patch changes, checked whole before anything is written.
struct ProfileChange {
  std::optional<std::string> pseudo;
  std::optional<std::string> birthday;  // "" clears it
  std::optional<std::string> password;
};

ProfileChange CheckProfile(Call& call, const Json& body, int64_t id) {
  ProfileChange change;
  if (body.contains("pseudo") && !body["pseudo"].is_null())
    change.pseudo = DisplayName(body["pseudo"], "pseudo", 30, "Le pseudo");
  if (body.contains("birthday")) {
    const Json& b = body["birthday"];
    if (b.is_null()) {
      change.birthday = "";
    } else {
      if (!b.is_string()) throw FieldError{"birthday", "La date de naissance doit être un texte."};
      const std::string day = b.get<std::string>();
      if (!day.empty() && (day.size() != 10 || !IsDate(day) || day < "1900-01-01" || day > NowIso().substr(0, 10)))
        throw FieldError{"birthday", "La date de naissance doit être une date réelle entre le 01/01/1900 et "
                                     "aujourd'hui."};
      change.birthday = day;
    }
  }
  if (!body.contains("user") || body["user"].is_null()) return change;
  const Json& user = body["user"];
  if (!user.is_object()) throw FieldError{"user", "« user » doit être un objet."};
  if (!user.contains("password") || user["password"].is_null()) return change;
  if (!user["password"].is_string()) throw FieldError{"password", "Le mot de passe doit être un texte."};
  const std::string password = user["password"].get<std::string>();
  if (password.empty()) return change;  // an untouched password field
  auto row = call.db.Prepare("SELECT username, password_hash FROM players WHERE id = ?1");
  row.Bind(1, id);
  row.Step();
  const std::string username = row.Text(0);
  const std::string stored = row.IsNull(1) ? "" : row.Text(1);
  if (RecentWrongPasswords(call.db, id) >= kMaxWrongPasswords)
    throw HttpError{429, "Trop d'essais de mot de passe : réessayez dans quelques minutes."};
  const Json old = user.contains("old_password") ? user["old_password"] : Json();
  if (!old.is_string() || old.get<std::string>().size() > 1024 || stored.empty() ||
      !VerifyPassword(old.get<std::string>(), stored)) {
    RecordWrongPassword(call.db, id);
    throw FieldError{"old_password", "Le mot de passe actuel est incorrect."};
  }
  const size_t n = Length(password);
  if (n < 8 || n > 128) throw FieldError{"password", "Le mot de passe doit compter de 8 à 128 caractères."};
  if (Upper(password) == Upper(username))
    throw FieldError{"password", "Le mot de passe doit être différent de l'identifiant."};
  change.password = password;
  return change;
}

void Update(Database& db, const char* column, const std::string& value, int64_t id) {
  auto s = db.Prepare(std::string("UPDATE players SET ") + column + " = ?1 WHERE id = ?2");
  s.Bind(1, value).Bind(2, id).Run();
}

Json ParseObject(const Call& call) {
  Json body = Json::parse(call.req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) throw HttpError{400, "Le corps de la requête doit être un objet JSON."};
  return body;
}

}  // namespace

namespace api {

void GetPlayer(Call& call) {
  const int64_t id = call.IdArg();
  Json player = PlayerDetailsById(call.db, id);
  if (player.is_null()) throw HttpError{404, "not found"};
  if (id != call.me) {
    for (const char* key : {"birthday", "coins", "green_tokens", "blue_tokens", "red_tokens", "purple_tokens",
                            "gold_tokens", "nb_boosters", "challenge_budget"})
      player.erase(key);
    player["user"].erase("email");
  }
  call.Ok(player);
}

void PatchPlayer(Call& call, int iterations) {
  const int64_t id = call.IdArg();
  // Any other id, existing or not, is someone else's.
  if (id != call.me) throw HttpError{403, "Vous ne pouvez modifier que votre propre profil."};
  try {
    Json body = ParseObject(call);
    ProfileChange change = CheckProfile(call, body, id);
    Transaction tx(call.db);
    if (change.pseudo) Update(call.db, "pseudo", *change.pseudo, id);
    if (change.birthday) Update(call.db, "birthday", *change.birthday, id);
    if (change.password) {
      Update(call.db, "password_hash", HashPassword(*change.password, iterations), id);
      auto others = call.db.Prepare("DELETE FROM tokens WHERE player_id = ?1 AND token_hash <> ?2");
      others.Bind(1, id).Bind(2, CallerTokenHash(call)).Run();
    }
    // An avatar is saved whole: its eleven keys.
    if (body.contains("avatar"))
      SaveAvatarPatch(call.db, id, body["avatar"], call.state ? call.state->thumbnails : nullptr);
    tx.Commit();
    // The revoked sessions' devices stop receiving this player's pushes.
    if (change.password && call.state && call.state->push)
      call.state->push->DropRegistrationsOfPlayer(id, CallerTokenHash(call));
  } catch (const FieldError& error) {
    call.Send(400, Json{{error.field, Json::array({error.message})}});
    return;
  }
  call.Ok(PlayerDetailsById(call.db, id));
}

void PatchTeam(Call& call) {
  const int64_t id = call.IdArg();
  auto owner = call.db.Prepare("SELECT owner_id FROM teams WHERE id = ?1");
  owner.Bind(1, id);
  if (!owner.Step()) throw HttpError{404, "not found"};
  if (owner.IsNull(0) || owner.Int(0) != call.me)
    throw HttpError{403, "Seul le responsable de l'équipe peut la renommer."};
  try {
    Json body = ParseObject(call);
    if (body.contains("name")) {
      const std::string name = DisplayName(body["name"], "name", 40, "Le nom de l'équipe");
      auto s = call.db.Prepare("UPDATE teams SET name = ?1 WHERE id = ?2");
      s.Bind(1, name).Bind(2, id).Run();
    }
  } catch (const FieldError& error) {
    call.Send(400, Json{{error.field, Json::array({error.message})}});
    return;
  }
  call.Ok(TeamById(call.db, id));
}

}  // namespace api

}  // namespace palmares::server
