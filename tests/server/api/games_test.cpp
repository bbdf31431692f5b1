// The games' endpoints over real HTTP: prize lists, plays (debit, draw, credit and prize log in
// one transaction), answers to a lot, stores and boosters; the odds against their table, the
// same seed giving the same outcomes, concurrent requests on one player, and the status tables.
#include <httplib.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "server/src/crypto.h"
#include "server/src/games.h"
#include "tests/server/api/server_fixture.h"

namespace palmares::server::testing {
namespace {

// Plays the games through HTTP and compares the answers with the counters and prize_logs rows read
// straight from the database. Tests give a player the tokens they need with SetCounters, and often
// bet on a game from AddCertainGames, whose single prize makes the outcome known. Hammer repeats a
// request over several Connections at once to show that debits, stock and answers to a lot hold
// under concurrency. The odds tests start servers with a chosen seed or odds file, since a draw
// depends on those that came before it.
const char* const kPrizes = "api/games/prizes/";
const char* const kPlay = "api/games/play/";
const char* const kAccept = "api/games/prizes/accept/";
const char* const kReject = "api/games/prizes/reject/";
const char* const kBooster = "api/boosters/open/";

// Extra games for the tests, over the seeded prizes: "only_<id>" always draws prize <id>, in
// every colour and band.
void AddCertainGames(Database& db) {
  // Joining the prizes with the colours 2, 3 and 4 gives three rows per prize, with a band of 1 to
  // 10000 that covers any bet a play accepts. A prize added after this call gets no such game.
  db.ExecScript(
      "INSERT INTO game_odds(game, token, amount_min, amount_max, prize_id, weight) "
      "SELECT 'only_' || p.id, t.value, 1, 10000, p.id, 1 FROM prizes p, "
      "(SELECT 2 AS value UNION SELECT 3 UNION SELECT 4) t");
}

// A session for any account (the fixture's agents but AGENT01 have no password).
std::string TokenFor(Database& db, const std::string& username) {
  // Makes each key different, so repeated calls for one player open separate sessions, even from
  // several threads.
  static std::atomic<int> next{0};
  const std::string key = "games-test-" + username + "-" + std::to_string(next++);
  // The table holds the hash of the key, while the client sends the key itself. For an unknown
  // username the SELECT yields no row, so nothing is inserted and the returned key opens no
  // session.
  auto s = db.Prepare(
      "INSERT INTO tokens(token_hash, player_id, created) SELECT ?1, id, '2026-01-01' FROM players WHERE username = ?2");
  s.Bind(1, Sha256Hex(key)).Bind(2, username).Run();
  return key;
}

// The fields follow the column order of CountersOf. The defaulted comparison covers all seven, so
// comparing whole values also reveals a counter that should not have moved.
struct Counters {
  int64_t coins, green, blue, red, purple, gold, boosters;
  bool operator==(const Counters&) const = default;
};

Counters CountersOf(Database& db, const std::string& username) {
  auto s = db.Prepare(
      "SELECT coins, green_tokens, blue_tokens, red_tokens, purple_tokens, gold_tokens, nb_boosters FROM players "
      "WHERE username = ?1");
  s.Bind(1, username);
  EXPECT_TRUE(s.Step()) << username;
  // Filled by position: a column added or moved in the SELECT must change in the struct too.
  return {s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5), s.Int(6)};
}

void SetCounters(Database& db, const std::string& username, const std::string& assignments) {
  // The assignments are pasted into the SQL, for example "red_tokens = 40, coins = 0", so they
  // must be literals written in the tests. Columns not named keep what earlier tests left in them.
  auto s = db.Prepare("UPDATE players SET " + assignments + " WHERE username = ?1");
  s.Bind(1, username).Run();
}

int64_t Scalar(Database& db, const std::string& sql) {
  auto s = db.Prepare(sql);
  // -1 marks a query without a row, a value that no count can give.
  return s.Step() ? s.Int(0) : -1;
}

// The token is a colour code: 2 spends red tokens, 3 purple and 4 gold.
httplib::Params Bet(const std::string& game, int token, int64_t amount) {
  return {{"game", game}, {"token", std::to_string(token)}, {"token_count", std::to_string(amount)}};
}

// The fields of Bet as a query string. Nothing is escaped, so the game name must need no escaping.
std::string Query(const std::string& game, int token, int64_t amount) {
  return "?game=" + game + "&token=" + std::to_string(token) + "&token_count=" + std::to_string(amount);
}

// One keep-alive connection per thread for the many-request tests.
class Connection {
 public:
  Connection(int port, const std::string& token) : client_("127.0.0.1", port), headers_{{"Authorization", "Token " + token}} {
    // Reusing the connection spares the 20,000-play rounds a new TCP connection for each request.
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);  // else the form's second write waits for a delayed ACK
    client_.set_read_timeout(30);
  }
  Answer Post(const std::string& path, const httplib::Params& form) {
    auto r = client_.Post(("/" + path).c_str(), headers_, form);
    Answer a;
    // Without a response the Answer goes back as constructed, so Hammer counts it under that
    // status and the expected totals of 200 and 409 fall short.
    if (!r) return a;
    a.status = r->status;
    a.body = Json::parse(r->body, nullptr, false);
    return a;
  }

 private:
  httplib::Client client_;
  httplib::Headers headers_;
};

// One server and database serve the whole suite, so counters, owned items and logs carry over from
// test to test. Hence tests set the counters they rely on, and several keep to an agent of their
// own.
class GamesTest : public ServerTest {
 public:
  static void SetUpTestSuite() {
    // Must come first: the certain games are built from the seeded prizes and need the server's
    // database.
    ServerTest::SetUpTestSuite();
    AddCertainGames(Srv().Db());
  }
  static Database& Db() { return Srv().Db(); }
};

// Compared as a whole set, so an extra field in a prize fails as well as a missing one.
const std::set<std::string> kPrizeKeys = {"icon", "is_stock_limited", "name", "quantity_max", "quantity_min", "stock",
                                          "type"};

