/*
 * Checks a table of prizes and odds, stores it in the database, and supplies random numbers for
 * draws. The odds file and the built-in seed meet in one path: both become a JSON document that
 * ReplaceGames validates completely before it writes, so the seed obeys the same rules as a file.
 * Prizes are read before odds, because an odds row may only name a prize id already collected. The
 * writes sit in a savepoint, so a table the database refuses leaves the earlier one in place.
 * Themes, pokes and avatar elements must exist beforehand, since prizes refer to them.
 */
#include "server/src/games.h"

#include <fstream>
#include <set>
#include <vector>

#include "server/src/themes.h"

namespace palmares::server {

namespace {

uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

constexpr int64_t kMaxQuantity = 1'000'000'000;
constexpr int64_t kMaxWeight = 1'000'000'000;

// Reads an integer member; false when absent (and not optional) or not an integer in range.
bool IntMember(const Json& object, const char* key, int64_t lo, int64_t hi, int64_t& out, bool optional = false,
               int64_t fallback = 0) {
  // JSON null counts as absent. The fallback is not checked against the range, so an optional
  // "item" left out comes back as 0 although given ids start at 1.
  if (!object.contains(key) || object[key].is_null()) {
    out = fallback;
    return optional;
  }
  const Json& v = object[key];
  // Excludes 3.0 and "3". An unsigned value above INT64_MAX turns negative in the conversion and
  // then fails `lo`, which is 0 or more in the calls here.
  if (!v.is_number_integer()) return false;
  out = v.get<int64_t>();
  return out >= lo && out <= hi;
}

bool Exists(Database& db, const char* sql, int64_t id) {
  auto s = db.Prepare(sql);
  s.Bind(1, id);
  return s.Step();
}

// The item a prize of `type` grants must exist.
bool ItemExists(Database& db, int64_t type, int64_t item) {
  if (type == 3) return Exists(db, "SELECT 1 FROM avatar_elements WHERE id = ?1", item);
  if (type == 9) return Exists(db, "SELECT 1 FROM themes WHERE id = ?1", item);
  if (type == 10) return Exists(db, "SELECT 1 FROM pokes WHERE id = ?1", item);
  return true;
}

struct PrizeDef {
  int64_t id;
  const char* name;
  int type;
  const char* icon;  // under games/prizes/; "" for none
  int64_t min, max;
  int64_t stock;  // > 0: stock-limited
  int64_t item;
  int64_t compensation;
};

}  // namespace

GameRandom::GameRandom(uint64_t seed) {
  // Four successive outputs fill the state. They are distinct, so the state cannot be all zero,
  // from which the generator would only give zeros; a seed of 0 therefore works too.
  for (uint64_t& word : s_) word = SplitMix(seed);
}

uint64_t GameRandom::Next() {
  std::lock_guard lock(mutex_);
  // The result and `t` are taken from the old words before the state is mixed, and later steps use
  // words changed by earlier ones, so reordering would change the sequence a seed gives.
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int64_t GameRandom::Between(int64_t lo, int64_t hi) {
  // Unsigned arithmetic avoids signed overflow; the full int64 range wraps to 0 and takes the raw
  // number. For 5 to 20 the span is 16, and a draw of 35 gives 5 + 35 % 16 = 8. One number is used
  // up even when lo equals hi.
  const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;
  return lo + static_cast<int64_t>(span == 0 ? Next() : Next() % span);
}

bool ReplaceGames(Database& db, const Json& doc, std::string& error) {
  // Without "prizes", the prizes in place stay and only the tables are replaced.
  const bool keepPrizes = doc.is_object() && !doc.contains("prizes");
  if (!doc.is_object() || (!keepPrizes && !doc["prizes"].is_array()) || !doc.contains("odds") ||
      !doc["odds"].is_array()) {
    error = "the odds file needs an \"odds\" array, and \"prizes\" is an array when given";
    return false;
  }
  struct Prize {
    int64_t id, type, min, max, limited, stock, item, compensation;
    std::string name, icon;
  };
  struct Odd {
    std::string game;
    int64_t token, lo, hi, prize, weight;
  };
  std::vector<Prize> prizes;
  std::set<int64_t> ids;
  // Kept prizes supply the ids that odds may name; otherwise the set fills from the document and
  // also catches duplicates.
  if (keepPrizes) {
    auto kept = db.Prepare("SELECT id FROM prizes");
    while (kept.Step()) ids.insert(kept.Int(0));
  }
  for (const Json& p : keepPrizes ? Json::array() : doc["prizes"]) {
    const std::string where = "prize " + std::to_string(prizes.size() + 1) + ": ";
    Prize out{};
    if (!p.is_object() || !IntMember(p, "id", 1, INT64_MAX, out.id) || !ids.insert(out.id).second) {
      error = where + "needs a unique positive \"id\"";
      return false;
    }
    // "quantity_min" must be read before "quantity_max", because its value is the lower limit
    // there: with a minimum of 5, a maximum of 3 is refused.
    if (!p.contains("name") || !p["name"].is_string() || !IntMember(p, "type", 0, 11, out.type) ||
        !IntMember(p, "quantity_min", 0, kMaxQuantity, out.min) ||
        !IntMember(p, "quantity_max", out.min, kMaxQuantity, out.max) ||
        !IntMember(p, "stock", 0, kMaxQuantity, out.stock, true) ||
        !IntMember(p, "compensation", 0, kMaxQuantity, out.compensation, true)) {
      error = where + "needs \"name\", \"type\" 0-11, 0 <= \"quantity_min\" <= \"quantity_max\"; "
                      "\"stock\" and \"compensation\" are non-negative";
      return false;
    }
    out.name = p["name"].get<std::string>();
    out.icon = p.contains("icon") && p["icon"].is_string() ? p["icon"].get<std::string>() : "";
    out.limited = p.contains("is_stock_limited") && p["is_stock_limited"].is_boolean() && p["is_stock_limited"].get<bool>();
    const bool needsItem = out.type == 3 || out.type == 9 || out.type == 10;
    if (!IntMember(p, "item", 1, INT64_MAX, out.item, !needsItem) || (needsItem && !ItemExists(db, out.type, out.item))) {
      error = where + "types 3, 9 and 10 need the \"item\" (element, theme, poke) they grant";
      return false;
    }
    prizes.push_back(std::move(out));
  }
  std::vector<Odd> odds;
  for (const Json& o : doc["odds"]) {
    Odd out{};
    if (!o.is_object() || !o.contains("game") || !o["game"].is_string() || o["game"].get<std::string>().empty() ||
        o["game"].get<std::string>().size() > 64 || !IntMember(o, "token", 2, 4, out.token) ||
        !IntMember(o, "amount_min", kMinBet, kMaxBet, out.lo) || !IntMember(o, "amount_max", out.lo, kMaxBet, out.hi) ||
        !IntMember(o, "prize", 1, INT64_MAX, out.prize) || !ids.count(out.prize) ||
        !IntMember(o, "weight", 1, kMaxWeight, out.weight)) {
      error = "odds " + std::to_string(odds.size() + 1) +
              ": needs \"game\", \"token\" 2-4, 1 <= \"amount_min\" <= \"amount_max\" <= 10000, a listed "
              "\"prize\" and a positive \"weight\"";
      return false;
    }
    out.game = o["game"].get<std::string>();
    odds.push_back(std::move(out));
  }
  // A savepoint: works inside the seed's transaction and on its own.
  db.ExecScript("SAVEPOINT games_replace");
  try {
    // Odds rows name prizes, and Database turns foreign keys on, so the odds are deleted first.
    db.ExecScript("DELETE FROM game_odds");
    if (!keepPrizes) db.ExecScript("DELETE FROM prizes");
    auto prize = db.Prepare(
        "INSERT INTO prizes(id, name, type, icon, quantity_min, quantity_max, is_stock_limited, stock, item_id, "
        "compensation) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    for (const Prize& p : prizes) {
      // A statement that has run must be reset before it can be bound again. Reset keeps the old
      // values, so all ten parameters are set for each prize, with NULL for an item of 0.
      prize.Reset();
      prize.Bind(1, p.id).Bind(2, p.name).Bind(3, p.type).Bind(4, p.icon).Bind(5, p.min).Bind(6, p.max);
      prize.Bind(7, p.limited).Bind(8, p.stock).Bind(10, p.compensation);
      p.item ? prize.Bind(9, p.item) : prize.BindNull(9);
      prize.Run();
    }
    auto odd = db.Prepare(
        "INSERT INTO game_odds(game, token, amount_min, amount_max, prize_id, weight) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (const Odd& o : odds) {
      odd.Reset();
      odd.Bind(1, o.game).Bind(2, o.token).Bind(3, o.lo).Bind(4, o.hi).Bind(5, o.prize).Bind(6, o.weight).Run();
    }
    db.ExecScript("RELEASE games_replace");
  } catch (const DbError& e) {
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to follow. A
    // surrounding transaction stays open, and both INSERT statements were already finalized when
    // the try block was left.
    db.ExecScript("ROLLBACK TO games_replace; RELEASE games_replace");
    error = std::string("the odds do not fit the tables (a prize listed twice for one band?): ") + e.what();
    return false;
  }
  return true;
}

bool LoadGamesFile(Database& db, const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  Json doc = Json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    error = path + " is not JSON";
    return false;
  }
  if (!ReplaceGames(db, doc, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// Without an AGENT01 player `agent` stays 0, the grants are skipped, and the catalogue is still
// built.
void SeedGames(Database& db) {
  int64_t agent = 0, gender = 0;
  {
    auto s = db.Prepare("SELECT id, gender FROM players WHERE username = 'AGENT01'");
    if (s.Step()) {
      agent = s.Int(0);
      gender = s.Int(1);
    }
  }
  // AGENT01 holds tokens of the three colours, two boosters, and owns one winnable element,
  // the third theme and the first poke, and not the last poke.
  int64_t ownedElement = 0, newElement = 0;
  if (agent) {
    // Tokens and boosters are overwritten, but coins only rise: 50 becomes 200 and 350 stays 350.
    auto u = db.Prepare(
        "UPDATE players SET red_tokens = 30, purple_tokens = 12, gold_tokens = 3, nb_boosters = 2, "
        "coins = MAX(coins, 200) WHERE id = ?1");
    u.Bind(1, agent).Run();
    auto owned = db.Prepare(
        "SELECT e.id FROM player_elements pe JOIN avatar_elements e ON e.id = pe.element_id "
        "WHERE pe.player_id = ?1 AND e.can_win = 1 ORDER BY e.id LIMIT 1");
    owned.Bind(1, agent);
    if (owned.Step()) ownedElement = owned.Int(0);
    GrantTheme(db, agent, kDemoThemes[kSeedOwnedThemes - 1].id);
    // Pokes 1 and 8 are the items of prizes 15 and 16 below, so this account has one poke prize it
    // already owns and one it does not. IGNORE lets the grant repeat.
    auto poke = db.Prepare("INSERT OR IGNORE INTO player_pokes(player_id, poke_id) VALUES (?1, 1)");
    poke.Bind(1, agent).Run();
    auto unpoke = db.Prepare("DELETE FROM player_pokes WHERE player_id = ?1 AND poke_id = 8");
    unpoke.Bind(1, agent).Run();
  }
  {
    auto fresh = db.Prepare(
        "SELECT id FROM avatar_elements WHERE can_win = 1 AND (gender = ?1 OR gender IS NULL) AND id NOT IN "
        "(SELECT element_id FROM player_elements WHERE player_id = ?2) ORDER BY id LIMIT 1");
    fresh.Bind(1, gender).Bind(2, agent);
    if (fresh.Step()) newElement = fresh.Int(0);
    // If no winnable element exists, both ids stay 0, turn into JSON null, and ReplaceGames
    // rejects prize 6, so seeding throws.
    if (!ownedElement) {
      auto any = db.Prepare("SELECT id FROM avatar_elements WHERE can_win = 1 ORDER BY id LIMIT 1");
      if (any.Step()) ownedElement = any.Int(0);
    }
    if (!newElement) newElement = ownedElement;
  }
  const int64_t ownedTheme = kDemoThemes[kSeedOwnedThemes - 1].id, newTheme = kDemoThemes[3].id;
  const PrizeDef defs[] = {
      {1, "Jetons verts", 0, "token_green.png", 1, 3, 0, 0, 0},
      {2, "Jetons bleus", 1, "token_blue.png", 1, 3, 0, 0, 0},
      {3, "Poignée de pièces", 2, "coins_small.png", 5, 20, 0, 0, 0},
      {4, "Bourse de pièces", 2, "coins_bag.png", 20, 80, 0, 0, 0},
      {5, "Coffre de pièces", 2, "coins_chest.png", 100, 400, 0, 0, 0},
      {6, "Tenue exclusive", 3, "element.png", 1, 1, 0, ownedElement, 100},
      {7, "Accessoire rare", 3, "element_rare.png", 1, 1, 0, newElement, 100},
      {8, "Carte cadeau", 4, "lot.png", 1, 1, 25, 0, 0},
      {9, "Perdu", 5, "nothing.png", 0, 0, 0, 0, 0},
      {10, "Jetons rouges", 6, "token_red.png", 1, 2, 0, 0, 0},
      {11, "Jetons violets", 7, "token_purple.png", 1, 2, 0, 0, 0},
      {12, "Jetons dorés", 8, "token_gold.dds", 1, 1, 0, 0, 0},
      {13, "Thème Soleil", 9, "theme.png", 1, 1, 0, ownedTheme, 150},
      {14, "Thème Améthyste", 9, "theme_rare.png", 1, 1, 0, newTheme, 150},
      {15, "Poke Premier appel", 10, "poke.png", 1, 1, 0, 1, 30},
      {16, "Poke Diamant", 10, "poke_rare.png", 1, 1, 0, 8, 30},
      {17, "Booster", 11, "booster.png", 1, 1, 0, 0, 0},
      {18, "Pièces mystère", 2, "", 10, 30, 0, 0, 0},
  };
  Json doc = {{"prizes", Json::array()}, {"odds", Json::array()}};
  for (const PrizeDef& d : defs) {
    // Prize 18 has an empty icon, which stays empty rather than becoming the bare folder
    // "games/prizes/". Only prize 8, with 25 in stock, is marked as limited.
    doc["prizes"].push_back({{"id", d.id},
                             {"name", d.name},
                             {"type", d.type},
                             {"icon", *d.icon ? std::string("games/prizes/") + d.icon : std::string()},
                             {"quantity_min", d.min},
                             {"quantity_max", d.max},
                             {"is_stock_limited", d.stock > 0},
                             {"stock", d.stock},
                             {"item", d.item ? Json(d.item) : Json(nullptr)},
                             {"compensation", d.compensation}});
  }
  // Three amount bands; the coins prize and the gold odds grow with the band, the loss rate
  // falls with the colour (red, purple, gold).
  struct Band {
    int64_t lo, hi, coins, gold, lot;
  };
  // The ranges join without gap or overlap from 1 to kMaxBet, so a valid bet falls into exactly
  // one band. `coins` is a prize id (3, 4 or 5), while `gold` and `lot` are weights.
  const Band bands[] = {{1, 4, 3, 2, 1}, {5, 9, 4, 4, 2}, {10, kMaxBet, 5, 6, 3}};
  const int64_t nothing[] = {60, 45, 30};
  for (int token = 2; token <= 4; ++token) {
    for (const Band& b : bands) {
      // Weights are relative and need not add up to 100. Token 2 in the first band totals 128 with
      // 60 for nothing, a loss rate of about 47%; token 4 in the last band totals 104 with 30,
      // about 29%. Sixteen rows for each of nine pairs make 144 odds.
      const std::pair<int64_t, int64_t> table[] = {
          {1, 8}, {2, 8}, {b.coins, 12}, {6, 2}, {7, 2}, {8, b.lot}, {9, nothing[token - 2]}, {10, 10}, {11, 6},
          {12, b.gold}, {13, 2}, {14, 2}, {15, 3}, {16, 3}, {17, 3}, {18, 4}};
      for (const auto& [prize, weight] : table) {
        doc["odds"].push_back({{"game", kSeedGame}, {"token", token}, {"amount_min", b.lo}, {"amount_max", b.hi},
                               {"prize", prize}, {"weight", weight}});
      }
    }
  }
  std::string error;
  // ReplaceGames undoes only its own writes. Throwing lets the transaction around the seed roll
  // back the player changes made above as well.
  if (!ReplaceGames(db, doc, error)) throw DbError("seeding the games: " + error);

  // The stores: the avatar elements for sale, and the theme the seed gives nobody.
  db.ExecScript(
      "DELETE FROM products;"
      "INSERT INTO products(store, name, icon, image, cost, gender, type, item_id) "
      "SELECT 'avatarshop', name, icon, image, cost, gender, 3, id FROM avatar_elements WHERE can_buy = 1 ORDER BY id;");
  // Has to run after the DELETE above, which would otherwise remove this product. The theme on
  // sale is the one prize 14 grants, so it can be bought or won.
  auto theme = db.Prepare(
      "INSERT INTO products(store, name, icon, image, cost, gender, type, item_id) "
      "SELECT 'themeshop', name, icon, background, 300, NULL, 9, id FROM themes WHERE id = ?1");
  theme.Bind(1, newTheme).Run();
}

}  // namespace palmares::server
