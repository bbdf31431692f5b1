// Password hashing, command line, the seed, text folding.
#include <gtest/gtest.h>

#include "server/src/crypto.h"
#include "server/src/options.h"
#include "server/src/seed.h"
#include "server/src/text_fold.h"
#include "server/src/url_config.h"

namespace palmares::server::testing {

// Checks server helpers by calling them directly, with no server running. Password hashes go
// through a hash and verify round trip, while the command line and the URL configuration are
// parsed into plain structs that are then compared field by field. The seed test fills throwaway
// in-memory databases and turns each into text, so that two runs can be compared as strings. The
// tests share no state and may run in any order.
TEST(PasswordTest, HashesAreSaltedAndVerified) {
  const std::string a = HashPassword("palmares", 1000), b = HashPassword("palmares", 1000);
  EXPECT_NE(a, b);
  EXPECT_TRUE(VerifyPassword("palmares", a));
  EXPECT_TRUE(VerifyPassword("palmares", b));
  EXPECT_FALSE(VerifyPassword("Palmares", a));
  EXPECT_FALSE(VerifyPassword("", a));
  // Each stored value breaks the format in its own way: no fields, missing fields, a count that is
  // no number, a salt that is not hex, an empty digest, another scheme. All must give false rather
  // than throw.
  for (const char* broken : {"", "palmares", "pbkdf2_sha256$", "pbkdf2_sha256$x$00$00", "pbkdf2_sha256$10$zz$00",
                             "pbkdf2_sha256$10$00$", "md5$1$00$00"}) {
    EXPECT_FALSE(VerifyPassword("palmares", broken)) << broken;
  }
  EXPECT_NE(NewToken(), NewToken());
  EXPECT_EQ(NewToken().size(), 40u);
}

TEST(OptionsTest, CommandLine) {
  // Options take their value as the next argument or after '='. In "--fault=teams=404" the first
  // '=' ends the option name and the second parts the path from the status.
  const char* argv[] = {"palmares-server", "--host", "0.0.0.0",        "--port",  "0",
                        "--seed",          "--fault", "api/jobs/=500", "--fault=teams=404",
                        "--demo-password", "x"};
  Options o;
  std::string error;
  bool help = false;
  ASSERT_TRUE(ParseCommandLine(std::size(argv), const_cast<char**>(argv), o, error, help)) << error;
  EXPECT_EQ(o.host, "0.0.0.0");
  EXPECT_EQ(o.port, 0);
  EXPECT_TRUE(o.seed);
  EXPECT_EQ(o.faults.at("api/jobs/"), 500);
  EXPECT_EQ(o.faults.at("teams"), 404);
  EXPECT_EQ(o.demoPassword, "x");
  // In turn: a port above 65535, a port that is no number, a fault without status, a status
  // outside the HTTP range, an unknown option, and an option whose value is missing.
  const std::vector<std::vector<const char*>> bad = {
      {"s", "--port", "70000"}, {"s", "--port", "abc"}, {"s", "--fault", "api/jobs/"},
      {"s", "--fault", "api/jobs/=42"}, {"s", "--bogus"}, {"s", "--db"}};
  for (const auto& args : bad) {
    Options other;
    EXPECT_FALSE(ParseCommandLine(static_cast<int>(args.size()), const_cast<char**>(args.data()), other, error, help))
        << args[1];
  }
}

TEST(UrlConfigTest, TheServerReadsTheClientsEndpointTable) {
  UrlPaths urls;
  std::string error;
  ASSERT_TRUE(LoadUrlPaths(DefaultConfigPath(), urls, error)) << error;
  EXPECT_EQ(urls.basePath, "/");
  EXPECT_EQ(urls.mediaPath, "/media/");
  const UrlPaths defaults = DefaultUrlPaths();
  // The loop runs over the defaults, so the file may hold further keys but must not lack one: at()
  // throws on a missing key.
  for (const auto& [key, path] : defaults.paths) EXPECT_EQ(urls.paths.at(key), path) << key;
  EXPECT_FALSE(LoadUrlPaths("/nonexistent/app.json", urls, error));
}

TEST(SeedTest, TheFixtureIsDeterministicAndComplete) {
  auto dump = [] {
    Database db(":memory:");
    PrepareDatabase(db);
    SeedStats stats = SeedOrganisation(db, FixtureSeedOptions());
    EXPECT_THROW(SeedOrganisation(db, FixtureSeedOptions()), DbError);  // never over an organisation
    std::string text = std::to_string(stats.players) + "/" + std::to_string(stats.gaugeValues) + "\n";
    // ORDER BY fixes the row order; without it SQLite promises none and equal databases could give
    // different texts.
    auto s = db.Prepare(
        "SELECT username, first_name, last_name, role, team_id, coins FROM players ORDER BY id");
    while (s.Step()) {
      for (int c = 0; c < 6; ++c) text += s.Text(c) + ";";
      text += "\n";
    }
    auto v = db.Prepare("SELECT SUM(value), SUM(total), COUNT(DISTINCT day) FROM gauge_values");
    v.Step();
    text += std::to_string(v.Real(0)) + ";" + std::to_string(v.Real(1)) + ";" + std::to_string(v.Int(2));
    auto roles = db.Prepare("SELECT COUNT(DISTINCT role) FROM players");
    roles.Step();
    EXPECT_EQ(roles.Int(0), 5);
    auto kinds = db.Prepare("SELECT COUNT(DISTINCT primary_rank) FROM gauges");
    kinds.Step();
    EXPECT_EQ(kinds.Int(0), 3);
    // SQLite's built-in upper() changes ASCII letters only, so this finds lower case a to z but
    // not accented letters.
    auto lower = db.Prepare("SELECT COUNT(*) FROM players WHERE username <> upper(username)");
    lower.Step();
    EXPECT_EQ(lower.Int(0), 0);
    return text;
  };
  const std::string first = dump();
  EXPECT_EQ(first, dump());
  EXPECT_NE(first.find("AGENT01;"), std::string::npos);
  EXPECT_NE(first.find("DIRECTION;"), std::string::npos);
}

TEST(FoldTest, CaseAndAccentsFold) {
  EXPECT_EQ(FoldText("Hélène LEFÈVRE"), "helene lefevre");
  EXPECT_EQ(FoldText("Œuvre Ça"), "oeuvre ca");
  // The LIKE wildcards % and _ pass through unchanged; folding does not escape them.
  EXPECT_EQ(FoldText("100%_&"), "100%_&");
}

}  // namespace palmares::server::testing