TEST_F(GamesTest, PrizeListsGiveEachBandItsTableWithPictures) {
  const std::string token = Login("AGENT01");
  // Gathered over all colours and amounts, since a single list need not show every type, an empty
  // icon or a .dds picture.
  std::set<int64_t> types;
  bool noIcon = false, dds = false;
  for (int colour = 2; colour <= 4; ++colour) {
    for (int64_t amount : {1, 5, 10, 10000}) {
      SCOPED_TRACE(std::to_string(colour) + " x " + std::to_string(amount));
      Answer a = Get(kPrizes + Query(kSeedGame, colour, amount), token);
      ASSERT_EQ(a.status, 200) << a.body.dump();
      ASSERT_TRUE(a.body.is_array());
      ASSERT_FALSE(a.body.empty());
      std::set<std::string> icons;
      for (const Json& p : a.body) {
        std::set<std::string> keys;
        for (auto& [k, v] : p.items()) keys.insert(k);
        EXPECT_EQ(keys, kPrizeKeys);
        types.insert(p["type"].get<int64_t>());
        const std::string icon = p["icon"];
        if (icon.empty()) noIcon = true;
        // The length check comes first, so the start of substr cannot wrap below zero on a short
        // name.
        if (icon.size() > 4 && icon.substr(icon.size() - 4) == ".dds") dds = true;
        if (!icon.empty()) icons.insert(icon);
        EXPECT_LE(p["quantity_min"].get<int64_t>(), p["quantity_max"].get<int64_t>());
      }
      // A set of distinct pictures without the empty name: three prizes sharing one icon would not
      // do.
      EXPECT_GE(icons.size(), 3u);
    }
  }
  EXPECT_EQ(types.size(), 12u) << "every type code 0-11";
  EXPECT_TRUE(noIcon);
  EXPECT_TRUE(dds);
  // What the client may send outside a play: an amount of 0, or more than the counters.
  EXPECT_EQ(Get(kPrizes + Query(kSeedGame, 4, 0), token).status, 200);
  EXPECT_EQ(Get(kPrizes + Query(kSeedGame, 4, 99999), token).status, 200);
  // The bands differ: the coins prize grows with the amount.
  auto names = [&](int64_t amount) {
    std::set<std::string> out;
    for (const Json& p : Get(kPrizes + Query(kSeedGame, 2, amount), token).body) out.insert(p["name"].get<std::string>());
    return out;
  };
  // Amounts 1 and 10 fall into different bands, so their lists must not carry the same names.
  EXPECT_NE(names(1), names(10));
}

