#pragma once
// The profile patches sent as JSON to the players and teams addresses.
//
// Rule: their text form (ToString) masks the passwords, so a patch written to a log never
// carries one; the JSON form carries them as typed.
#include <optional>
#include <string>

#include "client/core/a_serialization_class.h"
#include "engine/json/text.h"

// The user part of a profile patch: the new password and the current one that allows it.
struct UserPatch : SerializedRecord<UserPatch> {
  PALMARES_RECORD(UserPatch)
  std::string Password;
  std::string OldPassword;

  UserPatch() = default;
  explicit UserPatch(std::string password, std::string oldPassword = "")
      : Password(std::move(password)), OldPassword(std::move(oldPassword)) {}

  template <class V> void Visit(V& v) {
    v("Password", "password", Password);
    v("OldPassword", "old_password", OldPassword);
  }
  std::string ToString() const override { return engine::json::ToText(Masked()); }
  // The same patch with each non-empty password written as "********".
  UserPatch Masked() const;
};

// With a new password. Birthday "yyyy-MM-dd", none: no birthday.
struct PlayerInfoPatch : SerializedRecord<PlayerInfoPatch> {
  PALMARES_RECORD(PlayerInfoPatch)
  ::UserPatch UserPatch;
  std::optional<std::string> Birthday;
  std::string Pseudo;

  PlayerInfoPatch() = default;
  PlayerInfoPatch(::UserPatch user, std::optional<std::string> birthday, std::string pseudo)
      : UserPatch(std::move(user)), Birthday(std::move(birthday)), Pseudo(std::move(pseudo)) {}

  template <class V> void Visit(V& v) {
    v("UserPatch", "user", UserPatch);
    v("Birthday", "birthday", Birthday);
    v("Pseudo", "pseudo", Pseudo);
  }
  std::string ToString() const override {
    PlayerInfoPatch masked = *this;
    masked.UserPatch = UserPatch.Masked();
    return engine::json::ToText(masked);
  }
};

// Without a new password: the password is left as it is.
struct PlayerInfoPatchNoPass : SerializedRecord<PlayerInfoPatchNoPass> {
  PALMARES_RECORD(PlayerInfoPatchNoPass)
  std::optional<std::string> Birthday;
  std::string Pseudo;

  PlayerInfoPatchNoPass() = default;
  PlayerInfoPatchNoPass(std::optional<std::string> birthday, std::string pseudo)
      : Birthday(std::move(birthday)), Pseudo(std::move(pseudo)) {}

  template <class V> void Visit(V& v) {
    v("Birthday", "birthday", Birthday);
    v("Pseudo", "pseudo", Pseudo);
  }
};

struct TeamPatch : SerializedRecord<TeamPatch> {
  PALMARES_RECORD(TeamPatch)
  std::string Name;

  TeamPatch() = default;
  explicit TeamPatch(std::string name) : Name(std::move(name)) {}

  template <class V> void Visit(V& v) { v("Name", "name", Name); }
};

inline UserPatch UserPatch::Masked() const {
  UserPatch out;
  out.Password = Password.empty() ? "" : "********";
  out.OldPassword = OldPassword.empty() ? "" : "********";
  return out;
}
