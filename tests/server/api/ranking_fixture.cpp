/*
 * Runs one server per test suite on a small data set whose totals can be worked out by hand, and
 * builds the ranking requests sent to it. Set-up opens the server, fills its database and then
 * starts it; the shared server_ is assigned last, so a failed step leaves it empty. March wraps a
 * caller's parameters in the fixed March 2024 period, Query encodes them into a URL, and Get sends
 * it. The sums noted above the SQL must be kept in step with its rows.
 */
#include "tests/server/api/ranking_fixture.h"

#include <cstdio>

#include "server/src/crypto.h"

namespace palmares::server::testing {

namespace {

// March 2024 (31 days) is the period of most tests, February 2024 the previous one.
//
// Gauge 1 "Appels" (value; daily red 10, green 12, blue 14, purple 16, gold 20):
//   March: Anne 10+10+10 = 30, Bruno 20+10 = 30, Chloé 25, David 40 (on the 31st), Anne (id 9) 30,
//          Emma 100 on 1 April (outside). February: Anne 50, Chloé 20.4 + 20 = 40.4, Emma 5.
// Gauge 2 "Résolution" (ratio, thresholds in percent 80..98, daily minimum total 5):
//   March: Anne 17/20, Bruno 9/10, Chloé 0/0, David 5/0.
// Gauge 3 "Ventes" (objective; daily red 2, green 3, blue 4, purple 5, gold 6):
//   March: Anne 4+4 (2 rows), Bruno 3+3+3+3 (4 rows), Chloé 1 (1 row).
// Gauge 4 "Sans objectif" (value, every threshold 0): Anne 3 in March.
// Gauge 9 "Pagination" (value): players 20..39 of team 2 have 1..20 on 1 March.
const char* const kFixtureSql = R"SQL(
INSERT INTO jobs(id, name) VALUES (1, 'Conseiller'), (2, 'Technicien');
INSERT INTO centers(id, name, icon, owner_id) VALUES (1, 'Centre Alpha', 'c1.png', 7), (2, 'Centre Beta', 'c2.png', NULL);
INSERT INTO units(id, center_id, name, icon, owner_id) VALUES (1, 1, 'Unité Nord', 'u1.png', 6), (2, 2, 'Unité Sud', 'u2.png', NULL);
INSERT INTO teams(id, unit_id, job_id, name, icon, owner_id) VALUES
  (1, 1, 1, 'Equipe Azur', 't1.png', 5), (2, 1, 1, 'Equipe Bleuet', 't2.png', NULL),
  (3, 2, 2, 'Équipe Cèdre & Co', 't3.png', NULL);
INSERT INTO players(id, username, first_name, last_name, role, tag, team_id, job_id, mein_team, mein_unit,
                    mein_center, avatar_thumbnail) VALUES
  (1, 'AGENT_A', 'Anne', 'Arnaud', 1, 'N1', 1, 1, 1, 1, 1, 'a1.png'),
  (2, 'AGENT_B', 'Bruno', 'Bernard', 1, 'N1', 1, 1, 1, 1, 1, 'a2.png'),
  (3, 'AGENT_C', 'Chloé', 'Clément', 1, 'N1', 2, 1, 2, 1, 1, 'a3.png'),
  (4, 'AGENT_D', 'David', 'Dupont', 1, 'T2', 3, 2, 3, 2, 2, 'a4.png'),
  (5, 'LEAD1', 'Emma', 'Eloi', 2, 'N1', 1, 1, 1, 1, 1, 'a5.png'),
  (6, 'UNIT1', 'Farid', 'Faure', 3, 'N1', NULL, 1, NULL, 1, 1, 'a6.png'),
  (7, 'CENTRE1', 'Gaëlle', 'Girard', 4, 'N1', NULL, 1, NULL, NULL, 1, 'a7.png'),
  (8, 'BOSS', 'Hugo', 'Henry', 5, 'N1', NULL, 1, NULL, NULL, NULL, 'a8.png'),
  (9, 'AGENT_E', 'Anne', 'Arnaud', 1, 'T2', 3, 2, 3, 2, 2, 'a9.png');
INSERT INTO gauges(id, name, icon, priority, primary_rank, secondary_rank, objective_red, objective_green,
                   objective_blue, objective_purple, objective_gold, min_total) VALUES
  (1, 'Appels', 'g1.png', 1, 0, 2, 10, 12, 14, 16, 20, 0),
  (2, 'Résolution', 'g2.png', 2, 1, 0, 80, 85, 90, 95, 98, 5),
  (3, 'Ventes', 'g3.png', 3, 2, 0, 2, 3, 4, 5, 6, 0),
  (4, 'Sans objectif', 'g4.png', 4, 0, 0, 0, 0, 0, 0, 0, 0),
  (9, 'Pagination', 'g9.png', 9, 0, 0, 1, 1, 1, 1, 1, 0);
INSERT INTO gauge_values(gauge_id, day, player_id, value, total) VALUES
  (1, '2024-03-01', 1, 10, 0), (1, '2024-03-02', 1, 10, 0), (1, '2024-03-03', 1, 10, 0),
  (1, '2024-03-01', 2, 20, 0), (1, '2024-03-05', 2, 10, 0), (1, '2024-03-10', 3, 25, 0),
  (1, '2024-03-31', 4, 40, 0), (1, '2024-04-01', 5, 100, 0), (1, '2024-02-29', 5, 5, 0),
  (1, '2024-03-15', 9, 30, 0), (1, '2024-02-10', 1, 50, 0), (1, '2024-02-28', 3, 20.4, 0),
  (1, '2024-02-29', 3, 20, 0),
  (2, '2024-03-01', 1, 8, 10), (2, '2024-03-02', 1, 9, 10), (2, '2024-03-01', 2, 9, 10),
  (2, '2024-03-01', 3, 0, 0), (2, '2024-03-01', 4, 5, 0),
  (3, '2024-03-01', 1, 4, 0), (3, '2024-03-02', 1, 4, 0),
  (3, '2024-03-01', 2, 3, 0), (3, '2024-03-02', 2, 3, 0), (3, '2024-03-03', 2, 3, 0), (3, '2024-03-04', 2, 3, 0),
  (3, '2024-03-01', 3, 1, 0),
  (4, '2024-03-01', 1, 3, 0);
)SQL";

// Needs the tables to exist already, so it runs after Open. The script goes first because the rows
// added below refer to its team 2, job 1 and gauge 9, and the password updates to its players.
void FillFixture(Database& db) {
  db.ExecScript(kFixtureSql);
  auto pager = db.Prepare(
      "INSERT INTO players(id, username, first_name, last_name, role, tag, team_id, job_id, mein_team, mein_unit, "
      "mein_center) VALUES (?1, ?2, 'Page', ?3, 1, 'N1', 2, 1, 2, 1, 1)");
  auto row = db.Prepare("INSERT INTO gauge_values(gauge_id, day, player_id, value) VALUES (9, '2024-03-01', ?1, ?2)");
  // Gives each pager a different value, so their order has no ties: k = 0 scores 1 and k = 19
  // scores 20.
  for (int k = 0; k < 20; ++k) {
    char name[16];
    // Zero padding makes the names sort as text in numeric order, P02 before P10. The first pager
    // gets username PAGEP00 and last name P00.
    std::snprintf(name, sizeof name, "P%02d", k);
    // A prepared statement that has run must be reset before SQLite accepts new bindings.
    pager.Reset();
    pager.Bind(1, kFirstPager + k).Bind(2, std::string("PAGE") + name).Bind(3, name).Run();
    row.Reset();
    row.Bind(1, kFirstPager + k).Bind(2, static_cast<double>(k + 1)).Run();
  }
  auto password = db.Prepare("UPDATE players SET password_hash = ?1 WHERE username = ?2");
  // These users cover roles 1 to 5, one each, so tests can log in at each level. The other players
  // get no password here.
  for (const char* user : {"AGENT_A", "LEAD1", "UNIT1", "CENTRE1", "BOSS"}) {
    password.Reset();
    password.Bind(1, HashPassword("palmares", 1000)).Bind(2, user).Run();
  }
}

}  // namespace