#ifdef PALMARES_DEMO_MEDIA_DIR
TEST_F(GamesTest, EveryPrizePictureIsServedFromTheMediaFolder) {
  Options options;
  // The media folder is an option given at start, so this test needs its own server.
  options.mediaDir = PALMARES_DEMO_MEDIA_DIR;
  auto server = StartFixtureServer(options);
  ASSERT_TRUE(server);
  std::string token;
  {
    // Logs in by hand, because Login talks to the suite's server and a session from there is
    // unknown here.
    httplib::Client client("127.0.0.1", server->Port());
    auto login = client.Post("/api/authenticate/", httplib::Params{{"username", "AGENT01"}, {"password", "palmares"}});
    ASSERT_TRUE(login && login->status == 200);
    token = Json::parse(login->body)["token"];
  }
  httplib::Client client("127.0.0.1", server->Port());
  std::set<std::string> icons;
  for (int colour = 2; colour <= 4; ++colour) {
    auto r = client.Get(("/" + std::string(kPrizes) + Query(kSeedGame, colour, 10)).c_str(),
                        httplib::Headers{{"Authorization", "Token " + token}});
    ASSERT_TRUE(r && r->status == 200);
    for (const Json& p : Json::parse(r->body)) icons.insert(p["icon"].get<std::string>());
  }
  // Prizes without a picture give an empty name, which has nothing to fetch.
  icons.erase("");
  ASSERT_GE(icons.size(), 10u);
  for (const std::string& icon : icons) {
    // Icons come as absolute addresses. The inner find locates "://", the outer one the next slash
    // after it, and what remains is the path that client.Get expects.
    auto r = client.Get(icon.substr(icon.find('/', icon.find("://") + 3)).c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << icon;
    // A 200 with next to no content would not be a picture.
    EXPECT_GT(r->body.size(), 100u) << icon;
  }
}
#endif

// Each certain outcome: what it credits, what the answer lists, what the log keeps.
TEST_F(GamesTest, APlayDebitsCreditsAndLogsItsOutcome) {
  const std::string token = Login("AGENT01");
  struct Case {
    int64_t prize;
    const char* list;       // the won list that holds one entry, or ""
    bool owned;             // that entry's "unlocked"
    int64_t compensation;   // coins instead of an owned item
    // A pointer to member lets a row of the table name the counter to raise. Null stands for
    // prizes that credit no counter: items, the lot and the loss.
    int64_t Counters::*counter;  // what the quantity credits, or null
  };
  // The order of rows matters for prize 7: its first win gives a new item, and the same prize in
  // the last row finds it owned and pays 100 coins.
  const Case cases[] = {
      {12, "", false, 0, &Counters::gold},      {1, "", false, 0, &Counters::green},
      {2, "", false, 0, &Counters::blue},       {3, "", false, 0, &Counters::coins},
      {10, "", false, 0, &Counters::red},       {11, "", false, 0, &Counters::purple},
      {17, "", false, 0, &Counters::boosters},  {9, "", false, 0, nullptr},
      {8, "", false, 0, nullptr},
      {6, "customizations_won", true, 100, nullptr},  {7, "customizations_won", false, 0, nullptr},
      {13, "themes_won", true, 150, nullptr},   {14, "themes_won", false, 0, nullptr},
      {15, "pokes_won", true, 30, nullptr},     {16, "pokes_won", false, 0, nullptr},
      {7, "customizations_won", true, 100, nullptr},  // won a second time: owned now
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("prize " + std::to_string(c.prize));
    // Refilled before every play, since each one costs 2 purple tokens; it comes before the
    // snapshot, so the refill does not show up as a difference.
    SetCounters(Db(), "AGENT01", "purple_tokens = 50");
    const Counters before = CountersOf(Db(), "AGENT01");
    Answer a = Post(kPlay, token, Bet("only_" + std::to_string(c.prize), 3, 2));
    ASSERT_EQ(a.status, 200) << a.body.dump();
    for (const char* key : {"prize", "quantity_won", "prize_log", "possible_prizes", "customizations_won", "themes_won",
                            "pokes_won", "d_coins_compensation"}) {
      EXPECT_TRUE(a.body.contains(key)) << key;
    }
    const int64_t q = a.body["quantity_won"];
    const Json& prize = a.body["prize"];
    EXPECT_GE(q, prize["quantity_min"].get<int64_t>());
    EXPECT_LE(q, prize["quantity_max"].get<int64_t>());
    EXPECT_EQ(a.body["d_coins_compensation"], c.compensation);
    for (const char* list : {"customizations_won", "themes_won", "pokes_won"}) {
      // At most one of the three lists may hold an entry; an empty name in the table matches none
      // of them, so all three must be empty.
      const bool expected = std::string(c.list) == list;
      ASSERT_EQ(a.body[list].size(), expected ? 1u : 0u) << list;
      if (expected) {
        EXPECT_EQ(a.body[list][0]["unlocked"], c.owned) << list;
      }
    }
    // Starts from the snapshot and applies debit, credit and compensation in turn. For prize 11
    // purple moves both ways, 50 - 2 + q; for prize 6 the coins rise by 100.
    Counters expected = before;
    expected.purple -= 2;
    if (c.counter) expected.*(c.counter) += q;
    expected.coins += c.compensation;
    EXPECT_EQ(CountersOf(Db(), "AGENT01"), expected);
    auto log = Db().Prepare("SELECT prize_id, quantity, compensation, status, token, token_count FROM prize_logs WHERE id = ?1");
    // The log must repeat what the answer said, together with the bet: colour 3 and amount 2.
    log.Bind(1, a.body["prize_log"].get<int64_t>());
    ASSERT_TRUE(log.Step());
    EXPECT_EQ(log.Int(0), c.prize);
    EXPECT_EQ(log.Int(1), q);
    EXPECT_EQ(log.Int(2), c.compensation);
    EXPECT_EQ(log.Int(3), c.prize == 8 ? 1 : 0) << "only a lot waits for an answer";
    EXPECT_EQ(log.Int(4), 3);
    EXPECT_EQ(log.Int(5), 2);
  }
  // The theme and poke won are the player's now.
  const Answer themes = Get("api/themes/", token);
  // Theme "4" is the one prize 14 gives, and it now stands last in the player's list.
  EXPECT_EQ(themes.body.back()["id"], "4");
}

TEST_F(GamesTest, AnUnaffordableBetIs409AndDebitsNothing) {
  const std::string token = Login("AGENT01");
  // A bet of 4 gold against a holding of 3 misses by a single token, the nearest case that must be
  // refused.
  SetCounters(Db(), "AGENT01", "gold_tokens = 3");
  const Counters before = CountersOf(Db(), "AGENT01");
  const int64_t logs = Scalar(Db(), "SELECT COUNT(*) FROM prize_logs");
  Answer a = Post(kPlay, token, Bet(kSeedGame, 4, 4));
  EXPECT_EQ(a.status, 409);
  EXPECT_EQ(a.body["detail"], "Vous n'avez pas assez de jetons pour cette mise.");
  // All seven counters and the number of logs are unchanged, so a refused play leaves neither a
  // partial debit nor a log behind.
  EXPECT_EQ(CountersOf(Db(), "AGENT01"), before);
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM prize_logs"), logs);
  // Betting the whole holding, 3 of 3, is allowed, so the limit is inclusive.
  EXPECT_EQ(Post(kPlay, token, Bet(kSeedGame, 4, 3)).status, 200);
}

TEST_F(GamesTest, BadRequestsAre400WithAMessage) {
  const std::string token = Login("AGENT01");
  // Plenty of red tokens, so a refusal comes from the form and cannot be the 409 of an empty
  // purse.
  SetCounters(Db(), "AGENT01", "red_tokens = 100");
  struct Case {
    const char* path;
    httplib::Params fields;
  };
  const std::string g = kSeedGame;
  // The plays cover fields missing or sent twice, numbers not written as plain digits, colours
  // outside 2 to 4, amounts outside 1 to 10000 and names that are no game. The last four rows do
  // the same for prize_log.
  const Case cases[] = {
      {kPlay, {{"token", "2"}, {"token_count", "1"}}},
      {kPlay, {{"game", g}, {"token_count", "1"}}},
      {kPlay, {{"game", g}, {"token", "2"}}},
      {kPlay, {{"game", g}, {"token", "2"}, {"token", "2"}, {"token_count", "1"}}},
      {kPlay, {{"game", g}, {"game", g}, {"token", "2"}, {"token_count", "1"}}},
      {kPlay, {{"game", g}, {"token", "2"}, {"token_count", "1"}, {"token_count", "1"}}},
      {kPlay, {{"game", g}, {"token", "2.0"}, {"token_count", "1"}}},
      {kPlay, {{"game", g}, {"token", "+2"}, {"token_count", "1"}}},
      {kPlay, {{"game", g}, {"token", " 2"}, {"token_count", "1"}}},
      {kPlay, {{"game", g}, {"token", "0x2"}, {"token_count", "1"}}},
      {kPlay, {{"game", g}, {"token", "Red"}, {"token_count", "1"}}},
      {kPlay, {{"game", g}, {"token", "1"}, {"token_count", "1"}}},
      {kPlay, {{"game", g}, {"token", "5"}, {"token_count", "1"}}},
      {kPlay, {{"game", g}, {"token", "2"}, {"token_count", "0"}}},
      {kPlay, {{"game", g}, {"token", "2"}, {"token_count", "-1"}}},
      {kPlay, {{"game", g}, {"token", "2"}, {"token_count", "10001"}}},
      {kPlay, {{"game", g}, {"token", "2"}, {"token_count", "99999999999999999999999"}}},
      {kPlay, {{"game", g}, {"token", "2"}, {"token_count", ""}}},
      {kPlay, {{"game", "[GameName]"}, {"token", "2"}, {"token_count", "1"}}},
      {kPlay, {{"game", ""}, {"token", "2"}, {"token_count", "1"}}},
      {kAccept, {}},
      {kAccept, {{"prize_log", "abc"}}},
      {kReject, {{"prize_log", "-3"}}},
      {kReject, {{"prize_log", "1"}, {"prize_log", "2"}}},
  };
  const Counters before = CountersOf(Db(), "AGENT01");
  for (const Case& c : cases) {
    // Serves the failure trace and also the search for amounts below, so each pair ends with "&".
    std::string fields;
    for (const auto& [k, v] : c.fields) fields += k + "=" + v + "&";
    SCOPED_TRACE(std::string(c.path) + " " + fields);
    Answer post = Post(c.path, token, c.fields);
    EXPECT_EQ(post.status, 400) << post.body.dump();
    EXPECT_TRUE(post.body.is_object() && post.body["detail"].is_string() && !post.body["detail"].get<std::string>().empty());
    if (std::string(c.path) != kPlay) continue;
    // The prize list reads the same fields, but takes any amount the client may hold.
    std::string query = "?";
    // Encoding keeps the odd values as they are: a bare "+2" in a query could be read as a space
    // and a 2.
    for (const auto& [k, v] : c.fields) query += k + "=" + PercentEncodeForTest(v) + "&";
    // The closing "&" pins the end of the number, so the longer amounts in the table do not match.
    const bool amountOnly = fields.find("token_count=0&") != std::string::npos ||
                            fields.find("token_count=10001&") != std::string::npos;
    // 0 and 10001 are fine for a list, while -1, an empty amount and one too long for an integer
    // are refused there too.
    EXPECT_EQ(Get(kPrizes + query, token).status, amountOnly ? 200 : 400);
  }
  EXPECT_EQ(CountersOf(Db(), "AGENT01"), before) << "nothing debited";
}

TEST_F(GamesTest, StatusTableOfSessionsRolesAndPrizeLogs) {
  // A second kind of account is needed because plays and answers to lots are for agents, while
  // stores and boosters are open to a team leader as well.
  const std::string agent = Login("AGENT01"), leader = Login("EQUIPE01");
  const std::string other = TokenFor(Db(), "AGENT02");
  SetCounters(Db(), "AGENT01", "red_tokens = 100");
  SetCounters(Db(), "AGENT02", "red_tokens = 100");
  // The leader could pay for a play, so the 403 is about the role. The single booster lets the
  // first opening succeed and the last row of the table fail.
  SetCounters(Db(), "EQUIPE01", "red_tokens = 100, nb_boosters = 1, coins = 1000");
  // Prize 8 is the lot, which leaves a log waiting for an answer; only_3 pays coins at once, so
  // its log waits for nothing.
  const std::string lotGame = "only_8";
  Answer mine = Post(kPlay, agent, Bet(lotGame, 2, 1));
  Answer theirs = Post(kPlay, other, Bet(lotGame, 2, 1));
  Answer granted = Post(kPlay, agent, Bet("only_3", 2, 1));
  ASSERT_EQ(mine.status, 200);
  ASSERT_EQ(theirs.status, 200);
  ASSERT_EQ(granted.status, 200);
  const std::string mineLog = std::to_string(mine.body["prize_log"].get<int64_t>());
  const std::string theirLog = std::to_string(theirs.body["prize_log"].get<int64_t>());
  const std::string grantedLog = std::to_string(granted.body["prize_log"].get<int64_t>());
  // An id well beyond the last log serves as the unknown one.
  const int64_t lastLog = Scalar(Db(), "SELECT MAX(id) FROM prize_logs");
  struct Case {
    const char* what;
    // Deferred as a lambda, because the rows run in table order and build on each other: the
    // refusal of the first lot is what makes the second refusal and the late acceptance a 409.
    std::function<Answer()> request;
    int status;
  };
  const std::string list = kPrizes + Query(kSeedGame, 2, 1);
  const Case cases[] = {
      {"list without session", [&] { return Get(list, ""); }, 401},
      {"list with a bad token", [&] { return Get(list, "nope"); }, 401},
      {"play without session", [&] { return Post(kPlay, "", Bet(kSeedGame, 2, 1)); }, 401},
      {"accept without session", [&] { return Post(kAccept, "", {{"prize_log", mineLog}}); }, 401},
      {"store without session", [&] { return Get("api/store/avatarshop/", ""); }, 401},
      {"buy without session", [&] { return Post("api/store/avatarshop/1/buy/", "", {}); }, 401},
      {"booster without session", [&] { return Post(kBooster, "", {}); }, 401},
      {"list by a team leader", [&] { return Get(list, leader); }, 403},
      {"play by a team leader", [&] { return Post(kPlay, leader, Bet(kSeedGame, 2, 1)); }, 403},
      {"accept by a team leader", [&] { return Post(kAccept, leader, {{"prize_log", mineLog}}); }, 403},
      {"reject by a team leader", [&] { return Post(kReject, leader, {{"prize_log", mineLog}}); }, 403},
      {"store for a team leader", [&] { return Get("api/store/avatarshop/?gender=avatarshop", leader); }, 200},
      {"booster for a team leader", [&] { return Post(kBooster, leader, {}); }, 200},
      {"unknown prize log", [&] { return Post(kAccept, agent, {{"prize_log", std::to_string(lastLog + 100)}}); }, 404},
      {"another player's prize log", [&] { return Post(kReject, agent, {{"prize_log", theirLog}}); }, 403},
      {"a log that waits for nothing", [&] { return Post(kAccept, agent, {{"prize_log", grantedLog}}); }, 409},
      {"refused", [&] { return Post(kReject, agent, {{"prize_log", mineLog}}); }, 200},
      {"refused again", [&] { return Post(kReject, agent, {{"prize_log", mineLog}}); }, 409},
      {"accepted after the refusal", [&] { return Post(kAccept, agent, {{"prize_log", mineLog}}); }, 409},
      {"theirs accepted by them", [&] { return Post(kAccept, other, {{"prize_log", theirLog}}); }, 200},
      {"unknown store", [&] { return Get("api/store/nostore/", agent); }, 404},
      {"unknown product", [&] { return Post("api/store/avatarshop/999999/buy/", agent, {}); }, 404},
      {"product of another store", [&] { return Post("api/store/themeshop/1/buy/", agent, {}); }, 404},
      {"no booster left", [&] { return Post(kBooster, leader, {}); }, 409},
  };
  for (const Case& c : cases) {
    Answer a = c.request();
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body.dump();
    // Checked for each refusal in the table, since the body must carry a detail whatever the
    // status.
    if (a.status >= 400) {
      EXPECT_TRUE(a.body.is_object() && a.body.contains("detail")) << c.what;
    }
  }
  // Read from the database: the 409 answers after the refusal must not have moved the log from 3
  // to 2.
  EXPECT_EQ(Scalar(Db(), "SELECT status FROM prize_logs WHERE id = " + mineLog), 3) << "refused";
  EXPECT_EQ(Scalar(Db(), "SELECT status FROM prize_logs WHERE id = " + theirLog), 2) << "accepted";
}

TEST_F(GamesTest, StoresListTheCallersUnlockedProductsAndSellForCoins) {
  // An agent that the other tests here leave alone, so its coins and items are not disturbed.
  const std::string token = TokenFor(Db(), "AGENT03");
  SetCounters(Db(), "AGENT03", "coins = 150");
  Answer store = Get("api/store/avatarshop/?gender=avatarshop", token);
  ASSERT_EQ(store.status, 200);
  for (const char* key : {"count", "next", "previous", "results"}) EXPECT_TRUE(store.body.contains(key)) << key;
  ASSERT_FALSE(store.body["results"].empty());
  Json product;
  for (const Json& p : store.body["results"]) {
    for (const char* key : {"id", "unlocked", "name", "icon", "image", "cost", "gender", "type"}) {
      EXPECT_TRUE(p.contains(key)) << key;
    }
    // Keeps the first product not yet owned; product is null until one is found.
    if (!p["unlocked"].get<bool>() && product.is_null()) product = p;
  }
  ASSERT_FALSE(product.is_null());
  const std::string buy = "api/store/avatarshop/" + std::to_string(product["id"].get<int64_t>()) + "/buy/";
  Answer bought = Post(buy, token, {});
  ASSERT_EQ(bought.status, 200) << bought.body.dump();
  EXPECT_EQ(bought.body["unlocked"], true);
  EXPECT_EQ(CountersOf(Db(), "AGENT03").coins, 150 - product["cost"].get<int64_t>());
  // The second buy meets an item already owned and must be refused without a second debit.
  EXPECT_EQ(Post(buy, token, {}).status, 409) << "already owned";
  for (const Json& p : Get("api/store/avatarshop/", token).body["results"]) {
    if (p["id"] == product["id"]) {
      EXPECT_EQ(p["unlocked"], true);
    }
  }
  // Too dear: 409, nothing debited.
  Answer theme = Get("api/store/themeshop/", token);
  // Exactly one theme is for sale, so entry 0 below is the one that is too dear.
  ASSERT_EQ(theme.body["results"].size(), 1u);
  // Taken after the first purchase, so it also shows that the refused second buy and the refused
  // theme cost nothing.
  const int64_t coins = CountersOf(Db(), "AGENT03").coins;
  Answer dear = Post("api/store/themeshop/" + std::to_string(theme.body["results"][0]["id"].get<int64_t>()) + "/buy/",
                     token, {});
  EXPECT_EQ(dear.status, 409);
  EXPECT_EQ(CountersOf(Db(), "AGENT03").coins, coins);
}

TEST_F(GamesTest, BoostersGiveOtherPlayersCardsWithoutPrivateFields) {
  const std::string token = TokenFor(Db(), "AGENT04");
  SetCounters(Db(), "AGENT04", "nb_boosters = 1");
  Answer a = Post(kBooster, token, {});
  ASSERT_EQ(a.status, 200) << a.body.dump();
  ASSERT_TRUE(a.body.is_array());
  ASSERT_FALSE(a.body.empty());
  // A booster must not hand players their own card, hence the comparison with this id.
  const int64_t me = IdOf("AGENT04");
  for (const Json& card : a.body) {
    EXPECT_GE(card["count"].get<int64_t>(), 1);
    const Json& player = card["owned_player"];
    EXPECT_NE(player["id"], me);
    // Cards show other people, so the birthday on the player and the email on the nested user have
    // to be absent and not merely empty.
    EXPECT_FALSE(player.contains("birthday"));
    EXPECT_TRUE(player["user"].is_object());
    EXPECT_FALSE(player["user"].contains("email"));
    EXPECT_TRUE(player.contains("pseudo"));
  }
  EXPECT_EQ(CountersOf(Db(), "AGENT04").boosters, 0);
}

// Runs `attempts` requests spread over `threads` connections; counts the answers by status.
std::map<int, int> Hammer(int port, const std::vector<std::string>& tokens, int threads, int attempts,
                          const std::function<Answer(Connection&)>& request) {
  std::mutex mutex;
  std::map<int, int> statuses;
  // Hands out the attempts: with 120 of them and 16 threads, 120 requests go out however they are
  // shared. Each thread takes one number more to see the end, so the counter finishes at -16.
  std::atomic<int> left{attempts};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    // t is captured by value because the loop goes on changing it. The rest is by reference, which
    // holds since the threads are joined before the function returns.
    pool.emplace_back([&, t] {
      // Sessions are dealt out in turn: 16 threads over 4 tokens put four connections on each. The
      // list must not be empty, as its size is the divisor.
      Connection connection(port, tokens[static_cast<size_t>(t) % tokens.size()]);
      while (left.fetch_sub(1) > 0) {
        const int status = request(connection).status;
        // Taken after the request has been answered, so the lock guards the map without putting
        // the requests in a queue.
        std::lock_guard lock(mutex);
        ++statuses[status];
      }
    });
  }
  for (auto& thread : pool) thread.join();
  return statuses;
}

