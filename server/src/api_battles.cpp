// One-to-one battles and team battles on a gauge over a period.
#include <ctime>

#include "server/src/api.h"
#include "server/src/push/push.h"
#include "server/src/records.h"

namespace palmares::server {

namespace api {

namespace {

// Runs a battle from challenge to result. CreateBattle stores it as pending, Act lets a side
// answer, cancel or hide it, and ListBattles pages through those the player can see. All three
// answer through BattleJson, which first has ResolveIfDue settle an accepted battle whose period
// is over, so here the result is worked out when a battle is read, not on a timer. The numbers
// below are stored in the database and sent to the client, so they must not be renumbered.
enum Status { kPending = 0, kAccepted = 1, kRejected = 2, kFinished = 3, kCanceled = 4 };

// The day in the server's local time zone. Year, month and day in this fixed width sort as text in
// the order of time, which the comparisons of dates as strings rely on.
std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &tm);
  return buffer;
}

// Σvalue and Σtotal of one side over [start, end).
std::pair<double, double> SideFigures(Database& db, bool team, int64_t side, int64_t gauge, const std::string& start,
                                      const std::string& end) {
  // A team's figures follow the players' present team_id: somebody who changes team takes all
  // their rows of the period along to the new one.
  auto s = db.Prepare(team ? "SELECT COALESCE(SUM(v.value), 0), COALESCE(SUM(v.total), 0) FROM gauge_values v "
                             "JOIN players p ON p.id = v.player_id WHERE v.gauge_id = ?1 AND v.day >= ?2 "
                             "AND v.day < ?3 AND p.team_id = ?4"
                           : "SELECT COALESCE(SUM(value), 0), COALESCE(SUM(total), 0) FROM gauge_values "
                             "WHERE gauge_id = ?1 AND day >= ?2 AND day < ?3 AND player_id = ?4");
  s.Bind(1, gauge).Bind(2, start).Bind(3, end).Bind(4, side);
  // An aggregate without GROUP BY gives exactly one row, and COALESCE makes it 0 and 0 when no day
  // matches, so the result of Step needs no test.
  s.Step();
  return {s.Real(0), s.Real(1)};
}

struct BattleRow {
  int64_t id = 0;
  bool team = false;
  // Only one pair is meant to be set, according to `team`. The code below dereferences the pair of
  // the battle's kind without a test, so a row must have both of its ids.
  std::optional<int64_t> challengerPlayer, challengedPlayer, challengerTeam, challengedTeam;
  int64_t gauge = 0;
  int status = 0;
  std::string start, end;
  bool maskedByChallenger = false, maskedByChallenged = false;
};

std::optional<BattleRow> LoadBattle(Database& db, int64_t id) {
  auto s = db.Prepare(
      "SELECT id, kind, challenger_player_id, challenged_player_id, challenger_team_id, challenged_team_id, "
      "gauge_id, status, start_date, end_date, masked_by_challenger, masked_by_challenged FROM battles WHERE id = ?1");
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  BattleRow b;
  b.id = s.Int(0);
  b.team = s.Text(1) == "team";
  b.challengerPlayer = s.OptInt(2);
  b.challengedPlayer = s.OptInt(3);
  b.challengerTeam = s.OptInt(4);
  b.challengedTeam = s.OptInt(5);
  b.gauge = s.Int(6);
  b.status = static_cast<int>(s.Int(7));
  b.start = s.Text(8);
  b.end = s.Text(9);
  b.maskedByChallenger = s.Int(10) != 0;
  b.maskedByChallenged = s.Int(11) != 0;
  return b;
}

// An accepted battle whose period is over is decided from the daily rows.
void ResolveIfDue(Database& db, const BattleRow& b) {
  // The end day is not part of the period, so a battle is due on that day itself, once all the
  // counted days are past.
  if (b.status != kAccepted || b.end > Today()) return;
  auto a = SideFigures(db, b.team, b.team ? *b.challengerTeam : *b.challengerPlayer, b.gauge, b.start, b.end);
  auto c = SideFigures(db, b.team, b.team ? *b.challengedTeam : *b.challengedPlayer, b.gauge, b.start, b.end);
  auto rank = db.Prepare("SELECT primary_rank FROM gauges WHERE id = ?1");
  rank.Bind(1, b.gauge);
  const bool ratio = rank.Step() && rank.Int(0) == 1;
  // With primary_rank 1 the quotient decides: 30 of 40 (0.75) beats 50 of 100 (0.5), while by
  // plain value the 50 would win. A total of 0 scores 0 and avoids the division.
  auto score = [&](std::pair<double, double> f) { return ratio ? (f.second > 0 ? f.first / f.second : 0) : f.first; };
  int64_t winner = 0;  // 0: a draw
  // Both comparisons are strict, so equal scores leave the winner at 0.
  if (score(a) > score(c)) winner = b.team ? *b.challengerTeam : *b.challengerPlayer;
  if (score(c) > score(a)) winner = b.team ? *b.challengedTeam : *b.challengedPlayer;
  auto u = db.Prepare("UPDATE battles SET status = ?2, winner = ?3, resolved_time = ?4 WHERE id = ?1");
  u.Bind(1, b.id).Bind(2, kFinished).Bind(3, winner).Bind(4, NowIso()).Run();
}

// Returns null for an unknown id. Reading is not free of effects: it may finish the battle and
// store its winner.
Json BattleJson(Database& db, int64_t id) {
  auto found = LoadBattle(db, id);
  if (!found) return nullptr;
  ResolveIfDue(db, *found);
  // Loaded again because ResolveIfDue writes to the database and not to the struct; `found` may
  // still say accepted.
  BattleRow b = *LoadBattle(db, id);
  auto s = db.Prepare(
      "SELECT winner, sent_time, responded_time, resolved_time, token FROM battles WHERE id = ?1");
  s.Bind(1, id);
  s.Step();
  Json out;
  out["id"] = b.id;
  out["kind"] = b.team ? "team" : "player";
  std::optional<int64_t> challengerTeam = b.challengerTeam, challengedTeam = b.challengedTeam;
  if (!b.team) {
    out["challenger_player"] = ParticipantById(db, b.challengerPlayer);
    out["challenged_player"] = ParticipantById(db, b.challengedPlayer);
    // A battle between players stores no teams, so the ones shown are where the two are placed
    // now, not when the challenge was sent.
    challengerTeam = PlacementOf(db, *b.challengerPlayer).team;
    challengedTeam = PlacementOf(db, *b.challengedPlayer).team;
  }
  out["challenger_team"] = TeamById(db, challengerTeam);
  out["challenged_team"] = TeamById(db, challengedTeam);
  if (b.team) {
    out["challenger"] = out["challenger_team"];
    out["challenged"] = out["challenged_team"];
  }
  out["gauge"] = GaugeById(db, b.gauge);
  out["status"] = b.status;
  out["start_date"] = b.start;
  out["end_date"] = b.end;
  out["winner"] = s.Int(0);
  // Pending, rejected and canceled battles show 0 as values and null as totals. A finished one is
  // summed afresh, so daily rows changed later alter the figures shown but not the stored winner.
  const bool counted = b.status == kAccepted || b.status == kFinished;
  auto a = counted ? SideFigures(db, b.team, b.team ? *b.challengerTeam : *b.challengerPlayer, b.gauge, b.start, b.end)
                   : std::pair<double, double>{0, 0};
  auto c = counted ? SideFigures(db, b.team, b.team ? *b.challengedTeam : *b.challengedPlayer, b.gauge, b.start, b.end)
                   : std::pair<double, double>{0, 0};
  out["challenger_value"] = a.first;
  out["challenger_total_value"] = counted ? Json(a.second) : Json(nullptr);
  out["challenged_value"] = c.first;
  out["challenged_total_value"] = counted ? Json(c.second) : Json(nullptr);
  out["sent_time"] = s.Text(1);
  out["responded_time"] = OptJson(s.OptText(2));
  out["resolved_time"] = OptJson(s.OptText(3));
  out["token"] = OptJson(s.OptInt(4));
  return out;
}

// Gives 0 when the player owns no team, and the one with the lowest id when they own several.
int64_t OwnedTeam(Database& db, int64_t player) {
  auto s = db.Prepare("SELECT id FROM teams WHERE owner_id = ?1 ORDER BY id LIMIT 1");
  s.Bind(1, player);
  return s.Step() ? s.Int(0) : 0;
}

bool Exists(Database& db, const char* table, int64_t id) {
  // A table name cannot be a bound parameter, so it is joined into the SQL. Callers must pass
  // fixed names, as CreateBattle does, and never text from a request.
  auto s = db.Prepare(std::string("SELECT 1 FROM ") + table + " WHERE id = ?1");
  s.Bind(1, id);
  return s.Step();
}

}  // namespace

