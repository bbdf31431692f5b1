/*
 * Reads players, teams, units, centres, gauges and jobs from the database and shapes them as Json.
 * Player readers share one column list and pick from it through an enum; the other entities, jobs
 * aside, pair a select text with a row reader, run by One for a single id or by All for the whole
 * table. Some readers query again for each row, for an owner or for criteria, while the outer
 * statement is still on that row. A lookup by id gives a null Json when the id is absent or
 * matches no row, whereas PlacementOf falls back to its defaults.
 */
#include "server/src/records.h"

#include "server/src/avatars.h"

namespace palmares::server {

// The order is a contract with PlayerColumn, whose values are positions in this list. Every column
// carries the prefix p., so a query using it must alias the players table as p.
const char* const kPlayerColumns =
    "p.id, p.username, p.email, p.first_name, p.last_name, p.pseudo, p.role, p.tag, p.team_id, p.job_id, "
    "p.birthday, p.enabled, p.coins, p.green_tokens, p.blue_tokens, p.red_tokens, p.purple_tokens, "
    "p.gold_tokens, p.mein_team, p.mein_unit, p.mein_center, p.nb_boosters, p.challenge_budget, p.nb_owned, "
    "p.avatar_thumbnail, p.gender, p.eyes_color, p.hair_color, p.mouth_color";

namespace {

// Counts from kId = 0 to kMouthColor = 28, one entry per column of kPlayerColumns. A column added
// or moved there needs the same change here; otherwise later readers silently take their
// neighbour's value.
enum PlayerColumn {
  kId, kUsername, kEmail, kFirstName, kLastName, kPseudo, kRole, kTag, kTeam, kJob,
  kBirthday, kEnabled, kCoins, kGreen, kBlue, kRed, kPurple,
  kGold, kMeinTeam, kMeinUnit, kMeinCenter, kBoosters, kBudget, kOwned,
  kThumbnail, kGender, kEyesColor, kHairColor, kMouthColor
};

// The reader runs while the statement is on its row and must copy what it needs into the Json,
// since the statement ends with this function.
Json PlayerQueryOne(Database& db, int64_t id, Json (*reader)(const Statement&)) {
  auto stmt = db.Prepare(std::string("SELECT ") + kPlayerColumns + " FROM players p WHERE p.id = ?1");
  stmt.Bind(1, id);
  return stmt.Step() ? reader(stmt) : Json(nullptr);
}

// Entities are read with the same column order: id, name, icon, enabled, owner_id, then extras.
Json EntityBase(Database& db, const Statement& row) {
  // The owner is fetched by a query of its own for each row; a null owner_id gives a null owner
  // without a query.
  Json out;
  out["id"] = row.Int(0);
  out["name"] = row.Text(1);
  out["icon"] = row.Text(2);
  out["enabled"] = row.Int(3) != 0;
  out["owner"] = PlayerShortById(db, row.OptInt(4));
  return out;
}

// Columns 5 and 6 follow the five that EntityBase reads. Index 5 is the unit here but the centre
// in UnitFromRow, so each reader fits only its own select.
Json TeamFromRow(Database& db, const Statement& row) {
  Json out = EntityBase(db, row);
  out["unit"] = OptJson(row.OptInt(5));
  out["job"] = OptJson(row.OptInt(6));
  return out;
}

Json UnitFromRow(Database& db, const Statement& row) {
  Json out = EntityBase(db, row);
  out["center"] = OptJson(row.OptInt(5));
  return out;
}

// These texts stop after the table name because One appends a WHERE clause and All an ORDER BY; a
// clause added here would break the combined SQL.
constexpr const char* kTeamSelect = "SELECT id, name, icon, enabled, owner_id, unit_id, job_id FROM teams";
constexpr const char* kUnitSelect = "SELECT id, name, icon, enabled, owner_id, center_id FROM units";
constexpr const char* kCenterSelect = "SELECT id, name, icon, enabled, owner_id FROM centers";
// GaugeFromRow reads these columns by bare position, 0 to 22, so a new one is best added at the
// end.
constexpr const char* kGaugeSelect =
    "SELECT id, name, description, short_description, resolution, resolution_days, icon, priority, "
    "primary_rank, secondary_rank, ratio_multiplier, ratio_multiplier_2, ratio_multiplier_3, "
    "ratio_multiplier_4, total_multiplier, total_multiplier_2, total_multiplier_3, total_multiplier_4, "
    "enabled, battle_type, start_date, end_date, token_multiplier FROM gauges";

Json GaugeFromRow(Database& db, const Statement& row) {
  Json out;
  out["id"] = row.Int(0);
  out["name"] = row.Text(1);
  out["description"] = row.Text(2);
  out["short_description"] = row.Text(3);
  out["resolution"] = row.Int(4);
  out["resolution_days"] = row.Int(5);
  out["icon"] = row.Text(6);
  out["priority"] = row.Int(7);
  out["primary_rank"] = row.Int(8);
  out["secondary_rank"] = row.Int(9);
  out["ratio_multiplier"] = row.Real(10);
  out["ratio_multiplier_2"] = row.Real(11);
  out["ratio_multiplier_3"] = row.Real(12);
  out["ratio_multiplier_4"] = row.Real(13);
  out["total_multiplier"] = row.Real(14);
  out["total_multiplier_2"] = row.Real(15);
  out["total_multiplier_3"] = row.Real(16);
  out["total_multiplier_4"] = row.Real(17);
  out["enabled"] = row.Int(18) != 0;
  out["battle_type"] = row.Int(19);
  out["start_date"] = DateTimeJson(row.OptText(20));
  out["end_date"] = DateTimeJson(row.OptText(21));
  out["token_multiplier"] = row.Int(22);
  // Starting from an array makes a gauge without criteria answer with an empty list instead of
  // null.
  Json criteria = Json::array();
  // A second statement runs while the gauge row stays current. Position sets the order of the
  // criteria and id settles ties, so the list comes out the same each time.
  auto c = db.Prepare(
      "SELECT id, display, column_index, criterion_type, criterion_value, explain, explain_mode, label "
      "FROM gauge_criteria WHERE gauge_id = ?1 ORDER BY position, id");
  c.Bind(1, row.Int(0));
  while (c.Step()) {
    criteria.push_back({{"id", c.Int(0)},
                        {"display", c.Int(1)},
                        {"column", c.Int(2)},
                        {"criterion_type", c.Int(3)},
                        {"criterion_value", c.Real(4)},
                        {"explain", c.Int(5) != 0},
                        {"explain_mode", c.Int(6)},
                        {"label", c.Text(7)}});
  }
  out["criteria"] = std::move(criteria);
  return out;
}

// An absent id returns null before any SQL is prepared. The id is bound as a parameter; only the
// fixed select text is concatenated.
template <class Reader>
Json One(Database& db, const char* select, std::optional<int64_t> id, Reader reader) {
  if (!id) return nullptr;
  auto stmt = db.Prepare(std::string(select) + " WHERE id = ?1");
  stmt.Bind(1, *id);
  return stmt.Step() ? reader(db, stmt) : Json(nullptr);
}

// No row is filtered out, so disabled entities are listed too, with their enabled flag. Readers
// that look up owners or criteria add queries for each row, so the cost grows with the table.
template <class Reader>
Json All(Database& db, const char* select, Reader reader) {
  Json out = Json::array();
  auto stmt = db.Prepare(std::string(select) + " ORDER BY id");
  while (stmt.Step()) out.push_back(reader(db, stmt));
  return out;
}

}  // namespace

// Works only on a row selected with kPlayerColumns first, as do the player readers below that
// build on it.
Json UserFromRow(const Statement& row) {
  return {{"email", row.Text(kEmail)},
          {"first_name", row.Text(kFirstName)},
          {"last_name", row.Text(kLastName)},
          {"username", row.Text(kUsername)}};
}

// An absent team is null here, while PlayerDetailsFromRow sends -1 for it.
Json PlayerShortFromRow(const Statement& row) {
  return {{"avatar_thumbnail", row.Text(kThumbnail)},
          {"id", row.Int(kId)},
          {"pseudo", row.Text(kPseudo)},
          {"role", row.Int(kRole)},
          {"tag", row.Text(kTag)},
          {"team", OptJson(row.OptInt(kTeam))},
          {"user", UserFromRow(row)},
          {"nb_owned", row.Int(kOwned)},
          {"enabled", row.Int(kEnabled) != 0}};
}

Json ParticipantFromRow(const Statement& row) {
  return {{"id", row.Int(kId)},
          {"user", UserFromRow(row)},
          {"avatar_thumbnail", row.Text(kThumbnail)},
          {"pseudo", row.Text(kPseudo)}};
}

Json PlayerDetailsFromRow(const Statement& row) {
  // Holds only the columns stored with the player; PlayerDetailsById passes this object on to
  // AddAvatarParts afterwards.
  Json avatar = {{"gender", row.Int(kGender)},
                 {"eyes_color", row.Text(kEyesColor)},
                 {"hair_color", row.Text(kHairColor)},
                 {"mouth_color", row.Text(kMouthColor)},
                 {"thumbnail", row.Text(kThumbnail)}};
  Json out;
  out["avatar"] = std::move(avatar);
  // No birthday is no key (an empty text would read as a date of year 1).
  if (!row.IsNull(kBirthday) && !row.Text(kBirthday).empty()) out["birthday"] = row.Text(kBirthday);
  out["coins"] = row.Int(kCoins);
  out["customizations"] = Json::array();
  out["enabled"] = row.Int(kEnabled) != 0;
  out["id"] = row.Int(kId);
  out["pseudo"] = row.Text(kPseudo);
  out["role"] = row.Int(kRole);
  out["tag"] = row.Text(kTag);
  // Plain longs on the client: an absent team or job is sent as the placeholder id -1.
  out["team"] = row.IsNull(kTeam) ? -1 : row.Int(kTeam);
  out["job"] = row.IsNull(kJob) ? -1 : row.Int(kJob);
  out["user"] = UserFromRow(row);
  out["green_tokens"] = row.Int(kGreen);
  out["blue_tokens"] = row.Int(kBlue);
  out["red_tokens"] = row.Int(kRed);
  out["purple_tokens"] = row.Int(kPurple);
  out["gold_tokens"] = row.Int(kGold);
  // Unlike team and job above, these three stay null when absent.
  out["mein_team"] = OptJson(row.OptInt(kMeinTeam));
  out["mein_unit"] = OptJson(row.OptInt(kMeinUnit));
  out["mein_center"] = OptJson(row.OptInt(kMeinCenter));
  out["nb_boosters"] = row.Int(kBoosters);
  out["challenge_budget"] = row.Int(kBudget);
  return out;
}

Json PlayerShortById(Database& db, std::optional<int64_t> id) {
  return id ? PlayerQueryOne(db, *id, PlayerShortFromRow) : Json(nullptr);
}
// The null test comes first because an unknown player has no avatar object to extend; the caller
// then gets plain null.
Json PlayerDetailsById(Database& db, int64_t id) {
  Json details = PlayerQueryOne(db, id, PlayerDetailsFromRow);
  if (!details.is_null()) AddAvatarParts(db, id, details["avatar"]);
  return details;
}
Json ParticipantById(Database& db, std::optional<int64_t> id) {
  return id ? PlayerQueryOne(db, *id, ParticipantFromRow) : Json(nullptr);
}

// Each call must pair a select with the reader written for its columns. Centres have no extra
// columns, so EntityBase serves as their reader directly.
Json TeamById(Database& db, std::optional<int64_t> id) { return One(db, kTeamSelect, id, TeamFromRow); }
Json UnitById(Database& db, std::optional<int64_t> id) { return One(db, kUnitSelect, id, UnitFromRow); }
Json CenterById(Database& db, std::optional<int64_t> id) { return One(db, kCenterSelect, id, EntityBase); }
Json GaugeById(Database& db, std::optional<int64_t> id) { return One(db, kGaugeSelect, id, GaugeFromRow); }

Json AllTeams(Database& db) { return All(db, kTeamSelect, TeamFromRow); }
Json AllUnits(Database& db) { return All(db, kUnitSelect, UnitFromRow); }
Json AllCenters(Database& db) { return All(db, kCenterSelect, EntityBase); }
Json AllGauges(Database& db) { return All(db, kGaugeSelect, GaugeFromRow); }

// Jobs have no icon or owner and their enabled flag sits at column 2, so EntityBase and All do not
// fit and the row is read here.
Json AllJobs(Database& db) {
  Json out = Json::array();
  auto stmt = db.Prepare("SELECT id, name, enabled FROM jobs ORDER BY id");
  while (stmt.Step()) out.push_back({{"enabled", stmt.Int(2) != 0}, {"id", stmt.Int(0)}, {"name", stmt.Text(1)}});
  return out;
}

// Finds the team, unit and centre of a player, using the mein_ columns wherever the direct chain
// has a gap; 0 means none.
Placement PlacementOf(Database& db, int64_t playerId) {
  Placement out;
  // The joins repeat the COALESCE of the selected columns, so each parent is read from the same
  // team or unit that is reported. With no team at all, mein_unit 4 and unit 4 in centre 2, the
  // result is team 0, unit 4, centre 2. LEFT JOIN keeps the player's row when a team or unit is
  // missing.
  auto stmt = db.Prepare(
      "SELECT p.role, COALESCE(p.team_id, p.mein_team, 0), COALESCE(t.unit_id, p.mein_unit, 0), "
      "COALESCE(u.center_id, p.mein_center, 0) FROM players p "
      "LEFT JOIN teams t ON t.id = COALESCE(p.team_id, p.mein_team) "
      "LEFT JOIN units u ON u.id = COALESCE(t.unit_id, p.mein_unit) WHERE p.id = ?1");
  stmt.Bind(1, playerId);
  // An unknown player id gives no row and leaves the Placement at its initial values.
  if (stmt.Step()) {
    out.role = static_cast<int>(stmt.Int(0));
    out.team = stmt.Int(1);
    out.unit = stmt.Int(2);
    out.center = stmt.Int(3);
  }
  return out;
}

}  // namespace palmares::server
