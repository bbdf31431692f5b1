// The games' data: prizes, the weighted prize table of each game, bet colour and amount band,
// the draw's random generator, the seeded catalogue and the odds file of --games.
//
// Odds file (JSON), which replaces the prizes and the tables:
//   {"prizes": [{"id": 1, "name": "Jetons rouges", "type": 6, "icon": "games/prizes/red_1.png",
//                "quantity_min": 1, "quantity_max": 3, "is_stock_limited": false, "stock": 0,
//                "item": null, "compensation": 0}, ...],
//    "odds": [{"game": "fortune_wheel", "token": 2, "amount_min": 1, "amount_max": 10000,
//              "prize": 1, "weight": 10}, ...]}
// "item" is the element (type 3), theme (9) or poke (10) the prize grants; "compensation" the
// coins given instead when the player already owns it. Type 5 ("nothing") carries the loss rate.
// Without "prizes" the prizes in place (e.g. the seed's) stay and only the tables change.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "server/src/call.h"

namespace palmares::server {

// The game the seed knows (the fortune wheel's GameName).
inline constexpr const char* kSeedGame = "fortune_wheel";
// Amounts a play may bet.
inline constexpr int64_t kMinBet = 1;
inline constexpr int64_t kMaxBet = 10'000;

// xoshiro256** seeded through splitmix64: the same numbers on every platform for one seed.
// Rule: draws are taken inside the play's write transaction, so plays in sequence with the same
// seed draw the same outcomes. Thread-safe.
class GameRandom {
 public:
  explicit GameRandom(uint64_t seed);
  uint64_t Next();
  // Uniform in [lo, hi] (lo <= hi).
  int64_t Between(int64_t lo, int64_t hi);

 private:
  std::mutex mutex_;
  uint64_t s_[4];
};

// The seeded prizes (every type code 0-11, pictures under games/prizes/ drawn by tools/media,
// one prize without a picture, one DDS picture), the fortune wheel's tables for red, purple and
// gold in three amount bands, the stores' products; AGENT01 gets tokens of the three colours
// and owns one winnable element, theme and poke. Call inside the seed's transaction, after
// the avatars, themes and pokes.
void SeedGames(Database& db);
// Replaces the prizes and tables with the odds file's (checked whole first). False with a
// message when the file does not read or does not hold a valid table.
bool LoadGamesFile(Database& db, const std::string& path, std::string& error);
// The same from a parsed document (tests, benches).
bool ReplaceGames(Database& db, const Json& document, std::string& error);

}  // namespace palmares::server
