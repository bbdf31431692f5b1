// Teams, units, centres, gauges, jobs and pokes.
#include <algorithm>
#include <tuple>

#include "server/src/api.h"
#include "server/src/records.h"
#include "server/src/text_fold.h"

namespace palmares::server {

// Turns a level word into its position in the list, or -1 for a word that is not there. The
// positions follow the numbering InScopeOf uses for its level argument: "team" gives 1, "unit"
// gives 2, "center" gives 3.
int LevelOf(const std::string& word) {
  static const char* words[] = {"player", "team", "unit", "center", "national"};
  for (int i = 0; i < 5; ++i) {
    if (word == words[i]) return i;
  }
  return -1;
}

// Throws a 400 naming the first query key that is not in the allowed list. Values are not looked
// at, and an empty list refuses every parameter.
void CheckQueryKeys(const Call& call, std::initializer_list<const char*> allowed) {
  for (const auto& [key, value] : call.req.params) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) throw HttpError{400, "unknown parameter \"" + key + "\""};
  }
}

// Finds the target's ancestor at the caller's own level and compares it with the caller's entity.
// Only roles 2 to 4 are compared; the other roles return before the target is looked up.
bool InScopeOf(Database& db, int64_t playerId, int level, int64_t id) {
  Placement me = PlacementOf(db, playerId);
  if (me.role >= 5 || me.role <= 1) return true;
  const int own = me.role - 1;  // 1 team, 2 unit, 3 centre
  // An entity wider than the caller's own cannot lie inside it: a team leader (own 1) asking about
  // a unit (level 2) is refused without a query.
  if (level > own) return false;
  int64_t team = 0, unit = 0, center = 0;
  if (level == 0) {
    Placement p = PlacementOf(db, id);
    team = p.team, unit = p.unit, center = p.center;
  } else if (level == 1) {
    // The LEFT JOIN keeps a team that has no unit, so its own leader still matches on the team id.
    auto s = db.Prepare("SELECT t.id, t.unit_id, u.center_id FROM teams t LEFT JOIN units u ON u.id = t.unit_id "
                        "WHERE t.id = ?1");
    s.Bind(1, id);
    if (!s.Step()) return false;
    team = s.Int(0), unit = s.Int(1), center = s.Int(2);
  } else if (level == 2) {
    auto s = db.Prepare("SELECT id, center_id FROM units WHERE id = ?1");
    s.Bind(1, id);
    if (!s.Step()) return false;
    unit = s.Int(0), center = s.Int(1);
  } else {
    center = id;
  }
  // Since level is at most own here, the branch taken above has filled the field compared.
  if (own == 1) return team == me.team;
  if (own == 2) return unit == me.unit;
  return center == me.center;
}

