/*
 * Turns the query strings of three endpoints into typed requests, throwing HttpError 400 at the
 * first key that breaks a rule. Each parser first checks the key names, then reads dates, level
 * words and filters through helpers shared by all three. The helpers keep an absent key apart from
 * an empty one, because several keys treat the two differently. No id is looked up here, so a
 * well-formed id that names nothing passes through.
 */
#include "server/src/ranking_request.h"

#include "server/src/api.h"

namespace palmares::server {

namespace {

// The presence test keeps a missing key (nullopt) apart from one sent with an empty value, which
// comes back as an empty string.
std::optional<std::string> Param(const Call& call, const char* key) {
  if (!call.req.has_param(key)) return std::nullopt;
  return call.req.get_param_value(key);
}

// A key that is present must parse, so calling this and dropping the result still validates the
// key.
std::optional<int64_t> IntParam(const Call& call, const char* key) {
  auto text = Param(call, key);
  if (!text) return std::nullopt;
  auto value = ParseInt64(*text);
  if (!value) throw HttpError{400, std::string("\"") + key + "\" must be an integer"};
  return value;
}

// A level word; an empty text gives `whenEmpty`.
int LevelParam(const Call& call, const char* key, int whenEmpty) {
  auto text = Param(call, key);
  if (!text || text->empty()) return whenEmpty;
  const int level = LevelOf(*text);
  if (level < 0) throw HttpError{400, std::string("unknown \"") + key + "\": " + *text};
  return level;
}

// The word is only checked, never stored: the parsed requests do not carry it.
void CheckPeriodAggr(const Call& call) {
  auto text = Param(call, "period_aggr");
  if (text && !text->empty() && *text != "month") throw HttpError{400, "unknown \"period_aggr\": " + *text};
}

// date_start < date_end; with `withPrevious`, date_prev <= date_start.
void ReadDates(const Call& call, bool withPrevious, Period& current, Period* previous) {
  // Dates are compared as text, which agrees with calendar order for YYYY-MM-DD: "2024-09-30"
  // sorts before "2024-10-01".
  current.start = call.DateField("date_start");
  current.end = call.DateField("date_end");
  if (current.start >= current.end) throw HttpError{400, "\"date_start\" must be before \"date_end\""};
  // Ten calendar years are at most 3653 days, so a full ten-year span passes with some weeks to
  // spare.
  if (DaysBetween(current.start, current.end) > 3700) throw HttpError{400, "the period is longer than ten years"};
  if (!previous) return;
  if (withPrevious || call.req.has_param("date_prev")) {
    previous->start = call.DateField("date_prev");
    if (previous->start > current.start) throw HttpError{400, "\"date_prev\" must not be after \"date_start\""};
  } else {
    // Without a date_prev both ends become date_start, which makes the previous period empty.
    previous->start = current.start;
  }
  // Ends are exclusive, so the previous period meets the current one without sharing a day.
  previous->end = current.start;
}

// One "filter_by"/"filter_value" pair (with its suffix): a level word and an id, or "full_job"
// and "<job id>_<tag>". "national" needs no value and narrows nothing.
void ReadFilter(const Call& call, const std::string& suffix, Scope& scope) {
  const std::string byKey = "filter_by" + suffix, valueKey = "filter_value" + suffix;
  auto by = Param(call, byKey.c_str());
  auto value = Param(call, valueKey.c_str());
  // An empty word counts as no filter, but a value key sent beside it is refused, even when that
  // value is empty.
  if (!by || by->empty()) {
    if (value) throw HttpError{400, "\"" + valueKey + "\" without \"" + byKey + "\""};
    return;
  }
  if (*by == "full_job") {
    if (!value) throw HttpError{400, "\"" + byKey + "\" without \"" + valueKey + "\""};
    // Only the first underscore splits, so "12_A_B" gives job 12 and tag "A_B". Without an
    // underscore the job stays nullopt and the throw below comes before cut + 1 is used.
    const size_t cut = value->find('_');
    auto job = cut == std::string::npos ? std::nullopt : ParseInt64(value->substr(0, cut));
    if (!job) throw HttpError{400, "\"" + valueKey + "\" must be <job id>_<tag>"};
    // Scope has room for one job, while level filters accumulate and must all hold.
    if (scope.job) throw HttpError{400, "two job filters"};
    scope.job = std::make_pair(*job, value->substr(cut + 1));
    return;
  }
  const int level = LevelOf(*by);
  if (level < 0) throw HttpError{400, "unknown \"" + byKey + "\": " + *by};
  if (level == kNational) {
    if (value && !ParseInt64(*value)) throw HttpError{400, "\"" + valueKey + "\" must be an integer"};
    return;
  }
  if (!value) throw HttpError{400, "\"" + byKey + "\" without \"" + valueKey + "\""};
  auto id = ParseInt64(*value);
  if (!id) throw HttpError{400, "\"" + valueKey + "\" must be an integer"};
  scope.levels.emplace_back(level, *id);  // an id of -1 matches nobody
}

}  // namespace

// Level numbers grow from player (0) to national (4), so the smallest is the narrowest: centre 2
// with team 7 gives {kTeam, 7}. The comparison is strict, so of two filters on the same level the
// first one read wins.
std::pair<int, int64_t> RankingRequest::Entity() const {
  std::pair<int, int64_t> out{kNational, 0};
  for (const auto& [level, id] : scope.levels) {
    if (level < out.first) out = {level, id};
  }
  return out;
}

RankingRequest ParseRankingRequest(const Call& call) {
  CheckQueryKeys(call, {"date_prev", "date_start", "date_end", "gauges", "gauge", "self_value", "aggr_by",
                        "rank_by", "filter_by", "filter_value", "filter_by_2", "filter_value_2", "limit",
                        "period_aggr", "page"});
  RankingRequest r;
  ReadDates(call, true, r.current, &r.previous);
  // ReadDates has already refused an empty or reversed period, so this is at least 1.
  r.periodDays = DaysBetween(r.current.start, r.current.end);
  // Three states result: key absent leaves gaugesGiven false and gauge 0; an empty, zero or
  // negative value sets gaugesGiven with gauge -1; a positive id is kept.
  if (auto gauges = Param(call, "gauges")) {
    r.gaugesGiven = true;
    if (gauges->empty()) {
      r.gauge = -1;
    } else {
      auto id = ParseInt64(*gauges);
      if (!id) throw HttpError{400, "\"gauges\" must be a gauge id"};
      r.gauge = *id > 0 ? *id : -1;
    }
  }
  IntParam(call, "gauge");  // the home panel's placement request; it does not narrow the answer
  r.selfValue = IntParam(call, "self_value");
  r.aggregate = LevelParam(call, "aggr_by", kPlayer);
  // A missing or empty word leaves rankBy unset.
  if (auto rank = Param(call, "rank_by"); rank && !rank->empty()) {
    if (*rank == "value") {
      r.rankBy = RankBy::Value;
    } else if (*rank == "ratio") {
      r.rankBy = RankBy::Ratio;
    } else if (*rank == "objective") {
      r.rankBy = RankBy::Objective;
    } else {
      throw HttpError{400, "unknown \"rank_by\": " + *rank};
    }
  }
  ReadFilter(call, "", r.scope);
  ReadFilter(call, "_2", r.scope);
  r.limit = IntParam(call, "limit");
  if (r.limit && *r.limit < 1) throw HttpError{400, "\"limit\" must be a positive integer"};
  CheckPeriodAggr(call);
  return r;
}

// date_prev and aggr_by are validated like in the ranking request, then dropped; only the period
// and the scope are kept.
RankingFiltersRequest ParseRankingFiltersRequest(const Call& call) {
  CheckQueryKeys(call, {"date_prev", "date_start", "date_end", "filter_value", "aggr_by", "filter_by",
                        "period_aggr"});
  RankingFiltersRequest r;
  Period previous;
  ReadDates(call, false, r.period, &previous);
  LevelParam(call, "aggr_by", kPlayer);
  ReadFilter(call, "", r.scope);
  CheckPeriodAggr(call);
  return r;
}

GameplayRequest ParseGameplayRequest(const Call& call) {
  CheckQueryKeys(call, {"mode", "mode_filter", "aggr_by", "filter_by", "filter_value", "date_start", "date_end"});
  GameplayRequest r;
  ReadDates(call, false, r.period, nullptr);
  r.aggregate = LevelParam(call, "aggr_by", kPlayer);
  ReadFilter(call, "", r.scope);
  const std::string mode = call.RequireField("mode");
  const std::string filter = Param(call, "mode_filter").value_or("");
  if (mode == "gauge") {
    auto id = ParseInt64(filter);
    if (!id || *id <= 0) throw HttpError{400, "mode \"gauge\" needs \"mode_filter\" = a gauge id"};
    r.gauges.push_back(*id);
  } else if (mode == "objective") {
    r.byObjective = true;
    std::string item;
    // The index runs one past the last character so that the end closes an item just as a comma
    // does. Spaces are dropped and empty items skipped: "3, 5,,8" gives 3, 5 and 8, and an empty
    // filter leaves the list empty.
    for (size_t i = 0; i <= filter.size(); ++i) {
      if (i < filter.size() && filter[i] != ',') {
        if (filter[i] != ' ') item.push_back(filter[i]);
        continue;
      }
      if (item.empty()) continue;
      auto id = ParseInt64(item);
      if (!id || *id <= 0) throw HttpError{400, "\"mode_filter\" must list gauge ids separated by commas"};
      r.gauges.push_back(*id);
      item.clear();
    }
  } else {
    throw HttpError{400, "unknown \"mode\": " + mode};
  }
  return r;
}

}  // namespace palmares::server
