/*
 * Turns a copy of the panel's state into the query fields of the ranking and ranking-filters
 * requests, and completes the address of a following page. GetRole and FocusedAt translate between
 * role numbers, level words and focused ids, and the field builders rest on them. The job filter
 * is added before the level filter, whose key names depend on it. All functions work on their
 * arguments alone.
 */
#include "client/performance/ranking_query.h"

#include <algorithm>

namespace {

std::optional<int64_t> FocusedAt(const RankingQueryState& s, const std::string& word) {
  if (word == "player") return s.playerId;
  if (word == "team") return s.teamId;
  if (word == "unit") return s.unitId;
  if (word == "center") return s.centerId;
  return std::nullopt;
}

bool HasJobFilter(const RankingQueryState& s) { return s.selectedJobId && s.selectedGaugeId; }

// Job 3 with the gauge tag "abc" gives filter_value "3_abc". The gauge id only decides whether the
// filter exists; its tag is what gets sent.
void AddJobFilter(const RankingQueryState& s, engine::net::FieldList& f) {
  if (!HasJobFilter(s)) return;
  f.emplace_back("filter_value", std::to_string(*s.selectedJobId) + "_" + s.selectedGaugeTag);
  f.emplace_back("filter_by", "full_job");
}

// With a job filter the level goes out as "filter_by_2" and "filter_value_2"; without one the
// plain keys are free for it.
void AddLevelFilter(const RankingQueryState& s, engine::net::FieldList& f) {
  const std::string suffix = HasJobFilter(s) ? "_2" : "";
  f.emplace_back("filter_by" + suffix, ToString(s.scopeEntity));
  f.emplace_back("filter_value" + suffix, std::to_string(s.filterValue));
}

int FromHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%5F" becomes 5 * 16 + 15 = 95, an underscore. A percent sign without two hex digits after it is
// kept as it stands, and "+" turns into a blank.
std::string PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = FromHex(text[i + 1]), lo = FromHex(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i] == '+' ? ' ' : text[i];
  }
  return out;
}

}  // namespace

// Without role and player the narrowest focused level wins: team before unit before center, then
// "national". A focused player without a known role gives an empty word.
std::string RankingQuery::GetRole(const RankingQueryState& s, std::optional<int> role) {
  if (!role && !s.playerId) {
    if (s.teamId) return "team";
    if (s.unitId) return "unit";
    if (s.centerId) return "center";
    return "national";
  }
  switch (role ? *role : s.playerRole.value_or(-1)) {
    case 1: return "player";
    case 2: return "team";
    case 3: return "unit";
    case 4: return "center";
    default: return "";
  }
}

int64_t RankingQuery::GetSelfValue(const RankingQueryState& s, const std::optional<std::string>& role) {
  const std::string word = role ? *role : GetRole(s);
  // The word follows the role, not the player: a focused player of role 2 yields the team's id.
  // "national" has no id and gives -1.
  return FocusedAt(s, word).value_or(-1);
}

engine::net::FieldList RankingQuery::RankingFields(const RankingQueryState& s) {
  engine::net::FieldList f{{"date_prev", s.datePrev}, {"date_start", s.dateStart}, {"date_end", s.dateEnd}};
  const bool national = s.scopeEntity == e_ScopeEntity::national;
  if (s.displayMode == e_DisplayMode::Gauge) {
    f.emplace_back("gauges", s.hasGauge && s.selectedGaugeId ? std::to_string(*s.selectedGaugeId) : "-1");
    // The own value is left out when aggregateBy names no focused entity or its id is negative.
    if (auto self = FocusedAt(s, s.aggregateBy); self && *self >= 0)
      f.emplace_back("self_value", std::to_string(*self));
    f.emplace_back("aggr_by", s.aggregateBy);
    f.emplace_back("rank_by", ToWireName(s.rank));
    AddJobFilter(s, f);
    if (!national) AddLevelFilter(s, f);
    // Only users of role 1 or below get the limit, and only on unit, center or national scope; a
    // team ranking comes without it.
    const bool wideLevel = s.scopeEntity == e_ScopeEntity::unit || s.scopeEntity == e_ScopeEntity::center || national;
    if (wideLevel && s.userRole <= 1) f.emplace_back("limit", "15");
  } else {
    AddJobFilter(s, f);
    if (!national) {
      f.emplace_back("aggr_by", GetRole(s));
      AddLevelFilter(s, f);
    }
  }
  f.emplace_back("period_aggr", "month");
  return f;
}

std::optional<engine::net::FieldList> RankingQuery::RankingFiltersFields(const RankingQueryState& s) {
  if (s.datePrev.empty() || s.dateStart.empty() || s.dateEnd.empty()) return std::nullopt;
  engine::net::FieldList f{{"date_prev", s.datePrev}, {"date_start", s.dateStart}, {"date_end", s.dateEnd}};
  // On the national level there is no id, so filter_value is dropped while aggr_by and filter_by
  // still say "national".
  if (const int64_t self = GetSelfValue(s); self != -1) f.emplace_back("filter_value", std::to_string(self));
  if (const std::string role = GetRole(s); !role.empty()) {
    f.emplace_back("aggr_by", role);
    f.emplace_back("filter_by", role);
  }
  f.emplace_back("period_aggr", "month");
  return f;
}

std::vector<std::string> RankingQuery::QueryKeys(const std::string& url) {
  std::vector<std::string> keys;
  const size_t q = url.find('?');
  if (q == std::string::npos) return keys;
  std::string_view query(url);
  query.remove_prefix(q + 1);
  // The fragment is cut off first, or it would end up in the last key. Empty pairs are skipped:
  // "?a=1&&b#x" gives a and b.
  if (const size_t hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    if (!pair.empty()) keys.push_back(PercentDecode(pair.substr(0, pair.find('='))));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return keys;
}

std::string RankingQuery::MergeIntoNext(const std::string& next, const engine::net::FieldList& fields) {
  // Keys are compared decoded, so "filter%5Fby" in the server's address counts as filter_by and is
  // not added twice.
  const std::vector<std::string> present = QueryKeys(next);
  engine::net::FieldList missing;
  for (const auto& field : fields)
    if (std::find(present.begin(), present.end(), field.first) == present.end()) missing.push_back(field);
  return engine::net::BuildQuery(next, missing);
}