namespace api {

namespace {

// A collection of teams, units or centres: plain JSON lists, optionally searched by name and
// narrowed by a lookup key ("unit", "unit__center", "center").
struct Collection {
  const char* table;  // with alias e, joined as needed
  const char* from;
  // Same numbering as InScopeOf; the search narrowing compares it with the caller's own level.
  int level;
  // The column is pasted into the SQL text, so it must stay a constant and never come from the
  // request.
  std::vector<std::tuple<const char*, int, const char*>> lookups;  // key, level, column
  Json (*byId)(Database&, std::optional<int64_t>);
};

// Builds one WHERE clause from the parameters, selects the matching ids, then has byId build each
// record. The whole list is answered at once, without pages.
void ListCollection(Call& call, const Collection& c) {
  std::vector<const char*> allowed = {"search", "enabled", "role"};
  for (auto& l : c.lookups) allowed.push_back(std::get<0>(l));
  for (const auto& param : call.req.params) {
    const std::string& key = param.first;
    if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) == allowed.end()) {
      throw HttpError{400, "unknown parameter \"" + key + "\""};
    }
  }
  std::string where = " WHERE 1";
  std::vector<int64_t> ints;
  std::optional<std::string> search;
  bool scoped = false;
  const bool searching = call.req.has_param("search");
  // Only a search checks the lookup id against the caller's scope; a plain listing does not.
  for (auto& [key, level, column] : c.lookups) {
    if (!call.req.has_param(key)) continue;
    auto id = ParseInt64(call.req.get_param_value(key));
    if (!id) throw HttpError{400, std::string("\"") + key + "\" must be an integer"};
    if (searching && *id > 0 && !InScopeOf(call.db, call.me, level, *id)) {
      throw HttpError{403, "outside your part of the organisation"};
    }
    // The placeholder number is the value's position after the push: the first value becomes ?1,
    // the second ?2. The bind loop below relies on this.
    ints.push_back(*id);
    where += std::string(" AND ") + column + " = ?" + std::to_string(ints.size());
    scoped = true;
  }
  if (call.req.has_param("enabled")) {
    std::string e = call.req.get_param_value("enabled");
    if (e != "0" && e != "1" && e != "true" && e != "false") throw HttpError{400, "\"enabled\" must be 1 or 0"};
    where += (e == "1" || e == "true") ? " AND e.enabled = 1" : " AND e.enabled = 0";
  }
  if (call.req.has_param("role") && !ParseInt64(call.req.get_param_value("role"))) {
    throw HttpError{400, "\"role\" must be an integer"};
  }
  if (searching) {
    search = FoldText(call.req.get_param_value("search"));
    if (search->size() > 100) throw HttpError{400, "\"search\" is too long"};
    where += " AND instr(fold(e.name), ?100) > 0";
    Placement me = PlacementOf(call.db, call.me);
    // A lookup given in the request already sets the scope, so the caller's own entity is applied
    // only when there is none.
    if (!scoped && me.role >= 2 && me.role <= 4) {
      // Managers below the boss search only inside their own entity.
      const int own = me.role - 1;
      const int64_t ownId = own == 1 ? me.team : own == 2 ? me.unit : me.center;
      // A team leader (own 1) searching units (level 2) gets an empty list, not an error.
      if (own < c.level) {
        where += " AND 0";
      } else if (own == c.level) {
        ints.push_back(ownId);
        where += " AND e.id = ?" + std::to_string(ints.size());
      } else {
        // Narrows by the lookup whose level is the caller's own: a unit manager (role 3, own 2)
        // searching teams gets e.unit_id = ?1. A collection therefore needs a lookup for each
        // manager level above it, or the search is not narrowed.
        for (auto& [key, level, column] : c.lookups) {
          if (level == own) {
            ints.push_back(ownId);
            where += std::string(" AND ") + column + " = ?" + std::to_string(ints.size());
          }
        }
      }
    }
  }
  auto stmt = call.db.Prepare(std::string("SELECT e.id FROM ") + c.from + where + " ORDER BY e.id");
  for (size_t i = 0; i < ints.size(); ++i) stmt.Bind(static_cast<int>(i + 1), ints[i]);
  // The search text has the fixed number 100, far above the few numbered ids, so adding a filter
  // does not shift it.
  if (search) stmt.Bind(100, *search);
  Json out = Json::array();
  std::vector<int64_t> ids;
  while (stmt.Step()) ids.push_back(stmt.Int(0));
  for (int64_t id : ids) out.push_back(c.byId(call.db, id));
  call.Ok(out);
}

// The join is there for u.center_id; being a LEFT JOIN, it still lists teams without a unit.
const Collection kTeams{"teams", "teams e LEFT JOIN units u ON u.id = e.unit_id", 1,
                        {{"unit", 2, "e.unit_id"}, {"unit__center", 3, "u.center_id"}}, TeamById};
const Collection kUnits{"units", "units e", 2, {{"center", 3, "e.center_id"}}, UnitById};
const Collection kCenters{"centers", "centers e", 3, {}, CenterById};

void GetOne(Call& call, Json (*byId)(Database&, std::optional<int64_t>)) {
  Json record = byId(call.db, call.IdArg());
  if (record.is_null()) throw HttpError{404, "not found"};
  call.Ok(record);
}

}  // namespace

void ListPokes(Call& call) {
  // The player condition sits in the ON clause so that pokes the caller lacks stay in the list
  // with a null player_id, read as locked. In a WHERE clause it would drop them.
  auto s = call.db.Prepare(
      "SELECT k.id, k.name, k.trigger_name, k.image, pp.player_id IS NOT NULL FROM pokes k "
      "LEFT JOIN player_pokes pp ON pp.poke_id = k.id AND pp.player_id = ?1 ORDER BY k.id");
  s.Bind(1, call.me);
  Json out = Json::array();
  while (s.Step()) {
    out.push_back({{"id", s.Int(0)},
                   {"unlocked", s.Int(4) != 0},
                   {"name", s.Text(1)},
                   {"trigger", s.Text(2)},
                   {"image", s.Text(3)}});
  }
  call.Ok(out);
}

void ListTeams(Call& call) { ListCollection(call, kTeams); }
void GetTeam(Call& call) { GetOne(call, TeamById); }
void ListUnits(Call& call) { ListCollection(call, kUnits); }
void GetUnit(Call& call) { GetOne(call, UnitById); }
void ListCenters(Call& call) { ListCollection(call, kCenters); }
void GetCenter(Call& call) { GetOne(call, CenterById); }
void ListGauges(Call& call) { call.Ok(AllGauges(call.db)); }
void GetGauge(Call& call) { GetOne(call, GaugeById); }
void ListJobs(Call& call) { call.Ok(AllJobs(call.db)); }

}  // namespace api

}  // namespace palmares::server