TEST_F(GamesTest, ConcurrentRequestsOnOnePlayerNeverSpendTwice) {
  const int port = Srv().Port();
  std::vector<std::string> tokens;
  // Four sessions of the same player, because the limit on spending has to hold for the player and
  // not just within one session.
  for (int i = 0; i < 4; ++i) tokens.push_back(TokenFor(Db(), "AGENT05"));
  const int64_t agent = IdOf("AGENT05");
  // Plays: 40 red tokens, a game that never credits red; 16 connections try 120 plays.
  SetCounters(Db(), "AGENT05", "red_tokens = 40, coins = 0, nb_boosters = 6");
  auto plays = Hammer(port, tokens, 16, 120, [](Connection& c) { return c.Post(kPlay, Bet("only_3", 2, 1)); });
  // Each play costs one token, so 40 of the 120 succeed and the other 80 find none left. More than
  // 40 would mean that a token was spent twice.
  EXPECT_EQ(plays[200], 40);
  EXPECT_EQ(plays[409], 80);
  EXPECT_EQ(CountersOf(Db(), "AGENT05").red, 0);
  // No other test plays as AGENT05, so the log holds these plays alone.
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM prize_logs WHERE player_id = " + std::to_string(agent)), 40);
  // Coins began at 0, so the balance must equal the sum of the logged quantities; a credit lost
  // between two plays would show here.
  EXPECT_EQ(CountersOf(Db(), "AGENT05").coins,
            Scalar(Db(), "SELECT SUM(quantity) FROM prize_logs WHERE player_id = " + std::to_string(agent)));
  // Boosters: six, sixteen connections, thirty tries.
  auto boosters = Hammer(port, tokens, 16, 30, [](Connection& c) { return c.Post(kBooster, {}); });
  EXPECT_EQ(boosters[200], 6);
  EXPECT_EQ(boosters[409], 24);
  EXPECT_EQ(CountersOf(Db(), "AGENT05").boosters, 0);
  // Six boosters of three cards make 18. The sum of count is used because one row can stand for
  // several copies of a card.
  EXPECT_EQ(Scalar(Db(), "SELECT SUM(count) FROM player_cards WHERE player_id = " + std::to_string(agent)), 18);
  // Buys: coins for two of the cheapest elements; every connection buys them all.
  const int64_t cost = Scalar(Db(), "SELECT MIN(cost) FROM products WHERE store = 'avatarshop'");
  SetCounters(Db(), "AGENT05", "coins = " + std::to_string(2 * cost));
  // Items already owned would be refused as such and upset the count of purchases.
  Db().ExecScript("DELETE FROM player_elements WHERE player_id = (SELECT id FROM players WHERE username = 'AGENT05')");
  std::vector<int64_t> products;
  auto s = Db().Prepare("SELECT id FROM products WHERE store = 'avatarshop' ORDER BY id LIMIT 4");
  while (s.Step()) products.push_back(s.Int(0));
  // Shared by all threads, so the 64 requests go round the four products, 16 to each.
  std::atomic<size_t> next{0};
  auto buys = Hammer(port, tokens, 16, 64, [&](Connection& c) {
    return c.Post("api/store/avatarshop/" + std::to_string(products[next++ % products.size()]) + "/buy/", {});
  });
  // The purse holds twice the lowest price. Two purchases empty it when these four products all
  // have that price.
  EXPECT_EQ(buys[200], 2);
  // The 62 refusals mix two causes, an item already owned and too few coins, and the status is the
  // same for both.
  EXPECT_EQ(buys[409], 62);
  EXPECT_EQ(CountersOf(Db(), "AGENT05").coins, 0);
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM player_elements WHERE player_id = " + std::to_string(agent)), 2);
}

