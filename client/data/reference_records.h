#pragma once
// The organisation's reference records as the server sends them. Ids are 64-bit; a
// "long or none" is a std::optional that may be absent or JSON null.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/a_serialization_class.h"
#include "client/data/data_enums.h"

struct User : SerializedRecord<User> {
  PALMARES_RECORD(User)
  std::string Email;
  std::string FirstName;
  std::string LastName;
  std::string Username;
  template <class V> void Visit(V& v) {
    v("Email", "email", Email);
    v("FirstName", "first_name", FirstName);
    v("LastName", "last_name", LastName);
    v("Username", "username", Username);
  }
};

// The short form of a player: owners, a team's players, search results.
struct PlayerShort : SerializedRecord<PlayerShort> {
  PALMARES_RECORD(PlayerShort)
  std::string AvatarThumbnail;
  int64_t Id = 0;
  std::string Pseudo;
  std::optional<int64_t> Role;
  std::string Tag;
  std::optional<int64_t> Team;
  ::User User;
  int32_t NbOwned = 0;
  bool Enabled = false;
  template <class V> void Visit(V& v) {
    v("AvatarThumbnail", "avatar_thumbnail", AvatarThumbnail);
    v("Id", "id", Id);
    v("Pseudo", "pseudo", Pseudo);
    v("Role", "role", Role);
    v("Tag", "tag", Tag);
    v("Team", "team", Team);
    v("User", "user", User);
    v("NbOwned", "nb_owned", NbOwned);
    v("Enabled", "enabled", Enabled);
  }
};

struct Unit;
struct Center;

struct Team : SerializedRecord<Team> {
  PALMARES_RECORD(Team)
  bool Enabled = false;
  std::string Icon;
  int64_t Id = 0;
  std::optional<int64_t> Job;
  std::string Name;
  std::optional<int64_t> Unit;  // the parent unit
  PlayerShort Owner;
  template <class V> void Visit(V& v) {
    v("Enabled", "enabled", Enabled);
    v("Icon", "icon", Icon);
    v("Id", "id", Id);
    v("Job", "job", Job);
    v("Name", "name", Name);
    v("Unit", "unit", Unit);
    v("Owner", "owner", Owner);
  }
  // Copies the name only.
  void UpdateTeam(const Team& _team) { Name = _team.Name; }
  // The parent unit, or a placeholder (Id -1).
  std::shared_ptr<::Unit> LoadUnit() const;
};

struct Unit : SerializedRecord<Unit> {
  PALMARES_RECORD(Unit)
  std::optional<int64_t> Center;  // the parent centre
  bool Enabled = false;
  std::string Icon;
  int64_t Id = 0;
  std::string Name;
  PlayerShort Owner;
  template <class V> void Visit(V& v) {
    v("Center", "center", Center);
    v("Enabled", "enabled", Enabled);
    v("Icon", "icon", Icon);
    v("Id", "id", Id);
    v("Name", "name", Name);
    v("Owner", "owner", Owner);
  }
  // The parent centre, or a placeholder (Id -1).
  std::shared_ptr<::Center> LoadCenter() const;
};

struct Center : SerializedRecord<Center> {
  PALMARES_RECORD(Center)
  bool Enabled = false;
  std::string Icon;
  int64_t Id = 0;
  std::string Name;
  PlayerShort Owner;
  template <class V> void Visit(V& v) {
    v("Enabled", "enabled", Enabled);
    v("Icon", "icon", Icon);
    v("Id", "id", Id);
    v("Name", "name", Name);
    v("Owner", "owner", Owner);
  }
};

struct Job : SerializedRecord<Job> {
  PALMARES_RECORD(Job)
  bool Enabled = false;
  int64_t Id = 0;
  std::string Name;
  template <class V> void Visit(V& v) {
    v("Enabled", "enabled", Enabled);
    v("Id", "id", Id);
    v("Name", "name", Name);
  }
};

// A collectible item with a picture, unlocked by a trigger.
struct Poke : SerializedRecord<Poke> {
  PALMARES_RECORD(Poke)
  int32_t Id = 0;
  bool Unlocked = false;
  std::string Name;
  std::string Trigger;
  std::string Image;
  template <class V> void Visit(V& v) {
    v("Id", "id", Id);
    v("Unlocked", "unlocked", Unlocked);
    v("Name", "name", Name);
    v("Trigger", "trigger", Trigger);
    v("Image", "image", Image);
  }
};

// The answer of the authentication endpoint. The string is a secret: never log it.
struct Token : SerializedRecord<Token> {
  PALMARES_RECORD(Token)
  std::optional<std::string> token;
  template <class V> void Visit(V& v) { v("token", "token", token); }
};

// A session token the client keeps and sends in a header: 1 to 256 printable ASCII
// characters, no space. Anything else a server answers is a failed login: never saved,
// never sent (a 30 MiB or multi-line "token" would be written to disk and into every header).
constexpr size_t kMaxTokenLength = 256;
inline bool IsUsableToken(std::string_view token) {
  if (token.empty() || token.size() > kMaxTokenLength) return false;
  for (char c : token) {
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

// Placeholders returned by the look-ups when nothing matches (recognised by Id -1).
Team PlaceholderTeam();
Unit PlaceholderUnit();
Center PlaceholderCenter();
Job PlaceholderJob();