void RankingTest::SetUpTestSuite() {
  // Destroys any server left from an earlier suite before a new one is opened.
  server_.reset();
  Options options;
  // Port 0 lets the operating system choose a free port, so parallel runs don't collide.
  options.port = 0;
  options.passwordIterations = 1000;
  options.analyticsPerMinute = 1000;
  auto server = std::make_unique<Server>(options);
  std::string error;
  ASSERT_TRUE(server->Open(error)) << error;
  // Filled between Open and Start: the database exists by then, and no request can be answered
  // from half-loaded data.
  FillFixture(server->Db());
  ASSERT_TRUE(server->Start(error)) << error;
  server_ = std::move(server);
}

void RankingTest::TearDownTestSuite() { server_.reset(); }

// Names and values are encoded separately, so an "&" or "=" inside a value can't split the query.
// The separator is left out before the first pair; with no pairs, the result is the path followed
// by a bare "?".
std::string RankingTest::Query(const std::string& path,
                               const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string url = path + "?";
  for (size_t i = 0; i < pairs.size(); ++i) {
    url += (i ? "&" : "") + PercentEncodeForTest(pairs[i].first) + "=" + PercentEncodeForTest(pairs[i].second);
  }
  return url;
}

// The end date is exclusive: with 2024-04-01, David's 40 on 31 March counts and Emma's 100 on 1
// April doesn't. The previous period runs from date_prev up to date_start, which is all of
// February, including the 29th.
Answer RankingTest::March(const std::string& token, const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::pair<std::string, std::string>> pairs = {
      {"date_prev", "2024-02-01"}, {"date_start", "2024-03-01"}, {"date_end", "2024-04-01"}};
  pairs.insert(pairs.end(), extra.begin(), extra.end());
  pairs.emplace_back("period_aggr", "month");
  return Get(Query("api/ranking/", pairs), token);
}

}  // namespace palmares::server::testing
