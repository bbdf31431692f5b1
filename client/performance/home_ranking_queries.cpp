/*
 * Builds the key/value lists sent with the home panel's ranking requests, working only from the
 * period and the user copy passed in. Each builder starts from the three period dates, then
 * appends whose results are wanted, how they are grouped and, for rankings, what they are ordered
 * by and which entity they stay inside. GetRole and GetSelfValue turn the user's role into the
 * matching level word and entity id. Nothing is stored between calls, so the builders may run in
 * any order.
 */
#include "client/performance/home_ranking_queries.h"

#include "client/core/date_time_ex.h"

namespace {

engine::net::FieldList Dates(const PeriodBounds& b) {
  return {{"date_prev", DateTimeEx::FormatDateTime(b.datePrev)},
          {"date_start", DateTimeEx::FormatDateTime(b.dateStart)},
          {"date_end", DateTimeEx::FormatDateTime(b.dateEnd)}};
}

// A missing entity is sent as "-1" instead of leaving the key out, so filter_by keeps its matching
// filter_value.
std::string Id(std::optional<int64_t> id) { return std::to_string(id.value_or(-1)); }

// Only 0 ranks by value; every other number ranks by ratio.
const char* RankBy(int64_t primaryRank) { return primaryRank != 0 ? "ratio" : "value"; }

}  // namespace

std::string HomeRankingQueries::GetRole(const HomeUser& u, std::optional<int> role) {
  switch (role.value_or(u.role)) {
    case 1: return "player";
    case 2: return "team";
    case 3: return "unit";
    case 4: return "center";
    default: return "";
  }
}

// An explicit word wins over the user's role. An unknown or empty word leaves the id unset and so
// ends as -1, like a missing entity.
int64_t HomeRankingQueries::GetSelfValue(const HomeUser& u, const std::optional<std::string>& role) {
  const std::string word = role ? *role : GetRole(u);
  if (word == "player") return u.id;
  std::optional<int64_t> id;
  if (word == "team") id = u.teamId;
  else if (word == "unit") id = u.unitId;
  else if (word == "center") id = u.centerId;
  return id.value_or(-1);
}

engine::net::FieldList HomeRankingQueries::PlayerGauges(const PeriodBounds& b, const HomeUser& u) {
  auto f = Dates(b);
  f.emplace_back("filter_value", std::to_string(u.id));
  f.emplace_back("filter_by", "player");
  f.emplace_back("period_aggr", "month");
  return f;
}

engine::net::FieldList HomeRankingQueries::EntityGauges(const PeriodBounds& b, const HomeUser& u) {
  auto f = Dates(b);
  // Both keys derive from u.role, so id and level agree: a role 2 user with teamId 7 sends "7" and
  // "team".
  f.emplace_back("filter_value", std::to_string(GetSelfValue(u)));
  f.emplace_back("filter_by", GetRole(u));
  f.emplace_back("period_aggr", "month");
  return f;
}

engine::net::FieldList HomeRankingQueries::Placement(const PeriodBounds& b, const HomeUser& u, int64_t gaugeId) {
  auto f = Dates(b);
  f.emplace_back("gauge", std::to_string(gaugeId));
  f.emplace_back("filter_value", std::to_string(u.id));
  f.emplace_back("filter_by", "player");
  f.emplace_back("aggr_by", "player");
  f.emplace_back("period_aggr", "month");
  return f;
}

engine::net::FieldList HomeRankingQueries::PersonalRanking(const PeriodBounds& b, const HomeUser& u, int64_t gaugeId,
                                                           int64_t primaryRank, int line) {
  auto f = Dates(b);
  f.emplace_back("gauges", std::to_string(gaugeId));
  f.emplace_back("self_value", std::to_string(u.id));
  f.emplace_back("aggr_by", "player");
  f.emplace_back("period_aggr", "month");
  f.emplace_back("rank_by", RankBy(primaryRank));
  std::string suffix;
  if (u.role == 1) {
    f.emplace_back("filter_by", "full_job");
    f.emplace_back("filter_value", std::to_string(u.job) + "_" + u.tag);
    suffix = "_2";
  }
  if (line == 0) {
    f.emplace_back("filter_by" + suffix, "team");
    f.emplace_back("filter_value" + suffix, Id(u.teamId));
  } else if (line == 1) {
    f.emplace_back("filter_by" + suffix, "center");
    f.emplace_back("filter_value" + suffix, Id(u.centerId));
  }
  return f;
}

bool HomeRankingQueries::TeamLineSkipped(int role, int line) {
  // Skipped lines would filter at the level being ranked or below it, such as units inside a
  // single unit.
  return (line == 0 && role == 3) || (line <= 1 && role == 4);
}

std::optional<engine::net::FieldList> HomeRankingQueries::TeamRanking(const PeriodBounds& b, const HomeUser& u,
                                                                      int64_t gaugeId, int64_t primaryRank, int line) {
  if (TeamLineSkipped(u.role, line)) return std::nullopt;
  auto f = Dates(b);
  f.emplace_back("gauges", std::to_string(gaugeId));
  f.emplace_back("self_value", std::to_string(GetSelfValue(u)));
  f.emplace_back("aggr_by", GetRole(u));
  f.emplace_back("period_aggr", "month");
  f.emplace_back("rank_by", RankBy(primaryRank));
  if (line == 0) {
    f.emplace_back("filter_by", "unit");
    f.emplace_back("filter_value", Id(u.unitId));
  } else if (line == 1) {
    f.emplace_back("filter_by", "center");
    f.emplace_back("filter_value", Id(u.centerId));
  }
  return f;
}
