// Authentication, the logged-in player, and the players collection.
#include <algorithm>

#include "server/src/api.h"
#include "server/src/avatars.h"
#include "server/src/crypto.h"
#include "server/src/login_throttle.h"
#include "server/src/organisation_cache.h"
#include "server/src/records.h"
#include "server/src/text_fold.h"

namespace palmares::server {

namespace api {

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
  return text;
}

}  // namespace

void Authenticate(Call& call, int iterations, LoginThrottle& throttle) {
  // The router holds no lock here: the database is locked around each use of it only, and
  // the password hash (the slow part) runs outside, as many at once as there are threads.
  auto username = call.Field("username");
  auto password = call.Field("password");
  const Json refused = {{"non_field_errors", {"Unable to log in with provided credentials."}}};
  if (!username || !password || username->empty() || username->size() > 150 || password->size() > 1024) {
    call.Send(400, refused);
    return;
  }
  const std::string name = Upper(*username);
  if (throttle.Refused(name)) {
    call.Send(429, Json{{"detail", kLoginThrottledDetail}});
    return;
  }
  auto locked = [&] { return call.dbMutex ? std::unique_lock(*call.dbMutex) : std::unique_lock<std::mutex>(); };
  int64_t player = 0;
  std::string stored;
  {
    auto lock = locked();
    auto stmt = call.db.Prepare("SELECT id, password_hash FROM players WHERE username = ?1 AND enabled = 1");
    stmt.Bind(1, name);
    if (stmt.Step() && !stmt.IsNull(1)) {
      player = stmt.Int(0);
      stored = stmt.Text(1);
    }
  }
  // An unknown name (or an account without a password) costs the same hash as a real one,
  // so the time of the answer does not tell which accounts exist.
  const bool known = player != 0 && !stored.empty();
  const bool match = VerifyPassword(*password, known ? stored : DecoyHash(iterations));
  if (!known || !match) {
    throttle.Failed(name);
    call.Send(400, refused);
    return;
  }
  throttle.Succeeded(name);
  std::string token = NewToken();
  {
    auto lock = locked();
    auto insert = call.db.Prepare("INSERT INTO tokens(token_hash, player_id, created) VALUES (?1, ?2, ?3)");
    insert.Bind(1, Sha256Hex(token)).Bind(2, player).Bind(3, NowIso()).Run();
  }
  call.Ok({{"token", token}});
}

namespace {

// Django-style lookup keys accepted by the players search, with their level and column.
struct Lookup {
  const char* key;
  int level;
  const char* column;
};
constexpr Lookup kPlayerLookups[] = {
    {"team", 1, "p.team_id"}, {"team__unit", 2, "t.unit_id"}, {"team__unit__center", 3, "u.center_id"}};

}  // namespace

void ListPlayers(Call& call) {
  CheckQueryKeys(call, {"team", "role", "enabled", "search", "page", "team__unit", "team__unit__center", "job"});
  std::string where = " WHERE 1";
  // Integer parameters are ?1..?n; the folded search text is ?100.
  std::vector<int64_t> binds;
  std::optional<std::string> search;
  auto next = [&](int64_t value) {
    binds.push_back(value);
    return "?" + std::to_string(binds.size());
  };
  auto intParam = [&](const char* key) -> std::optional<int64_t> {
    if (!call.req.has_param(key)) return std::nullopt;
    auto v = ParseInt64(call.req.get_param_value(key));
    if (!v) throw HttpError{400, std::string("\"") + key + "\" must be an integer"};
    return v;
  };
  bool scoped = false;
  for (const Lookup& lookup : kPlayerLookups) {
    if (auto id = intParam(lookup.key)) {
      // A filter id of -1 (a placeholder entity) matches nothing rather than failing.
      if (call.req.has_param("search") && *id > 0 && !InScopeOf(call.db, call.me, lookup.level, *id)) {
        throw HttpError{403, "outside your part of the organisation"};
      }
      where += std::string(" AND ") + lookup.column + " = " + next(*id);
      scoped = true;
    }
  }
  if (auto job = intParam("job")) {
    where += " AND p.job_id = " + next(*job);
  }
  if (auto role = intParam("role")) {
    where += " AND p.role = " + next(*role);
  }
  if (call.req.has_param("enabled")) {
    std::string e = call.req.get_param_value("enabled");
    if (e != "0" && e != "1" && e != "true" && e != "false") throw HttpError{400, "\"enabled\" must be 1 or 0"};
    where += (e == "1" || e == "true") ? " AND p.enabled = 1" : " AND p.enabled = 0";
  }
  if (call.req.has_param("search")) {
    search = FoldText(call.req.get_param_value("search"));
    if (search->size() > 100) throw HttpError{400, "\"search\" is too long"};
    where += " AND (instr(fold(p.first_name || ' ' || p.last_name), ?100) > 0 OR instr(fold(p.pseudo), ?100) > 0 "
             "OR instr(fold(p.username), ?100) > 0)";
    // Managers below the boss search only inside their own entity.
    Placement me = PlacementOf(call.db, call.me);
    if (!scoped && me.role >= 2 && me.role <= 4) {
      const Lookup& own = kPlayerLookups[me.role - 2];
      where += std::string(" AND ") + own.column + " = " + next(me.role == 2 ? me.team : me.role == 3 ? me.unit : me.center);
    }
  }
  const std::string from = " FROM players p LEFT JOIN teams t ON t.id = p.team_id LEFT JOIN units u ON u.id = t.unit_id";
  auto bindAll = [&](Statement& s) {
    for (size_t i = 0; i < binds.size(); ++i) s.Bind(static_cast<int>(i + 1), binds[i]);
    if (search) s.Bind(100, *search);
  };
  int page = PageNumber(call);
  auto count = call.db.Prepare("SELECT COUNT(*)" + from + where);
  bindAll(count);
  count.Step();
  const int64_t total = count.Int(0);
  auto rows = call.db.Prepare(std::string("SELECT ") + kPlayerColumns + from + where + " ORDER BY p.id LIMIT " +
                              std::to_string(kPageSize) + " OFFSET " +
                              std::to_string(static_cast<int64_t>(page - 1) * kPageSize));
  bindAll(rows);
  Json results = Json::array();
  while (rows.Step()) results.push_back(PlayerShortFromRow(rows));
  call.Ok(PageEnvelope(call, total, page, kPageSize, std::move(results)));
}

void Me(Call& call) { call.Ok(PlayerDetailsById(call.db, call.me)); }

}  // namespace api

}  // namespace palmares::server
