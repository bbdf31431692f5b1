// The organisation rankings name and place players by is kept in memory between requests; every
// write to names, avatars and places shows in the very next ranking, and nothing else reloads it.
#include "server/src/organisation_cache.h"
#include "tests/server/api/server_fixture.h"

namespace palmares::server::testing {

namespace {

// Every row of the fixture seed lies in this period.
std::string Ranking(const std::string& aggrBy) {
  return "api/ranking/?date_prev=2019-12-01&date_start=2020-01-01&date_end=2029-01-01&gauges=1&aggr_by=" + aggrBy +
         "&rank_by=value&limit=1000";
}

// The line of `subject` in the whole ranking (pages followed); null when absent.
Json LineOf(const std::string& token, const std::string& aggrBy, int64_t subject) {
  Answer a = ServerTest::Get(Ranking(aggrBy), token);
  EXPECT_EQ(a.status, 200) << a.body;
  while (a.status == 200) {
    for (const Json& line : a.body["results"]) {
      if (line["subject_id"] == subject) return line;
    }
    if (a.body["next"].is_null()) break;
    a = ServerTest::GetUrl(a.body["next"].get<std::string>(), token);
  }
  return nullptr;
}

}  // namespace

class OrganisationCacheTest : public ServerTest {
 protected:
  int64_t Loads() { return Srv().State()->organisation.Loads(); }
};

TEST_F(OrganisationCacheTest, TeamRenamedByPatchShowsInTheNextRanking) {
  const std::string lead = Login("EQUIPE01");
  const int64_t team = Get("api/me/", lead).body["team"].get<int64_t>();
  ASSERT_GT(team, 0);
  Json before = LineOf(lead, "team", team);
  ASSERT_FALSE(before.is_null());
  Answer patched = Patch("api/teams/" + std::to_string(team) + "/", lead, Json{{"name", "Équipe Renommée"}});
  ASSERT_EQ(patched.status, 200) << patched.body;
  Json after = LineOf(lead, "team", team);
  ASSERT_FALSE(after.is_null());
  EXPECT_EQ(after["subject_name"], "Équipe Renommée");
  EXPECT_NE(before["subject_name"], after["subject_name"]);
  EXPECT_EQ(after["value"], before["value"]);
}

TEST_F(OrganisationCacheTest, PlayerRenamedOrMovedBySqlShowsInTheNextRanking) {
  const std::string boss = Login("DIRECTION");
  const int64_t agent = IdOf("AGENT01");
  Json before = LineOf(boss, "player", agent);
  ASSERT_FALSE(before.is_null());
  // Another team of another unit: the line's ids above the player follow the move.
  auto other = Srv().Db().Prepare(
      "SELECT t.id, t.unit_id FROM teams t JOIN players p ON p.id = ?1 JOIN teams mine ON mine.id = p.team_id "
      "WHERE t.unit_id <> mine.unit_id ORDER BY t.id LIMIT 1");
  other.Bind(1, agent);
  ASSERT_TRUE(other.Step());
  const int64_t newTeam = other.Int(0), newUnit = other.Int(1);
  auto move = Srv().Db().Prepare(
      "UPDATE players SET first_name = 'Zoé', last_name = 'Zéphyr', avatar_thumbnail = 'z.png', team_id = ?1 "
      "WHERE id = ?2");
  move.Bind(1, newTeam).Bind(2, agent).Run();
  Json after = LineOf(boss, "player", agent);
  ASSERT_FALSE(after.is_null());
  EXPECT_EQ(after["subject_name"], "Zoé Zéphyr");
  EXPECT_EQ(after["subject_icon"], "z.png");
  EXPECT_EQ(after["team_id"], newTeam);
  EXPECT_EQ(after["unit_id"], newUnit);
  // A disabled player leaves the ranking at once.
  Srv().Db().Prepare("UPDATE players SET enabled = 0 WHERE id = ?1").Bind(1, agent).Run();
  EXPECT_TRUE(LineOf(boss, "player", agent).is_null());
}

TEST_F(OrganisationCacheTest, ReadsAndUnrelatedWritesDoNotReloadIt) {
  const std::string boss = Login("DIRECTION");
  ASSERT_EQ(Get(Ranking("player"), boss).status, 200);
  const int64_t loads = Loads();
  for (const char* level : {"player", "team", "unit", "center"}) ASSERT_EQ(Get(Ranking(level), boss).status, 200);
  // Coins, tokens and a pseudo are not what a ranking shows.
  Srv().Db().ExecScript("UPDATE players SET coins = coins + 5, pseudo = 'x', red_tokens = 1");
  ASSERT_EQ(Get(Ranking("player"), boss).status, 200);
  EXPECT_EQ(Loads(), loads);
  Srv().Db().ExecScript("UPDATE centers SET icon = 'c.png'");
  ASSERT_EQ(Get(Ranking("center"), boss).status, 200);
  EXPECT_EQ(Loads(), loads + 1);
}

TEST(OrganisationVersionTest, EveryOrganisationTableBumpsIt) {
  Database db(":memory:");
  PrepareDatabase(db);
  SeedOrganisation(db, FixtureSeedOptions());
  const char* writes[] = {
      "UPDATE players SET last_name = 'X' WHERE id = 1", "UPDATE players SET tag = 'Q' WHERE id = 1",
      "UPDATE players SET job_id = NULL WHERE id = 1",    "UPDATE players SET mein_center = NULL WHERE id = 1",
      "UPDATE teams SET unit_id = unit_id WHERE id = 1",  "UPDATE units SET name = 'U' WHERE id = 1",
      "UPDATE centers SET name = 'C' WHERE id = 1",       "INSERT INTO players(id, username) VALUES (9999, 'TEMP')",
      "DELETE FROM players WHERE id = 9999",
  };
  for (const char* sql : writes) {
    const int64_t before = OrganisationVersion(db);
    db.ExecScript(sql);
    EXPECT_GT(OrganisationVersion(db), before) << sql;
  }
}

}  // namespace palmares::server::testing
