// The games' endpoints: the prizes of a bet, a play, the answer to a lot, the stores and the
// boosters. Every write is one transaction taken with BEGIN IMMEDIATE: a conditional debit,
// the draw, the credits and the prize log commit together or not at all.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <string_view>

#include "server/src/api.h"
#include "server/src/games.h"
#include "server/src/json_writer.h"
#include "server/src/organisation_cache.h"
#include "server/src/records.h"
#include "server/src/themes.h"

namespace palmares::server {

namespace {

// The write transaction of one request: takes the write lock at once, rolls back unless committed.
class WriteTransaction {
 public:
  // The lock is taken before the first read, so stock, balances, ownership and status read inside
  // the transaction cannot be changed by another writer before the commit.
  explicit WriteTransaction(Database& db) : db_(db) { db_.ExecScript("BEGIN IMMEDIATE"); }
  // Any exception thrown between construction and Commit ends here with a rollback, which is why
  // the handlers can simply throw after a debit. A failing rollback is swallowed because an
  // exception leaving a destructor would terminate the process.
  ~WriteTransaction() {
    if (done_) return;
    try {
      db_.ExecScript("ROLLBACK");
    } catch (const DbError&) {
    }
  }
  void Commit() {
    db_.ExecScript("COMMIT");
    // Set only once COMMIT has succeeded. If COMMIT throws, the flag stays false and the
    // destructor still rolls back.
    done_ = true;
  }