TEST_F(GamesTest, StockNeverFallsBelowZeroAndLotsAreAnsweredOnce) {
  const std::string token = TokenFor(Db(), "AGENT06");
  SetCounters(Db(), "AGENT06", "red_tokens = 1000");
  // A lot in stock three times against a loss of the same weight.
  Db().ExecScript(
      "INSERT INTO prizes(id, name, type, icon, quantity_min, quantity_max, is_stock_limited, stock) "
      "VALUES (900, 'Lot rare', 4, '', 1, 1, 1, 3);"
      "INSERT INTO game_odds(game, token, amount_min, amount_max, prize_id, weight) VALUES "
      "('stock', 2, 1, 10000, 900, 1), ('stock', 2, 1, 10000, 9, 1)");
  // Hammer wants a list; here all eight connections use one session.
  std::vector<std::string> tokens(8, token);
  auto plays = Hammer(Srv().Port(), tokens, 8, 80, [](Connection& c) { return c.Post(kPlay, Bet("stock", 2, 1)); });
  // An exhausted lot does not fail a play: the draw goes on with the prizes that remain, so all 80
  // succeed.
  EXPECT_EQ(plays[200], 80);
  EXPECT_EQ(Scalar(Db(), "SELECT stock FROM prizes WHERE id = 900"), 0);
  // With even weights, fewer than three lots in 80 plays is practically impossible, so stock 0 and
  // three logs are a firm expectation.
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM prize_logs WHERE prize_id = 900"), 3);
  // A prize without stock also disappears from the list shown to players.
  for (const Json& p : Get(kPrizes + Query("stock", 2, 1), token).body) EXPECT_NE(p["name"], "Lot rare");
  // Eight connections answer the same lot, half accepting, half refusing: one answer counts.
  const std::string log = std::to_string(Scalar(Db(), "SELECT MIN(id) FROM prize_logs WHERE prize_id = 900"));
  // Even turns refuse and odd ones accept, so the eight requests split into four of each.
  std::atomic<int> turn{0};
  auto answers = Hammer(Srv().Port(), tokens, 8, 8, [&](Connection& c) {
    return c.Post(turn++ % 2 ? kAccept : kReject, {{"prize_log", log}});
  });
  EXPECT_EQ(answers[200], 1);
  EXPECT_EQ(answers[409], 7);
  const int64_t status = Scalar(Db(), "SELECT status FROM prize_logs WHERE id = " + log);
  // Which request arrives first is open, so either final status will do; what counts is that one
  // answer alone was taken.
  EXPECT_TRUE(status == 2 || status == 3);
}