// The target comes from the field "team" or "player", and the challenger is the caller or the team
// they own. The checks throw before the insert runs, so a refused challenge leaves no row.
void CreateBattle(Call& call, bool team) {
  const int64_t target = call.IntField(team ? "team" : "player");
  const int64_t gauge = call.IntField("gauge");
  const std::string start = call.DateField("start_date");
  const std::string end = call.DateField("end_date");
  const std::optional<int64_t> token = call.OptIntField("token");
  if (token && (*token < 0 || *token > 4)) throw HttpError{400, "\"token\" must be a colour 0 to 4"};
  // Equal dates are refused too: with the end day left out, the period would have no days.
  if (!(start < end)) throw HttpError{400, "\"start_date\" must come before \"end_date\""};
  if (!Exists(call.db, "gauges", gauge)) throw HttpError{400, "unknown gauge"};
  if (!Exists(call.db, team ? "teams" : "players", target)) throw HttpError{400, team ? "unknown team" : "unknown player"};
  auto insert = call.db.Prepare(
      "INSERT INTO battles(kind, challenger_player_id, challenged_player_id, challenger_team_id, challenged_team_id, "
      "gauge_id, status, start_date, end_date, sent_time, token) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8, ?9, ?10)");
  insert.Bind(1, team ? "team" : "player");
  if (team) {
    const int64_t mine = OwnedTeam(call.db, call.me);
    if (mine == 0) throw HttpError{403, "only a team's owner may challenge for it"};
    if (mine == target) throw HttpError{400, "a team cannot challenge itself"};
    insert.BindNull(2).BindNull(3).Bind(4, mine).Bind(5, target);
  } else {
    if (target == call.me) throw HttpError{400, "a player cannot challenge themself"};
    insert.Bind(2, call.me).Bind(3, target).BindNull(4).BindNull(5);
  }
  // The status is the literal 0 in the SQL, which is kPending.
  insert.Bind(6, gauge).Bind(7, start).Bind(8, end).Bind(9, NowIso()).Bind(10, token).Run();
  // The id has to be read before anything else is inserted on this connection.
  Json battle = BattleJson(call.db, call.db.LastInsertId());
  push::NotifyBattle(call, battle);
  call.Send(201, battle);
}

