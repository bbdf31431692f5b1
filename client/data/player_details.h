#pragma once
// The logged-in player (GameData.Me) and any player fetched by id.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/core/a_serialization_class.h"
#include "client/data/avatar.h"
#include "client/data/reference_records.h"
#include "engine/core/event.h"

struct PlayerDetails : SerializedRecord<PlayerDetails> {
  PALMARES_RECORD(PlayerDetails)
  ::Avatar Avatar;
  std::optional<std::string> Birthday;
  int32_t Coins = 0;
  std::vector<int64_t> Customizations;
  bool Enabled = false;
  int64_t Id = 0;
  std::optional<std::string> Pseudo;
  int32_t Role = 0;  // an e_Role value
  std::optional<std::string> Tag;
  int64_t Team = 0;
  int64_t Job = 0;
  ::User User;
  int32_t GreenTokens = 0;
  int32_t BlueTokens = 0;
  int32_t RedTokens = 0;
  int32_t PurpleTokens = 0;
  int32_t GoldTokens = 0;
  std::optional<int64_t> mein_team;
  std::optional<int64_t> mein_unit;
  std::optional<int64_t> mein_center;
  int32_t NbBoosters = 0;
  int32_t ChallengeBudget = 0;

  // Raised by ModifyTokenAmount with the token id (0-4 tokens, 5 coins). Not part of the JSON.
  engine::Event<int> OnTokenUpdated;

  template <class V> void Visit(V& v) {
    v("Avatar", "avatar", Avatar);
    v("Birthday", "birthday", Birthday);
    v("Coins", "coins", Coins);
    v("Customizations", "customizations", Customizations);
    v("Enabled", "enabled", Enabled);
    v("Id", "id", Id);
    v("Pseudo", "pseudo", Pseudo);
    v("Role", "role", Role);
    v("Tag", "tag", Tag);
    v("Team", "team", Team);
    v("Job", "job", Job);
    v("User", "user", User);
    v("GreenTokens", "green_tokens", GreenTokens);
    v("BlueTokens", "blue_tokens", BlueTokens);
    v("RedTokens", "red_tokens", RedTokens);
    v("PurpleTokens", "purple_tokens", PurpleTokens);
    v("GoldTokens", "gold_tokens", GoldTokens);
    v("mein_team", "mein_team", mein_team);
    v("mein_unit", "mein_unit", mein_unit);
    v("mein_center", "mein_center", mein_center);
    v("NbBoosters", "nb_boosters", NbBoosters);
    v("ChallengeBudget", "challenge_budget", ChallengeBudget);
  }

  // Adds amount to one balance (clamped at 0), then raises OnTokenUpdated(tokenId), also
  // for an unknown id, which changes nothing.
  void ModifyTokenAmount(int tokenId, int amount);
  std::string LoadFullName() const;
  // Copies a fresh copy's values into this object, so holders of this one see them.
  // NbBoosters, ChallengeBudget and the event are kept.
  void UpdateDetails(const PlayerDetails& _newPlayerDetails);

  // The player's team, unit and centre through DataHandler, placeholders (Id -1) when none.
  std::shared_ptr<::Team> LoadTeam() const;
  std::shared_ptr<::Unit> LoadUnit() const;
  std::shared_ptr<::Center> LoadCenter() const;
};