 private:
  Database& db_;
  bool done_ = false;
};

// The bet colours' counters: the only columns a bet debits (never built from input).
const char* DebitSql(int token) {
  // The balance test sits in the WHERE clause, so testing and debiting are one step. With 5 tokens
  // and a bet of 8 no row changes, and the caller sees that through Changes().
  switch (token) {
    case 2: return "UPDATE players SET red_tokens = red_tokens - ?2 WHERE id = ?1 AND red_tokens >= ?2";
    case 3: return "UPDATE players SET purple_tokens = purple_tokens - ?2 WHERE id = ?1 AND purple_tokens >= ?2";
    case 4: return "UPDATE players SET gold_tokens = gold_tokens - ?2 WHERE id = ?1 AND gold_tokens >= ?2";
    // ReadBet lets through only tokens 2 to 4, so a bet that passed it does not reach this null.
    default: return nullptr;
  }
}

// The counter a prize type credits; null for the types that grant something else.
const char* CreditSql(int64_t type) {
  // Types 3, 4, 5, 9 and 10 have no counter and fall through to null, which sends Credit on to its
  // item branches.
  switch (type) {
    case 0: return "UPDATE players SET green_tokens = green_tokens + ?2 WHERE id = ?1";
    case 1: return "UPDATE players SET blue_tokens = blue_tokens + ?2 WHERE id = ?1";
    case 2: return "UPDATE players SET coins = coins + ?2 WHERE id = ?1";
    case 6: return "UPDATE players SET red_tokens = red_tokens + ?2 WHERE id = ?1";
    case 7: return "UPDATE players SET purple_tokens = purple_tokens + ?2 WHERE id = ?1";
    case 8: return "UPDATE players SET gold_tokens = gold_tokens + ?2 WHERE id = ?1";
    case 11: return "UPDATE players SET nb_boosters = nb_boosters + ?2 WHERE id = ?1";
    default: return nullptr;
  }
}
// Used for the coins given in place of an item already owned, apart from the coin prize of type 2.
constexpr const char* kAddCoins = "UPDATE players SET coins = coins + ?2 WHERE id = ?1";

// Values of prize_logs.status. A play that expects no answer is logged with 0, which is none of
// these.
constexpr int kPending = 1, kAccepted = 2, kRefused = 3;
constexpr int kCardsPerBooster = 3;

void RequireAgent(const Call& call) {
  if (call.meRole != 1) throw HttpError{403, "games are for agents only"};
}

// How many times `name` appears in the query string and the URL-encoded body, counted on the
// raw text: the HTTP library keeps one copy of pairs repeated with the same value.
size_t RawFieldCount(const Call& call, const std::string& name) {
  // Counts occurrences whatever their values, so "token=2&token=2" gives 2.
  size_t count = 0;
  auto scan = [&](std::string_view text) {
    while (!text.empty()) {
      const size_t amp = text.find('&');
      const std::string_view pair = text.substr(0, amp);
      // A pair without '=' is taken whole as its key, because substr accepts npos as a length. A
      // bare "token" therefore counts too.
      const std::string key(pair.substr(0, pair.find('=')));
      // The key is decoded before comparing, so "%74oken" counts as "token".
      if (httplib::detail::decode_url(key, true) == name) ++count;
      // The last pair must leave the loop here: npos + 1 wraps to 0, so remove_prefix would drop
      // nothing and the loop would never end.
      if (amp == std::string_view::npos) break;
      text.remove_prefix(amp + 1);
    }
  };
  const std::string& target = call.req.target;
  if (const size_t q = target.find('?'); q != std::string::npos) scan(std::string_view(target).substr(q + 1));
  // This is a prefix test, so a content type followed by parameters such as a charset still
  // matches.
  if (call.req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) scan(call.req.body);
  return count;
}

// The one value of a field: 400 when absent or given twice.
std::string SingleField(const Call& call, const char* name) {
  // Parsed parameters and raw text describe the same fields, so the larger count is taken; adding
  // them would make a single field look doubled. With "token=2&token=2" the library may keep one
  // copy while the raw text shows 2, and 2 wins. Uploaded form parts are held separately in files,
  // so those are added.
  const size_t count =
      std::max(call.req.params.count(name), RawFieldCount(call, name)) + call.req.files.count(name);
  if (count == 0) throw HttpError{400, std::string("missing field \"") + name + "\""};
  if (count > 1) throw HttpError{400, std::string("field \"") + name + "\" is given more than once"};
  return *call.Field(name);
}

// Plain decimal digits only (no sign, no blank), at most 18 of them.
int64_t DecimalField(const Call& call, const char* name) {
  const std::string text = SingleField(call, name);
  // Eighteen digits stay below the 64-bit limit of about 9.2e18, so the conversion at the end
  // cannot overflow. An empty text fails here as well.
  bool digits = !text.empty() && text.size() <= 18;
  for (char c : text) digits = digits && c >= '0' && c <= '9';
  if (!digits) throw HttpError{400, std::string("field \"") + name + "\" must be a decimal number"};
  return std::stoll(text);
}

// After ReadBet, the token lies between 2 and 4 and the amount between kMinBet and kMaxBet;
// DebitSql and TableOf are called on that footing.
struct Bet {
  std::string game;
  int token = 0;
  int64_t amount = 0;
};

// "game", "token", "token_count". A play needs an amount in [kMinBet, kMaxBet]; a prize list
// takes any amount and reads the band of the nearest playable one.
Bet ReadBet(const Call& call, bool play) {
  Bet bet;
  bet.game = SingleField(call, "game");
  const int64_t token = DecimalField(call, "token");
  bet.amount = DecimalField(call, "token_count");
  // The range is checked on the 64-bit value, before it is narrowed to int.
  if (token < 2 || token > 4) throw HttpError{400, "field \"token\" must be 2 (red), 3 (purple) or 4 (gold)"};
  bet.token = static_cast<int>(token);
  if (play && (bet.amount < kMinBet || bet.amount > kMaxBet)) {
    throw HttpError{400, "field \"token_count\" must lie between 1 and 10000"};
  }
  // Only a prize list is altered here, since a play outside the limits was refused above. A list
  // asked for 0 tokens reads the band of 1, and one asked for 25000 reads the band of 10000.
  bet.amount = std::clamp(bet.amount, kMinBet, kMaxBet);
  return bet;
}

// 400 for a game no table names.
void RequireKnownGame(Database& db, const Bet& bet) {
  // Called when a bet's table came back empty, to tell a game that does not exist from one that
  // has nothing for this bet.
  auto known = db.PrepareCached("SELECT 1 FROM game_odds WHERE game = ?1 LIMIT 1");
  known.Bind(1, bet.game);
  if (!known.Step()) throw HttpError{400, "unknown game"};
}

// One prize together with its weight in the bet's table. The weight comes from game_odds, so the
// same prize can weigh differently for another game, colour or amount.
struct PrizeRow {
  int64_t id = 0, type = 0, min = 0, max = 0, stock = 0, item = 0, compensation = 0, weight = 0;
  bool limited = false;
  std::string name, icon;
};

// The bet's table, prizes out of stock left out, in prize order.
std::vector<PrizeRow> TableOf(Database& db, const Bet& bet) {
  // Both ends of an amount band are included. A limited prize without stock is left out with its
  // weight, so the remaining prizes share the whole draw. PlayBet walks the weights in the order
  // returned here.
  auto s = db.PrepareCached(
      "SELECT p.id, p.type, p.quantity_min, p.quantity_max, p.stock, p.item_id, p.compensation, o.weight, "
      "p.is_stock_limited, p.name, p.icon FROM game_odds o JOIN prizes p ON p.id = o.prize_id "
      "WHERE o.game = ?1 AND o.token = ?2 AND ?3 BETWEEN o.amount_min AND o.amount_max "
      "AND (p.is_stock_limited = 0 OR p.stock > 0) ORDER BY p.id");
  s.Bind(1, bet.game).Bind(2, bet.token).Bind(3, bet.amount);
  std::vector<PrizeRow> rows;
  while (s.Step()) {
    PrizeRow r;
    r.id = s.Int(0);
    r.type = s.Int(1);
    r.min = s.Int(2);
    r.max = s.Int(3);
    r.stock = s.Int(4);
    // A prize that grants no item has a null item_id, held as 0 in the row.
    r.item = s.IsNull(5) ? 0 : s.Int(5);
    r.compensation = s.Int(6);
    r.weight = s.Int(7);
    r.limited = s.Int(8) != 0;
    r.name = s.Text(9);
    r.icon = s.Text(10);
    rows.push_back(std::move(r));
  }
  return rows;
}

std::string MediaBase(const Call& call) {
  // Handlers call this before they open a transaction, so a server without a public address fails
  // before anything is debited.
  if (!call.state || call.state->mediaBase.empty()) throw HttpError{500, "no public address"};
  return call.state->mediaBase;
}

// A media path as an address: kept when it starts with '/' or a scheme, else under the media base.
std::string MediaAddress(const std::string& base, const std::string& path) {
  // An empty path stays empty instead of turning into the bare media base. No separator is added
  // when joining, so the base has to end with its own.
  if (path.empty() || path.front() == '/' || path.find("://") != std::string::npos) return path;
  return base + path;
}

// Prizes are written straight as text: every play answers the bet's whole table.
void WritePrize(JsonWriter& w, const PrizeRow& p, const std::string& mediaBase) {
  // The id, weight, item and compensation stay out of the answer.
  w.BeginObject();
  w.Field("icon", MediaAddress(mediaBase, p.icon));
  w.Key("is_stock_limited").Raw(p.limited ? "true" : "false");
  w.Field("name", p.name).Field("quantity_max", p.max).Field("quantity_min", p.min).Field("stock", p.stock);
  w.Field("type", p.type).EndObject();
}

void WritePrizes(JsonWriter& w, const std::vector<PrizeRow>& rows, const std::string& mediaBase) {
  w.BeginArray();
  for (const PrizeRow& p : rows) WritePrize(w, p, mediaBase);
  w.EndArray();
}

GameRandom& RandomOf(const Call& call) {
  // The generator held by the server state is preferred. The fallback is built and seeded once, on
  // first need, and is then shared by later calls.
  if (call.state && call.state->gameRandom) return *call.state->gameRandom;
  static GameRandom fallback{std::random_device{}()};
  return fallback;
}

// The query must take the player as its first parameter and the item as its second; finding any
// row means the item is owned.
bool Owns(Database& db, const char* sql, int64_t player, int64_t item) {
  auto s = db.PrepareCached(sql);
  s.Bind(1, player).Bind(2, item);
  return s.Step();
}

// An avatar element as the client's Customization.
Json ElementJson(Database& db, int64_t id, bool unlocked) {
  // Whether the element is unlocked is passed in, because Credit reports the ownership from before
  // the grant, which the tables no longer show by then. A null gender is sent as -1.
  auto s = db.PrepareCached(
      "SELECT id, type, gender, name, icon, image, cost, can_buy, can_win FROM avatar_elements WHERE id = ?1");
  s.Bind(1, id);
  if (!s.Step()) return nullptr;
  return {{"can_buy", s.Int(7) != 0}, {"can_win", s.Int(8) != 0}, {"cost", s.Int(6)}, {"end_time", ""},
          {"gender", s.IsNull(2) ? -1 : s.Int(2)}, {"icon", s.Text(4)}, {"id", s.Int(0)}, {"image", s.Text(5)},
          {"name", s.Text(3)}, {"start_time", ""}, {"type", s.Int(1)}, {"unlocked", unlocked}};
}

Json PokeJson(Database& db, int64_t id, bool unlocked) {
  auto s = db.PrepareCached("SELECT id, name, trigger_name, image FROM pokes WHERE id = ?1");
  s.Bind(1, id);
  if (!s.Step()) return nullptr;
  return {{"id", s.Int(0)}, {"unlocked", unlocked}, {"name", s.Text(1)}, {"trigger", s.Text(2)}, {"image", s.Text(3)}};
}

// The player's record of one theme (granted by now), "unlocked" telling whether it was owned before.
Json ThemeJson(Database& db, int64_t player, int64_t theme, const std::string& mediaBase, bool unlocked) {
  // The theme must already be granted, as the search covers the player's own list. Ids are
  // compared as text, and a theme that is not found gives null.
  for (Json& t : ThemesOf(db, player, mediaBase)) {
    if (t.value("id", std::string()) == std::to_string(theme)) {
      t["unlocked"] = unlocked;
      return t;
    }
  }
  return nullptr;
}

// The credit of a drawn prize; fills the won lists and returns the coins given instead of an
// item already owned.
int64_t Credit(Call& call, const PrizeRow& prize, int64_t quantity, Json& out, const std::string& mediaBase) {
  Database& db = call.db;
  // Counter prizes end here: they add the quantity, leave the won lists empty and never give
  // compensation.
  if (const char* sql = CreditSql(prize.type)) {
    auto s = db.PrepareCached(sql);
    s.Bind(1, call.me).Bind(2, quantity).Run();
    return 0;
  }
  bool owned = false;
  if (prize.type == 3) {
    // Ownership is read before the insert, since it decides both the "unlocked" flag and whether
    // coins are due.
    owned = Owns(db, "SELECT 1 FROM player_elements WHERE player_id = ?1 AND element_id = ?2", call.me, prize.item);
    if (!owned) {
      auto s = db.PrepareCached("INSERT INTO player_elements(player_id, element_id) VALUES (?1, ?2)");
      s.Bind(1, call.me).Bind(2, prize.item).Run();
    }
    out["customizations_won"].push_back(ElementJson(db, prize.item, owned));
  } else if (prize.type == 9) {
    // GrantTheme checks and grants in one call; a false result is taken to mean that the player
    // had the theme already.
    owned = !GrantTheme(db, call.me, prize.item);
    out["themes_won"].push_back(ThemeJson(db, call.me, prize.item, mediaBase, owned));
  } else if (prize.type == 10) {
    owned = Owns(db, "SELECT 1 FROM player_pokes WHERE player_id = ?1 AND poke_id = ?2", call.me, prize.item);
    if (!owned) {
      auto s = db.PrepareCached("INSERT INTO player_pokes(player_id, poke_id) VALUES (?1, ?2)");
      s.Bind(1, call.me).Bind(2, prize.item).Run();
    }
    out["pokes_won"].push_back(PokeJson(db, prize.item, owned));
  } else {
    return 0;  // 4: a lot answered later; 5: nothing
  }
  // A new item gives no coins. An item already owned whose prize has a compensation of 50 adds 50
  // coins and returns 50, which PlayBet logs and reports.
  if (!owned || prize.compensation == 0) return 0;
  auto s = db.PrepareCached(kAddCoins);
  s.Bind(1, call.me).Bind(2, prize.compensation).Run();
  return prize.compensation;
}

// The pointer returned refers to the text inside call.args, so it is valid only while those
// arguments stay in place.
const char* StoreName(const Call& call) {
  const std::string& store = call.args.at(0);
  bool plain = !store.empty() && store.size() <= 40;
  // The cast is needed because isalnum is undefined for negative char values, which bytes above
  // 127 can be.
  for (char c : store) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
  if (!plain) throw HttpError{404, "unknown store"};
  return store.c_str();
}

// ProductJson and BuyProduct read these columns by position (cost is 4, type 6, item_id 7), so a
// change of order must be made in both.
constexpr const char* kProductColumns = "id, name, icon, image, cost, gender, type, item_id";

bool OwnsProduct(Database& db, int64_t player, int64_t type, int64_t item) {
  // Type 9 is a theme, and every other product type is treated as an avatar element. BuyProduct
  // makes the same split when it grants the item.
  return type == 9 ? Owns(db, "SELECT 1 FROM player_themes WHERE player_id = ?1 AND theme_id = ?2", player, item)
                   : Owns(db, "SELECT 1 FROM player_elements WHERE player_id = ?1 AND element_id = ?2", player, item);
}

// The statement must stand on a row selected with kProductColumns. Ownership is queried at the
// time of the call, so the answer after a purchase already shows the item as unlocked.
Json ProductJson(Database& db, const Statement& s, int64_t player, const std::string& mediaBase) {
  return {{"id", s.Int(0)},
          {"unlocked", OwnsProduct(db, player, s.Int(6), s.Int(7))},
          {"name", s.Text(1)},
          {"icon", MediaAddress(mediaBase, s.Text(2))},
          {"image", MediaAddress(mediaBase, s.Text(3))},
          {"cost", s.Int(4)},
          {"gender", OptJson(s.OptInt(5))},
          {"type", s.Int(6)}};
}

}  // namespace

namespace api {

void ListPrizesByBet(Call& call) {
  RequireAgent(call);
  const Bet bet = ReadBet(call, false);
  const std::vector<PrizeRow> table = TableOf(call.db, bet);
  // A known game with nothing for this bet answers an empty list; only an unknown game is an
  // error.
  if (table.empty()) RequireKnownGame(call.db, bet);
  JsonWriter w;
  WritePrizes(w, table, MediaBase(call));
  call.SendText(200, std::move(w.Text()));
}

// Reads the table, debits the bet, draws, takes the stock, credits and logs, all before the single
// commit. A throw at any of these steps gives the tokens back through the rollback.
void PlayBet(Call& call) {
  RequireAgent(call);
  const Bet bet = ReadBet(call, true);
  const std::string mediaBase = MediaBase(call);
  WriteTransaction tx(call.db);
  // The table is read under the write lock: the stock it shows is the stock the draw takes.
  const std::vector<PrizeRow> table = TableOf(call.db, bet);
  if (table.empty()) {
    // Throws 400 for an unknown game; when it returns, the game exists and the 409 below applies.
    RequireKnownGame(call.db, bet);
    throw HttpError{409, "Aucune récompense n'est disponible pour cette mise."};
  }
  {
    auto debit = call.db.PrepareCached(DebitSql(bet.token));
    debit.Bind(1, call.me).Bind(2, bet.amount).Run();
  }
  // No changed row means the balance was below the bet. Changes() describes the latest write, so
  // it must be read before another statement writes.
  if (call.db.Changes() == 0) throw HttpError{409, "Vous n'avez pas assez de jetons pour cette mise."};
  int64_t total = 0;
  for (const PrizeRow& p : table) total += p.weight;
  GameRandom& random = RandomOf(call);
  int64_t roll = random.Between(0, total - 1);
  // Each weight is a slice of the roll. With weights 5, 3 and 2 the total is 10: a roll of 6
  // passes the first prize, leaves 1, and stops at the second because 1 is below 3. The roll stays
  // below the total, so the index cannot run past the table.
  size_t index = 0;
  while (roll >= table[index].weight) roll -= table[index++].weight;
  const PrizeRow& prize = table[index];
  // Type 5 wins nothing, so its quantity is 0 whatever its range says.
  const int64_t quantity = prize.type == 5 ? 0 : random.Between(prize.min, prize.max);
  // A play takes one unit of stock, whatever the quantity won.
  if (prize.limited) {
    auto stock = call.db.PrepareCached("UPDATE prizes SET stock = stock - 1 WHERE id = ?1 AND stock >= 1");
    stock.Bind(1, prize.id).Run();
    if (call.db.Changes() == 0) throw HttpError{409, "Cette récompense n'est plus en stock."};
  }
  // The three lists exist from the start, so the answer carries an empty list for each kind that
  // was not won.
  Json out = {{"customizations_won", Json::array()}, {"themes_won", Json::array()}, {"pokes_won", Json::array()}};
  const int64_t compensation = Credit(call, prize, quantity, out, mediaBase);
  // The won prize is shown with its stock after the draw, while the possible prizes keep the table
  // as it was read. With 5 in stock, the prize shows 4 and the list still shows 5.
  PrizeRow shown = prize;
  if (prize.limited) --shown.stock;
  // The prize's name and type are copied into the log, so an entry keeps its meaning if the prize
  // is edited later.
  auto log = call.db.PrepareCached(
      "INSERT INTO prize_logs(player_id, game, token, token_count, prize_id, prize_name, prize_type, quantity, "
      "compensation, status, created) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  log.Bind(1, call.me).Bind(2, bet.game).Bind(3, bet.token).Bind(4, bet.amount).Bind(5, prize.id);
  log.Bind(6, prize.name).Bind(7, prize.type).Bind(8, quantity).Bind(9, compensation);
  // Only type 4 waits for the player's decision. The 0 stored for the others makes AnswerPrize
  // refuse them.
  log.Bind(10, prize.type == 4 ? kPending : 0).Bind(11, NowIso()).Run();
  // This id goes out as "prize_log", the field AnswerPrize expects back.
  const int64_t logId = call.db.LastInsertId();
  tx.Commit();
  JsonWriter w;
  w.BeginObject().Key("prize");
  WritePrize(w, shown, mediaBase);
  w.Field("quantity_won", quantity).Field("prize_log", logId).Key("possible_prizes");
  WritePrizes(w, table, mediaBase);
  for (const char* list : {"customizations_won", "themes_won", "pokes_won"}) {
    // By default dump throws on text that is not valid UTF-8. Replacing the bad bytes keeps the
    // answer from failing after the play has been committed.
    w.Key(list).Raw(out[list].dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  w.Field("d_coins_compensation", compensation).EndObject();
  call.SendText(200, std::move(w.Text()));
}

// Serves both answers to a pending lot. It only changes the status in the log; no counter or item
// is credited here.
void AnswerPrize(Call& call, bool accept) {
  RequireAgent(call);
  const int64_t id = DecimalField(call, "prize_log");
  WriteTransaction tx(call.db);
  auto s = call.db.PrepareCached("SELECT player_id, status FROM prize_logs WHERE id = ?1");
  s.Bind(1, id);
  if (!s.Step()) throw HttpError{404, "unknown prize log"};
  if (s.Int(0) != call.me) throw HttpError{403, "this prize log is another player's"};
  const int64_t status = s.Int(1);
  // Two refusals are kept apart: a lot already answered, and a log entry that never awaited an
  // answer.
  if (status == kAccepted || status == kRefused) throw HttpError{409, "Cette récompense a déjà reçu une réponse."};
  if (status != kPending) throw HttpError{409, "Cette récompense n'attend aucune réponse."};
  auto update = call.db.PrepareCached("UPDATE prize_logs SET status = ?2 WHERE id = ?1 AND status = ?3");
  // Repeating the pending status in the condition ensures that an answered entry is never
  // overwritten.
  update.Bind(1, id).Bind(2, accept ? kAccepted : kRefused).Bind(3, kPending).Run();
  tx.Commit();
  std::fprintf(stderr, "palmares-server: prize log %lld %s\n", static_cast<long long>(id),
               accept ? "accepted" : "refused");
  call.Ok({{"prize_log", id}, {"status", accept ? "accepted" : "refused"}});
}

void StoreProducts(Call& call) {
  CheckQueryKeys(call, {"gender", "page"});
  const char* store = StoreName(call);
  const std::string mediaBase = MediaBase(call);
  // "gender" 0 or 1 keeps that gender's products and those for both; any other text (the
  // client sends the store's name there) keeps them all.
  int64_t gender = -1;
  if (call.req.has_param("gender")) {
    const std::string g = call.req.get_param_value("gender");
    if (g == "0" || g == "1") gender = g[0] - '0';
  }
  const char* where = " FROM products WHERE store = ?1 AND (?2 < 0 OR gender IS NULL OR gender = ?2)";
  auto count = call.db.Prepare(std::string("SELECT COUNT(*)") + where);
  count.Bind(1, store).Bind(2, gender);
  count.Step();
  // The store is looked up without the gender filter, so a real store with no matching product
  // answers an empty page and only a store without products gives 404.
  auto known = call.db.PrepareCached("SELECT 1 FROM products WHERE store = ?1 LIMIT 1");
  known.Bind(1, store);
  if (!known.Step()) throw HttpError{404, "unknown store"};
  const int page = PageNumber(call);
  auto s = call.db.Prepare(std::string("SELECT ") + kProductColumns + where + " ORDER BY id LIMIT ?3 OFFSET ?4");
  s.Bind(1, store).Bind(2, gender).Bind(3, kPageSize).Bind(4, static_cast<int64_t>(page - 1) * kPageSize);
  Json results = Json::array();
  while (s.Step()) results.push_back(ProductJson(call.db, s, call.me, mediaBase));
  call.Ok(PageEnvelope(call, count.Int(0), page, kPageSize, std::move(results)));
}

void BuyProduct(Call& call) {
  const char* store = StoreName(call);
  const int64_t id = call.IdArg(1);
  const std::string mediaBase = MediaBase(call);
  WriteTransaction tx(call.db);
  // Store and id must both match, so a product cannot be bought through another store's address.
  // Its cost is read from the table, not from the request.
  auto s = call.db.Prepare(std::string("SELECT ") + kProductColumns + " FROM products WHERE store = ?1 AND id = ?2");
  s.Bind(1, store).Bind(2, id);
  if (!s.Step()) throw HttpError{404, "unknown product"};
  const int64_t cost = s.Int(4), type = s.Int(6), item = s.Int(7);
  // Checked under the write lock and before the debit, so two simultaneous purchases cannot both
  // pay for the same item.
  if (OwnsProduct(call.db, call.me, type, item)) throw HttpError{409, "Vous possédez déjà cet article."};
  auto debit = call.db.PrepareCached("UPDATE players SET coins = coins - ?2 WHERE id = ?1 AND coins >= ?2");
  debit.Bind(1, call.me).Bind(2, cost).Run();
  // A balance equal to the cost is enough and leaves 0 coins.
  if (call.db.Changes() == 0) throw HttpError{409, "Vous n'avez pas assez de pièces pour cet achat."};
  if (type == 9) {
    GrantTheme(call.db, call.me, item);
  } else {
    auto grant = call.db.PrepareCached("INSERT INTO player_elements(player_id, element_id) VALUES (?1, ?2)");
    grant.Bind(1, call.me).Bind(2, item).Run();
  }
  // Built after the grant, so "unlocked" is read as true, and while the statement still stands on
  // the product's row.
  Json product = ProductJson(call.db, s, call.me, mediaBase);
  tx.Commit();
  call.Ok(product);
}

// The booster is debited first; if no other enabled player exists, the throw below rolls that
// debit back.
void OpenBooster(Call& call) {
  WriteTransaction tx(call.db);
  auto debit = call.db.PrepareCached("UPDATE players SET nb_boosters = nb_boosters - 1 WHERE id = ?1 AND nb_boosters >= 1");
  debit.Bind(1, call.me).Run();
  if (call.db.Changes() == 0) throw HttpError{409, "Vous n'avez aucun booster à ouvrir."};
  auto others = call.db.PrepareCached("SELECT COUNT(*) FROM players WHERE id <> ?1 AND enabled = 1");
  others.Bind(1, call.me);
  others.Step();
  // The count and the picks run in the same transaction, so an offset between 0 and count - 1
  // still points at a player.
  const int64_t count = others.Int(0);
  if (count == 0) throw HttpError{409, "Aucune carte n'est disponible."};
  GameRandom& random = RandomOf(call);
  std::vector<int64_t> drawn;
  // Cards are drawn independently, so one booster can hold the same card more than once. With a
  // single other player, all three cards are that player.
  for (int k = 0; k < kCardsPerBooster; ++k) {
    auto pick = call.db.PrepareCached(
        "SELECT id FROM players WHERE id <> ?1 AND enabled = 1 ORDER BY id LIMIT 1 OFFSET ?2");
    pick.Bind(1, call.me).Bind(2, random.Between(0, count - 1));
    if (!pick.Step()) continue;
    const int64_t card = pick.Int(0);
    // The first copy creates the row with a count of 1, and further copies raise it. This needs a
    // unique key on the pair of player ids.
    auto add = call.db.PrepareCached(
        "INSERT INTO player_cards(player_id, card_player_id, count) VALUES (?1, ?2, 1) "
        "ON CONFLICT(player_id, card_player_id) DO UPDATE SET count = count + 1");
    add.Bind(1, call.me).Bind(2, card).Run();
    drawn.push_back(card);
  }
  Json cards = Json::array();
  for (int64_t card : drawn) {
    // Counts are read after all the draws. A card held once before and drawn twice appears twice
    // in the answer, each time with a count of 3.
    auto held = call.db.PrepareCached("SELECT count FROM player_cards WHERE player_id = ?1 AND card_player_id = ?2");
    held.Bind(1, call.me).Bind(2, card);
    held.Step();
    // Another player's public fields: no e-mail, no birthday.
    Json player = PlayerDetailsById(call.db, card);
    player.erase("birthday");
    // The type is tested first because erasing a key from a JSON value that is not an object
    // throws.
    if (player.contains("user") && player["user"].is_object()) player["user"].erase("email");
    cards.push_back({{"owned_player", std::move(player)}, {"count", held.Int(0)}});
  }
  tx.Commit();
  call.Ok(cards);
}

}  // namespace api
}  // namespace palmares::server
