// A deterministic demo organisation: centres, units, teams, players of every role, jobs, gauges
// with criteria, daily gauge values ending yesterday, pokes and a little social activity.
//
// Demo accounts (password SeedOptions::demoPassword): AGENT01 (role 1), EQUIPE01 (2, owner of
// team 1 where AGENT01 works), UNITE01 (3, unit 1 holding team 1), CENTRE01 (4, centre 1 holding
// unit 1), DIRECTION (5), AGENT02 (1, in AGENT01's team) and the first agent of the last team
// (AGENT40 in the demo, AGENT06 in the test fixture), who has no conversation, battle or
// challenge. The other accounts follow the same naming (AGENT03, EQUIPE02, ...) but have no
// password and cannot log in.
#pragma once

#include <cstdint>
#include <string>

#include "server/src/crypto.h"
#include "server/src/database.h"

namespace palmares::server {

struct SeedOptions {
  int centers = 3;
  int units = 10;
  int teams = 40;
  int players = 400;
  int days = 400;  // daily rows for today-days .. today-1
  std::string demoPassword = "palmares";
  int passwordIterations = kDefaultPasswordIterations;
  bool social = true;  // conversations, battles and challenges of the demo accounts
  // The last player gets no avatar (null) and the one before an avatar without cloth.
  bool incompleteAvatars = false;
  // With a media folder holding the catalogue's layer pictures (served under mediaPath), every
  // seeded avatar gets its thumbnail drawn from them.
  std::string mediaDir;
  std::string mediaPath = "/media/";
};

// The full demo organisation of `palmares-server --seed`.
SeedOptions DemoSeedOptions();
// A small organisation for tests: 2 centres, 3 units, 6 teams, 60 players, 14 days,
// fast password hashing, the two incomplete avatars.
SeedOptions FixtureSeedOptions();

struct SeedStats {
  int64_t players = 0;
  int64_t gaugeValues = 0;
  double seconds = 0;
};

// Fills an empty database (throws DbError when it already holds players).
SeedStats SeedOrganisation(Database& db, const SeedOptions& options);

// Creates the tables when missing and registers the SQL functions the server uses.
void PrepareDatabase(Database& db);

}  // namespace palmares::server