// --- Odds and seeds, on servers of their own -------------------------------------------------

// The fixture seeds after Open, so an odds file is loaded here, as Open does after --seed.
std::unique_ptr<Server> StartSeeded(uint64_t seed, const std::string& gamesFile = "") {
  Options options;
  options.gameSeed = seed;
  auto server = StartFixtureServer(options);
  std::string error;
  // Skipped when the server did not start or no file was named. A file that fails to load is
  // reported and gives null, so the caller's assertion stops the test.
  if (server && !gamesFile.empty() && !LoadGamesFile(server->Db(), gamesFile, error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  return server;
}

// Upper tail of the chi-square distribution (Wilson-Hilferty), good to a few per cent at the
// degrees of freedom of these tables.
double ChiSquareTail(double x, int df) {
  const double k = df;
  // The cube root of x / k is close to a normal variable with mean 1 - 2 / (9k) and variance 2 /
  // (9k); z brings it to the standard scale. For x = 18.31 and 10 degrees of freedom, z is about
  // 1.65 and the tail about 0.05. df must be above 0.
  const double z = (std::cbrt(x / k) - (1 - 2 / (9 * k))) / std::sqrt(2 / (9 * k));
  return 0.5 * std::erfc(z / std::sqrt(2.0));
}

TEST(GamesOdds, TwentyThousandPlaysPerColourAndBandFollowTheTable) {
  // A fixed seed makes the sequence of draws repeatable.
  auto server = StartSeeded(20240601);
  ASSERT_TRUE(server);
  Database& db = server->Db();
  // Stock that never runs out, so the weights alone decide.
  db.ExecScript("UPDATE prizes SET stock = 1000000000 WHERE is_stock_limited = 1");
  const std::string token = TokenFor(db, "AGENT07");
  // A colour costs at most (1 + 5 + 10) * 20,000 = 320,000 tokens over its three rounds, so no
  // play is refused for lack of them.
  SetCounters(db, "AGENT07", "red_tokens = 1000000000, purple_tokens = 1000000000, gold_tokens = 1000000000");
  constexpr int kPlays = 20000;
  for (int colour = 2; colour <= 4; ++colour) {
    for (int64_t amount : {1, 5, 10}) {
      SCOPED_TRACE(std::to_string(colour) + " x " + std::to_string(amount));
      std::map<int64_t, double> weights;
      double total = 0;
      auto table = db.Prepare(
          "SELECT prize_id, weight FROM game_odds WHERE game = ?1 AND token = ?2 AND ?3 BETWEEN amount_min AND amount_max");
      // BETWEEN includes both ends of a band, so an amount on a limit still belongs to it.
      table.Bind(1, kSeedGame).Bind(2, colour).Bind(3, amount);
      while (table.Step()) total += static_cast<double>(weights[table.Int(0)] = static_cast<double>(table.Int(1)));
      ASSERT_GE(weights.size(), 3u);
      // Logs above this id belong to the round about to start. COALESCE turns the NULL of an empty
      // table into 0.
      const int64_t firstLog = Scalar(db, "SELECT COALESCE(MAX(id), 0) FROM prize_logs");
      // Four connections on the one table: the draws still come in one sequence of the seed.
      auto statuses = Hammer(server->Port(), {token}, 4, kPlays,
                             [&](Connection& c) { return c.Post(kPlay, Bet(kSeedGame, colour, amount)); });
      // The expected counts below assume exactly 20,000 draws, so a single failed play ends the
      // test.
      ASSERT_EQ(statuses[200], kPlays);
      std::map<int64_t, double> seen;
      auto drawn = db.Prepare("SELECT prize_id, COUNT(*) FROM prize_logs WHERE id > ?1 GROUP BY prize_id");
      drawn.Bind(1, firstLog);
      while (drawn.Step()) seen[drawn.Int(0)] = static_cast<double>(drawn.Int(1));
      double chi = 0;
      for (const auto& [prize, weight] : weights) {
        // A weight of 5 in a total of 100, for example, expects 1,000 of the 20,000 plays.
        const double expected = kPlays * weight / total;
        // A prize that was not drawn enters seen as 0 and counts with its full deviation.
        chi += (seen[prize] - expected) * (seen[prize] - expected) / expected;
      }
      for (const auto& [prize, n] : seen) EXPECT_TRUE(weights.count(prize)) << "prize " << prize << " is not in the table";
      // The totals are fixed, so one degree of freedom is lost. A fair table would fall below
      // 0.001 about once in a thousand sequences.
      EXPECT_GE(ChiSquareTail(chi, static_cast<int>(weights.size()) - 1), 0.001) << "chi-square " << chi;
    }
  }
}

// Uses a single connection, so plays and boosters reach the server in a fixed order. The returned
// list can be compared between servers only because of that.
std::vector<std::string> Outcomes(Server& server, int plays) {
  const std::string token = TokenFor(server.Db(), "AGENT08");
  SetCounters(server.Db(), "AGENT08", "red_tokens = 100000, nb_boosters = 20");
  Connection connection(server.Port(), token);
  std::vector<std::string> out;
  for (int i = 0; i < plays; ++i) {
    // Bets run through 1 to 12 again and again. 300 plays are 25 such rounds of 78 tokens, 1,950
    // in all, far below the 100,000 given.
    const Answer a = connection.Post(kPlay, Bet(kSeedGame, 2, 1 + i % 12));
    out.push_back(a.body["prize"]["name"].get<std::string>() + " x" + std::to_string(a.body["quantity_won"].get<int64_t>()));
  }
  for (int i = 0; i < 5; ++i) {
    // The ids on the cards are added after the plays, so the comparison covers booster draws as
    // well.
    for (const Json& card : connection.Post(kBooster, {}).body) out.push_back(std::to_string(card["owned_player"]["id"].get<int64_t>()));
  }
  return out;
}

TEST(GamesOdds, TheSameSeedGivesTheSameOutcomesFromAnOddsFile) {
  // An odds file of the server's own: two prizes against a loss.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("palmares-games-" + std::to_string(::getpid()) + ".json");
  {
    // The block closes the stream, which writes the text out before a server reads it.
    std::ofstream out(file);
    // The weights 3, 2 and 5 add up to 10, so half of the plays should draw "Rien".
    out << R"({"prizes": [
      {"id": 1, "name": "Rouges", "type": 6, "icon": "games/prizes/token_red.png", "quantity_min": 1, "quantity_max": 9},
      {"id": 2, "name": "Pièces", "type": 2, "icon": "", "quantity_min": 10, "quantity_max": 500},
      {"id": 3, "name": "Rien", "type": 5, "icon": "games/prizes/nothing.png", "quantity_min": 0, "quantity_max": 0}],
      "odds": [
      {"game": "fortune_wheel", "token": 2, "amount_min": 1, "amount_max": 10000, "prize": 1, "weight": 3},
      {"game": "fortune_wheel", "token": 2, "amount_min": 1, "amount_max": 10000, "prize": 2, "weight": 2},
      {"game": "fortune_wheel", "token": 2, "amount_min": 1, "amount_max": 10000, "prize": 3, "weight": 5}]})";
  }
  auto first = StartSeeded(77, file.string());
  ASSERT_TRUE(first);
  const auto a = Outcomes(*first, 300);
  first.reset();
  auto second = StartSeeded(77, file.string());
  ASSERT_TRUE(second);
  const auto b = Outcomes(*second, 300);
  second.reset();
  // The same file with the next seed: a difference can then come only from the seed.
  auto other = StartSeeded(78, file.string());
  ASSERT_TRUE(other);
  const auto c = Outcomes(*other, 300);
  // The servers read the file while starting, so it is no longer needed.
  std::filesystem::remove(file);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Looks at the first 300 entries, which are the plays; the ids of cards come after them. Finding
  // the loss shows that the odds came from the file.
  EXPECT_EQ(std::set<std::string>(a.begin(), a.begin() + 300).count("Rien x0") > 0, true);
}