namespace {

// Which side of the battle the player acts for: 1 challenger, 2 challenged, 0 neither.
int SideOf(Database& db, const BattleRow& b, int64_t player) {
  // An empty optional never equals a number, so an unset id matches no player.
  if (!b.team) return b.challengerPlayer == player ? 1 : b.challengedPlayer == player ? 2 : 0;
  const int64_t owned = OwnedTeam(db, player);
  if (owned == 0) return 0;
  return b.challengerTeam == owned ? 1 : b.challengedTeam == owned ? 2 : 0;
}

}  // namespace

// "mask", "accept" and "reject" are told apart by name, and any other action is handled as a
// cancel, so the caller must pass only the actions it means to offer.
void Act(Call& call, bool team, const std::string& action) {
  auto b = LoadBattle(call.db, call.IdArg());
  // A battle of the other kind is reported as not found, so a team battle cannot be reached
  // through the player form of the call.
  if (!b || b->team != team) throw HttpError{404, "battle not found"};
  const int side = SideOf(call.db, *b, call.me);
  if (side == 0) throw HttpError{403, "not your battle"};
  if (action == "mask") {
    // Hides the battle from the lists of the acting side alone and is allowed in any status. For a
    // team it goes for all its members, as the flag belongs to the side.
    auto u = call.db.Prepare(side == 1 ? "UPDATE battles SET masked_by_challenger = 1 WHERE id = ?1"
                                       : "UPDATE battles SET masked_by_challenged = 1 WHERE id = ?1");
    u.Bind(1, b->id).Run();
  } else {
    int next = 0;
    if (action == "accept" || action == "reject") {
      if (side != 2) throw HttpError{403, "only the challenged side may answer"};
      if (b->status != kPending) throw HttpError{409, "the battle is no longer pending"};
      next = action == "accept" ? kAccepted : kRejected;
    } else {
      if (side != 1) throw HttpError{403, "only the challenger may cancel"};
      // The challenger may still withdraw after the other side has accepted, but not once the
      // battle is rejected, finished or canceled.
      if (b->status != kPending && b->status != kAccepted) throw HttpError{409, "the battle can no longer be canceled"};
      next = kCanceled;
    }
    auto u = call.db.Prepare("UPDATE battles SET status = ?2, responded_time = ?3 WHERE id = ?1");
    // A cancel sets responded_time as well, replacing the time of an earlier acceptance.
    u.Bind(1, b->id).Bind(2, next).Bind(3, NowIso()).Run();
  }
  // Accepting a battle whose end day has already come finishes it within this call, so the answer
  // can show status 3 instead of 1.
  Json battle = BattleJson(call.db, b->id);
  if (action != "mask") push::NotifyBattle(call, battle);  // a status change reaches the other side
  call.Ok(battle);
}

