// Challenges set by managers for a player, a team, a unit, a centre or the whole organisation.
#include <algorithm>

#include "server/src/api.h"
#include "server/src/push/push.h"
#include "server/src/records.h"

namespace palmares::server {

namespace api {

namespace {

// The index is the level used throughout these endpoints, from 0 for a player to 4 for national.
// The words are stored in target_type and compared literally in the SQL of Visible and
// ListChallenges, so order and spelling must stay in step with both.
const char* const kLevelWords[] = {"player", "team", "unit", "center", "national"};

// The result is empty when no row has this id, and CreateChallenge relies on that to detect an
// unknown target. The level must lie between 0 and 4, because it indexes the queries directly.
std::string TargetName(Database& db, int level, int64_t id) {
  static const char* queries[] = {"SELECT first_name || ' ' || last_name FROM players WHERE id = ?1",
                                  "SELECT name FROM teams WHERE id = ?1", "SELECT name FROM units WHERE id = ?1",
                                  "SELECT name FROM centers WHERE id = ?1"};
  // The national level has no row of its own, and the array below holds queries for levels 0 to 3
  // only, so it must be answered before the lookup.
  if (level == 4) return "National";
  auto s = db.Prepare(queries[level]);
  s.Bind(1, id);
  return s.Step() ? s.Text(0) : std::string();
}

// Visible to its creator and to every player inside its target.
bool Visible(Database& db, int64_t challenge, int64_t player) {
  // The placement supplies the player's team, unit and centre ids, so one query can test every
  // kind of target at once.
  Placement me = PlacementOf(db, player);
  auto s = db.Prepare(
      "SELECT 1 FROM challenges WHERE id = ?1 AND (creator_id = ?2 OR target_type = 'national' OR "
      "(target_type = 'player' AND target_id = ?2) OR (target_type = 'team' AND target_id = ?3) OR "
      "(target_type = 'unit' AND target_id = ?4) OR (target_type = 'center' AND target_id = ?5))");
  s.Bind(1, challenge).Bind(2, player).Bind(3, me.team).Bind(4, me.unit).Bind(5, me.center);
  return s.Step();
}

// Gives null for an unknown id. It does not check who may see the challenge: callers select or
// check the id first, and the viewer only decides "is_winner".
Json ChallengeJson(Database& db, int64_t id, int64_t viewer) {
  auto s = db.Prepare(
      "SELECT target_type, target_id, name, description, creator_id, type, start_date, end_date, resolved_time, "
      "max_winners, objective, reward, coin_reward, player_coin_reward FROM challenges WHERE id = ?1");
  s.Bind(1, id);
  if (!s.Step()) return nullptr;
  Json gauges = Json::array();
  auto g = db.Prepare("SELECT gauge_id FROM challenge_gauges WHERE challenge_id = ?1 ORDER BY gauge_id");
  g.Bind(1, id);
  std::vector<int64_t> gaugeIds;
  while (g.Step()) gaugeIds.push_back(g.Int(0));
  for (int64_t gauge : gaugeIds) gauges.push_back(GaugeById(db, gauge));
  auto w = db.Prepare("SELECT 1 FROM challenge_winners WHERE challenge_id = ?1 AND player_id = ?2");
  // The statement is stepped while the result is built: finding a row means the viewer is among
  // the winners.
  w.Bind(1, id).Bind(2, viewer);
  const std::string type = s.Text(0);
  return {{"id", id},
          {"target_name", TargetName(db, LevelOf(type), s.Int(1))},
          {"target_type", type},
          {"name", s.Text(2)},
          {"description", s.Text(3)},
          {"creator", PlayerShortById(db, s.Int(4))},
          {"type", s.Int(5)},
          {"start_date", s.Text(6)},
          {"end_date", s.Text(7)},
          {"resolved_time", OptJson(s.OptText(8))},
          {"max_winners", s.Int(9)},
          {"objective", s.Int(10)},
          {"reward", s.Text(11)},
          {"coin_reward", s.Int(12)},
          {"player_coin_reward", s.Int(13)},
          {"is_winner", w.Step()},
          {"gauges", gauges}};
}

}  // namespace

// Applies the same visibility rule as Visible and also drops the challenges the player has masked.
// The newest ids come first.
void ListChallenges(Call& call) {
  CheckQueryKeys(call, {"page"});
  const int page = PageNumber(call);
  Placement me = PlacementOf(call.db, call.me);
  // One condition serves both the count and the page, so the total always describes the same set
  // as the rows. Parameters 1 to 4 belong to it; 5 and 6 exist only in the page query.
  const char* where =
      " FROM challenges c WHERE NOT EXISTS (SELECT 1 FROM challenge_masks m WHERE m.challenge_id = c.id AND "
      "m.player_id = ?1) AND (c.creator_id = ?1 OR c.target_type = 'national' OR (c.target_type = 'player' AND "
      "c.target_id = ?1) OR (c.target_type = 'team' AND c.target_id = ?2) OR (c.target_type = 'unit' AND "
      "c.target_id = ?3) OR (c.target_type = 'center' AND c.target_id = ?4))";
  auto bind = [&](Statement& s) { s.Bind(1, call.me).Bind(2, me.team).Bind(3, me.unit).Bind(4, me.center); };
  auto count = call.db.Prepare(std::string("SELECT COUNT(*)") + where);
  bind(count);
  count.Step();
  auto rows = call.db.Prepare(std::string("SELECT c.id") + where + " ORDER BY c.id DESC LIMIT ?5 OFFSET ?6");
  bind(rows);
  // Pages count from 1, so page 3 skips two full pages. The cast makes the multiplication run in
  // 64 bits.
  rows.Bind(5, kPageSize).Bind(6, static_cast<int64_t>(page - 1) * kPageSize);
  std::vector<int64_t> ids;
  while (rows.Step()) ids.push_back(rows.Int(0));
  Json results = Json::array();
  for (int64_t id : ids) results.push_back(ChallengeJson(call.db, id, call.me));
  call.Ok(PageEnvelope(call, count.Int(0), page, kPageSize, std::move(results)));
}

namespace {

// "gauges" is a list of gauge ids separated by commas (brackets and blanks allowed).
std::vector<int64_t> ParseGaugeList(Database& db, const std::string& text) {
  // Ids keep the order in which they first appear. For example "[3, 5,3]" gives 3 and 5: the
  // bracket and the blank flush nothing, and the second 3 is dropped.
  std::vector<int64_t> ids;
  std::string current;
  auto flush = [&] {
    // Two separators in a row, or one at the start, arrive here with nothing collected and are not
    // an error.
    if (current.empty()) return;
    auto id = ParseInt64(current);
    if (!id || *id <= 0) throw HttpError{400, "\"gauges\" must be gauge ids separated by commas"};
    auto s = db.Prepare("SELECT 1 FROM gauges WHERE id = ?1");
    s.Bind(1, *id);
    if (!s.Step()) throw HttpError{400, "unknown gauge " + current};
    // A repeated id is skipped so that CreateChallenge links each gauge to the challenge once.
    if (std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
    current.clear();
  };
  for (char c : text) {
    if (c == ',' || c == ' ' || c == '[' || c == ']') {
      flush();
    } else {
      current.push_back(c);
    }
  }
  // The last id may have no separator after it, so it still has to be flushed here.
  flush();
  return ids;
}

}  // namespace

void CreateChallenge(Call& call) {
  const std::string start = call.DateField("start_date");
  const std::string end = call.DateField("end_date");
  const std::string name = call.RequireField("name");
  const std::string description = call.Field("description").value_or("");
  const int64_t type = call.IntField("type");
  const int level = LevelOf(call.RequireField("target_type"));
  const int64_t target = call.IntField("target_id");
  const int64_t coinReward = call.IntField("coin_reward");
  const int64_t maxWinners = call.OptIntField("max_winners").value_or(0);
  const int64_t objective = call.OptIntField("objective").value_or(0);
  const std::string reward = call.Field("reward").value_or("");
  if (name.empty() || name.size() > 200) throw HttpError{400, "\"name\" must have 1 to 200 characters"};
  if (description.size() > 2000 || reward.size() > 500) throw HttpError{400, "text too long"};
  // This check must precede TargetName and kLevelWords, which both use the level as an array
  // index.
  if (level < 0) throw HttpError{400, "\"target_type\" must be player, team, unit, center or national"};
  // The dates are compared as text, which needs a format whose alphabetical order is also its date
  // order. Equal dates are refused.
  if (!(start < end)) throw HttpError{400, "\"start_date\" must come before \"end_date\""};
  if (coinReward < 0 || maxWinners < 0 || objective < 0) throw HttpError{400, "amounts cannot be negative"};
  std::vector<int64_t> gauges = ParseGaugeList(call.db, call.Field("gauges").value_or(""));
  if (level < 4 && TargetName(call.db, level, target).empty()) throw HttpError{400, "unknown target"};
  // Managers set challenges inside what they manage; only the boss for the whole organisation.
  Placement me = PlacementOf(call.db, call.me);
  // A role below 2 is always refused, and national needs role 5. For the other levels the role is
  // not enough: even role 5 must have the target in its scope.
  if (me.role < 2 || (level == 4 && me.role < 5) || (level < 4 && !InScopeOf(call.db, call.me, level, target))) {
    throw HttpError{403, "you may not set a challenge for this target"};
  }
  Transaction tx(call.db);
  auto insert = call.db.Prepare(
      "INSERT INTO challenges(target_type, target_id, name, description, creator_id, type, start_date, end_date, "
      "max_winners, objective, reward, coin_reward) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
  // A national challenge is stored with target 0, whatever target_id the request carried.
  insert.Bind(1, kLevelWords[level]).Bind(2, level == 4 ? 0 : target).Bind(3, name).Bind(4, description);
  insert.Bind(5, call.me).Bind(6, type).Bind(7, start).Bind(8, end).Bind(9, maxWinners).Bind(10, objective);
  insert.Bind(11, reward).Bind(12, coinReward).Run();
  // The id must be read before the gauge links are inserted, since a later insert can replace the
  // last insert id.
  const int64_t id = call.db.LastInsertId();
  auto link = call.db.Prepare("INSERT INTO challenge_gauges(challenge_id, gauge_id) VALUES (?1, ?2)");
  for (int64_t gauge : gauges) {
    // The one prepared statement is reused for each gauge, so it is reset before new values are
    // bound.
    link.Reset();
    link.Bind(1, id).Bind(2, gauge).Run();
  }
  tx.Commit();
  Json challenge = ChallengeJson(call.db, id, call.me);
  // Players are notified after the commit, so no one is told of a challenge that was not stored.
  push::NotifyPlayers(call, push::PlayersOf(call.db, level, target), "challenge", challenge);
  call.Send(201, challenge);
}

// Masking hides the challenge from this player's own list only; the challenge itself and everyone
// else's list are unchanged.
void MaskChallenge(Call& call) {
  const int64_t id = call.IdArg();
  auto s = call.db.Prepare("SELECT 1 FROM challenges WHERE id = ?1");
  s.Bind(1, id);
  if (!s.Step()) throw HttpError{404, "challenge not found"};
  if (!Visible(call.db, id, call.me)) throw HttpError{403, "not your challenge"};
  // Masking the same challenge twice is accepted: the second insert is ignored and the answer is
  // the same.
  auto mask = call.db.Prepare("INSERT OR IGNORE INTO challenge_masks(challenge_id, player_id) VALUES (?1, ?2)");
  mask.Bind(1, id).Bind(2, call.me).Run();
  call.Ok(ChallengeJson(call.db, id, call.me));
}

}  // namespace api

}  // namespace palmares::server