TEST(GamesOdds, AnOddsFileWithoutPrizesKeepsTheSeedsAndMakesAnOutcomeCertain) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("palmares-games-odds-" + std::to_string(::getpid()) + ".json");
  {
    std::ofstream out(file);
    // Names prize 14 without defining it, which works because a file that lists no prizes leaves
    // the seeded ones in place.
    out << R"({"odds": [{"game": "fortune_wheel", "token": 3, "amount_min": 1, "amount_max": 10000,
                         "prize": 14, "weight": 1}]})";
  }
  auto server = StartSeeded(5, file.string());
  std::filesystem::remove(file);
  ASSERT_TRUE(server);
  const std::string token = TokenFor(server->Db(), "AGENT01");
  // Exactly enough for the two plays of 2 tokens that follow.
  SetCounters(server->Db(), "AGENT01", "purple_tokens = 4");
  Connection connection(server->Port(), token);
  const Answer first = connection.Post(kPlay, Bet(kSeedGame, 3, 2));
  const Answer second = connection.Post(kPlay, Bet(kSeedGame, 3, 2));
  ASSERT_EQ(first.status, 200);
  ASSERT_EQ(second.status, 200);
  EXPECT_EQ(first.body["themes_won"][0]["id"], "4");
  // The flag tells whether the theme was owned before this play, so it is false on the first win
  // and no coins are paid.
  EXPECT_EQ(first.body["themes_won"][0]["unlocked"], false);
  EXPECT_EQ(first.body["d_coins_compensation"], 0);
  EXPECT_EQ(second.body["themes_won"][0]["unlocked"], true) << "owned since the first play";
  EXPECT_EQ(second.body["d_coins_compensation"], 150);
  // The file's odds replace the whole table and do not add to it: with purple listed alone, a red
  // bet has nothing to draw from.
  EXPECT_EQ(connection.Post(kPlay, Bet(kSeedGame, 2, 1)).status, 409) << "no red table left";
  std::string error;
  // Prize 99 is neither in this document nor in the catalogue, so the replacement is refused.
  EXPECT_FALSE(ReplaceGames(server->Db(), Json::parse(R"({"odds": [{"game": "g", "token": 2, "amount_min": 1,
      "amount_max": 2, "prize": 99, "weight": 1}]})"), error));
}