void ListBattles(Call& call) {
  CheckQueryKeys(call, {"page"});
  const int page = PageNumber(call);
  // Members see the battles of the team they are placed in, whereas Act goes by ownership: being
  // listed a team battle does not mean being allowed to act on it.
  const int64_t team = PlacementOf(call.db, call.me).team;
  // The count and the page share this condition, so the total always describes the same set as the
  // rows.
  const char* where =
      " FROM battles WHERE (kind = 'player' AND ((challenger_player_id = ?1 AND masked_by_challenger = 0) OR "
      "(challenged_player_id = ?1 AND masked_by_challenged = 0))) OR (kind = 'team' AND "
      "((challenger_team_id = ?2 AND masked_by_challenger = 0) OR (challenged_team_id = ?2 AND masked_by_challenged = 0)))";
  auto count = call.db.Prepare(std::string("SELECT COUNT(*)") + where);
  count.Bind(1, call.me).Bind(2, team);
  count.Step();
  auto rows = call.db.Prepare(std::string("SELECT id") + where + " ORDER BY id DESC LIMIT ?3 OFFSET ?4");
  // Pages count from 1, so page 3 skips two full pages. The product is computed in 64 bits so that
  // a large page number does not overflow an int.
  rows.Bind(1, call.me).Bind(2, team).Bind(3, kPageSize).Bind(4, static_cast<int64_t>(page - 1) * kPageSize);
  std::vector<int64_t> ids;
  while (rows.Step()) ids.push_back(rows.Int(0));
  Json results = Json::array();
  // Done after the id query has been read to its end, since BattleJson may update the same table.
  for (int64_t id : ids) results.push_back(BattleJson(call.db, id));
  call.Ok(PageEnvelope(call, count.Int(0), page, kPageSize, std::move(results)));
}

}  // namespace api

}  // namespace palmares::server
