/*
 * Changes a player's balances and refreshes a player from a newer copy. Both work on the existing
 * object, so code holding it sees the new values.
 */
#include "client/data/player_details.h"

void PlayerDetails::ModifyTokenAmount(int tokenId, int amount) {
  int* balance = nullptr;
  switch (tokenId) {
    case 0: balance = &GreenTokens; break;
    case 1: balance = &BlueTokens; break;
    case 2: balance = &RedTokens; break;
    case 3: balance = &PurpleTokens; break;
    case 4: balance = &GoldTokens; break;
    case 5: balance = &Coins; break;
    default: break;
  }
  if (balance) {
    // The sum is made in 64 bits so it cannot overflow before clamping: 5 with -8 gives -3, stored
    // as 0, and sums above INT32_MAX stop there.
    const int64_t next = static_cast<int64_t>(*balance) + amount;
    *balance = next < 0 ? 0 : (next > INT32_MAX ? INT32_MAX : static_cast<int>(next));
  }
  OnTokenUpdated.Raise(tokenId);
}

std::string PlayerDetails::LoadFullName() const { return User.FirstName + " " + User.LastName; }

// Fields are copied one by one, so a new one keeps its old value until added here.
void PlayerDetails::UpdateDetails(const PlayerDetails& n) {
  Avatar = n.Avatar;
  Birthday = n.Birthday;
  Coins = n.Coins;
  Customizations = n.Customizations;
  Enabled = n.Enabled;
  Id = n.Id;
  Pseudo = n.Pseudo;
  Role = n.Role;
  Tag = n.Tag;
  Team = n.Team;
  Job = n.Job;
  User = n.User;
  GreenTokens = n.GreenTokens;
  BlueTokens = n.BlueTokens;
  RedTokens = n.RedTokens;
  PurpleTokens = n.PurpleTokens;
  GoldTokens = n.GoldTokens;
  mein_team = n.mein_team;
  mein_unit = n.mein_unit;
  mein_center = n.mein_center;
}