TEST(GamesOdds, ABadOddsFileStopsTheServer) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("palmares-games-bad-" + std::to_string(::getpid()) + ".json");
  // Among the faults are text that is not JSON, a missing odds list, a type beyond 11, a maximum
  // below the minimum, a colour outside 2 to 4, a prize that the file does not define and a weight
  // of 0.
  const char* const bad[] = {
      "not json",
      R"({"prizes": []})",
      R"({"prizes": [{"id": 1, "name": "x", "type": 12, "quantity_min": 0, "quantity_max": 0}], "odds": []})",
      R"({"prizes": [{"id": 1, "name": "x", "type": 2, "quantity_min": 5, "quantity_max": 4}], "odds": []})",
      R"({"prizes": [{"id": 1, "name": "x", "type": 9, "quantity_min": 1, "quantity_max": 1}], "odds": []})",
      R"({"prizes": [{"id": 1, "name": "x", "type": 2, "quantity_min": 1, "quantity_max": 1}],
          "odds": [{"game": "g", "token": 5, "amount_min": 1, "amount_max": 2, "prize": 1, "weight": 1}]})",
      R"({"prizes": [{"id": 1, "name": "x", "type": 2, "quantity_min": 1, "quantity_max": 1}],
          "odds": [{"game": "g", "token": 2, "amount_min": 1, "amount_max": 2, "prize": 2, "weight": 1}]})",
      R"({"prizes": [{"id": 1, "name": "x", "type": 2, "quantity_min": 1, "quantity_max": 1}],
          "odds": [{"game": "g", "token": 2, "amount_min": 1, "amount_max": 2, "prize": 1, "weight": 0}]})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    {
      // Opening the stream empties the file, so each text replaces the previous one, and the end
      // of the block writes it out before Open reads it.
      std::ofstream out(file);
      out << text;
    }
    Options options;
    // Goes through the option and not through LoadGamesFile, so the test shows that Open itself
    // fails on a bad file.
    options.gamesFile = file.string();
    Server server(options);
    std::string error;
    // Open seeds nothing here; the file is checked against an empty catalogue.
    EXPECT_FALSE(server.Open(error));
    // Open must also say why, since the caller gets nothing else to report.
    EXPECT_FALSE(error.empty());
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace palmares::server::testing
