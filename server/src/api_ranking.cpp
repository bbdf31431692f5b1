// Rankings: the performance ranking (all gauges of one entity, or one gauge's ranking), the
// ranking filters (which jobs and gauges may be chosen) and the gameplay ranking.
#include <algorithm>
#include <cmath>
#include <set>

#include "server/src/api.h"
#include "server/src/json_writer.h"
#include "server/src/organisation_cache.h"
#include "server/src/ranking.h"
#include "server/src/ranking_request.h"

namespace palmares::server {

namespace api {

namespace {

// Used both for the page links and for slicing the lines; the two must agree or pages would skip
// or repeat lines.
constexpr int kRankingPageSize = 15;
constexpr int kAgentLineCap = 15;

// One "Result" line.
void WriteResult(JsonWriter& w, const Organisation& org, const GaugeInfo& gauge, const RankingRequest& r, int level,
                 const RankedLine& line, int maxRank, const RankedLine* previous) {
  const Sums& s = line.sums;
  // Writes an id of 0 or less as null, so the key is present even when the subject has no such
  // level.
  auto opt = [&](std::string_view key, int64_t id) {
    w.Key(key);
    if (id > 0) {
      w.Int(id);
    } else {
      w.Null();
    }
  };
  w.BeginObject();
  w.Field("gauge_id", gauge.id).Field("gauge_name", gauge.name).Field("gauge_icon", gauge.icon);
  // The measure asked for wins; without one, the gauge's primary measure is reported. EntityGauges
  // clears rankBy to get the second case.
  w.Field("type", static_cast<int>(r.rankBy.value_or(static_cast<RankBy>(gauge.primaryRank))));
  w.Key("periodicity");
  if (auto period = PeriodicityOf(r.current)) {
    w.Int(*period);
  } else {
    w.Null();
  }
  const LevelIds ids = IdsOf(org, level, line.subject);
  w.Field("subject_id", level == kNational ? int64_t{0} : line.subject);
  opt("player_id", ids.player);
  opt("team_id", ids.team);
  opt("unit_id", ids.unit);
  opt("center_id", ids.center);
  w.Field("subject_name", line.name);
  w.Field("subject_icon", SubjectIcon(org, level, line.subject));
  // The four key lists run parallel to the four value and total columns of Sums, so index c must
  // mean the same column in each.
  static const char* value[] = {"value", "value_2", "value_3", "value_4"};
  static const char* total[] = {"total", "total_2", "total_3", "total_4"};
  static const char* minTotal[] = {"min_total", "min_total_2", "min_total_3", "min_total_4"};
  static const char* minTotalRel[] = {"min_total_rel", "min_total_rel_2", "min_total_rel_3", "min_total_rel_4"};
  for (int c = 0; c < 4; ++c) {
    w.Field(value[c], s.value[c]).Field(total[c], s.total[c]).Field(minTotal[c], gauge.minTotal[c]);
    // The minimum is per row and is scaled by the number of rows: a minimum of 10 over 3 rows
    // gives 30.
    w.Field(minTotalRel[c], static_cast<double>(gauge.minTotal[c] * s.rows));
  }
  const Thresholds t = ThresholdsOf(gauge, s, r.periodDays);
  static const char* plain[] = {"objective_red", "objective_green", "objective_blue", "objective_purple",
                                "objective_gold"};
  static const char* rel[] = {"objective_red_rel", "objective_green_rel", "objective_blue_rel",
                              "objective_purple_rel", "objective_gold_rel"};
  static const char* relRng[] = {"objective_red_rel_rng", "objective_green_rel_rng", "objective_blue_rel_rng",
                                 "objective_purple_rel_rng", "objective_gold_rel_rng"};
  // The three key lists and the threshold arrays share one order, red first; RankingGameplay also
  // relies on index 0 being red.
  for (int i = 0; i < 5; ++i) w.Field(plain[i], t.plain[i]).Field(rel[i], t.rel[i]).Field(relRng[i], t.relRng[i]);
  w.Field("rank", line.rank).Field("max_rank", maxRank).Field("nb_players", s.players).Field("nb_rows", s.rows);
  // Previous figures are rounded to whole numbers, 2.5 becoming 3. A subject without a previous
  // line gets rank 0 and null figures, which keeps it apart from one that scored 0.
  if (previous) {
    w.Field("prev_rank", previous->rank);
    w.Field("prev_value", static_cast<int64_t>(std::llround(previous->sums.value[0])));
    w.Field("prev_total", static_cast<int64_t>(std::llround(previous->sums.total[0])));
  } else {
    w.Field("prev_rank", 0).Field("prev_value", nullptr).Field("prev_total", nullptr);
  }
  w.EndObject();
}

// Adds the "me" key so that an empty answer has the same key as a filled ranking.
Json EmptyPage(const Call& call) {
  Json page = PageEnvelope(call, 0, 1, kRankingPageSize, Json::array());
  page["me"] = nullptr;
  return page;
}

// Without "gauges": one line per gauge of the entity named by the level filter.
void EntityGauges(Call& call, const RankingRequest& r) {
  // The local keeps hold of the organisation for as long as org refers to it.
  const auto orgShared = OrganisationOf(call.db, call.state);
  const Organisation& org = *orgShared;
  const auto [level, id] = r.Entity();
  JsonWriter w;
  w.BeginObject().Key("results").BeginArray();
  int64_t count = 0;
  for (const GaugeInfo& gauge : LoadGauges(call.db)) {
    // Ranking at national level gathers all the players in scope into a single line, so front() is
    // the total of the entity.
    auto current = RankSubjects(org, PlayerSums(call.db, gauge.id, r.current), r.scope, kNational,
                                RankBy::Value, gauge, r.periodDays);
    // A gauge without a line in the current period is left out, even if the previous period had
    // one.
    if (current.empty()) continue;
    auto previous = RankSubjects(org, PlayerSums(call.db, gauge.id, r.previous), r.scope, kNational,
                                 RankBy::Value, gauge, r.periodDays);
    // The entity's own line: not a ranking, so rank 1 of 1.
    RankedLine line = current.front();
    // The gathered line does not carry the entity's id. WriteResult derives the level ids and the
    // icon from level and subject, so the subject has to be replaced first.
    line.subject = id;
    line.name = SubjectName(org, level, id);
    line.rank = 1;
    // Declared outside the if because its address is handed to WriteResult below.
    RankedLine prev;
    if (!previous.empty()) {
      prev = previous.front();
      prev.rank = 1;
    }
    // A copy without rankBy, so that each line reports its own gauge's primary measure as "type".
    RankingRequest own = r;
    own.rankBy = std::nullopt;
    WriteResult(w, org, gauge, own, level, line, 1, previous.empty() ? nullptr : &prev);
    ++count;
  }
  w.EndArray();
  // The count follows the results because it is known only once the gauges without a line have
  // been skipped.
  w.Field("count", count).Field("next", nullptr).Field("previous", nullptr).Field("me", nullptr).EndObject();
  call.SendText(200, std::move(w.Text()));
}

}  // namespace

// Answers in one of three ways: a line per gauge when no gauges are given, an empty page when the
// gauge id is not positive, otherwise one page of a single gauge's ranking. The whole ranking is
// computed each time; the cap and the page only choose which lines are written.
void Ranking(Call& call) {
  RankingRequest r = ParseRankingRequest(call);
  const int page = PageNumber(call);
  if (!r.gaugesGiven) {
    EntityGauges(call, r);
    return;
  }
  if (r.gauge <= 0) {  // "-1": no gauge chosen on the client
    call.Ok(EmptyPage(call));
    return;
  }
  auto gauge = LoadGauge(call.db, r.gauge);
  if (!gauge) throw HttpError{400, "unknown gauge " + std::to_string(r.gauge)};
  // The stored number is clamped to 0..2 before the cast, so a stored 5 is ranked as 2. A measure
  // in the request takes precedence.
  const RankBy rankBy = r.rankBy.value_or(static_cast<RankBy>(std::clamp(gauge->primaryRank, 0, 2)));
  const auto orgShared = OrganisationOf(call.db, call.state);
  const Organisation& org = *orgShared;
  auto current = RankSubjects(org, PlayerSums(call.db, gauge->id, r.current), r.scope, r.aggregate, rankBy,
                              *gauge, r.periodDays);
  // The previous period is given its own length in days, which may differ from the current one.
  auto previous = RankSubjects(org, PlayerSums(call.db, gauge->id, r.previous), r.scope, r.aggregate, rankBy,
                               *gauge, DaysBetween(r.previous.start, r.previous.end));
  // The map points into previous, which must stay unchanged while lines are written.
  std::unordered_map<int64_t, const RankedLine*> previousOf;
  for (const RankedLine& line : previous) previousOf.emplace(line.subject, &line);
  auto prevFor = [&](int64_t subject) -> const RankedLine* {
    auto it = previousOf.find(subject);
    return it == previousOf.end() ? nullptr : it->second;
  };

  // No limit in the request means no cap. For roles up to 1 at unit level or wider, the smaller of
  // the limit and 15 applies: 50 becomes 15, while 10 stays 10.
  int64_t limit = r.limit.value_or(INT64_MAX);
  if (call.meRole <= 1 && r.LevelForCap() >= kUnit) limit = std::min<int64_t>(limit, kAgentLineCap);
  // max_rank counts every ranked subject, count only those that may be shown: 40 subjects under a
  // cap of 15 give max_rank 40 and count 15.
  const int maxRank = static_cast<int>(current.size());
  const int64_t count = std::min<int64_t>(maxRank, limit);
  const PageLinks links = PageLinksOf(call, count, page, kRankingPageSize);
  JsonWriter w;
  w.BeginObject().Field("count", count);
  w.Key("next");
  links.next ? w.String(*links.next) : w.Null();
  w.Key("previous");
  links.previous ? w.String(*links.previous) : w.Null();
  w.Key("results").BeginArray();
  // Pages start at 1, so page 2 covers indexes 15 to 29. A first index at or beyond count writes
  // no line.
  const int64_t first = static_cast<int64_t>(page - 1) * kRankingPageSize;
  for (int64_t i = first; i < count && i < first + kRankingPageSize; ++i) {
    const RankedLine& line = current[static_cast<size_t>(i)];
    WriteResult(w, org, *gauge, r, r.aggregate, line, maxRank, prevFor(line.subject));
  }
  w.EndArray();
  w.Key("me");
  const RankedLine* me = nullptr;
  // The search runs over the whole ranking, not the capped page, so a caller ranked 37th still
  // gets a line. At national level the single subject is 0, whatever id was asked for.
  if (r.selfValue) {
    const int64_t self = r.aggregate == kNational ? 0 : *r.selfValue;
    for (const RankedLine& line : current) {
      if (line.subject == self) {
        me = &line;
        break;
      }
    }
  }
  if (me) {
    WriteResult(w, org, *gauge, r, r.aggregate, *me, maxRank, prevFor(me->subject));
  } else {
    w.Null();
  }
  w.EndObject();
  call.SendText(200, std::move(w.Text()));
}

// Jobs (with their tag) whose players have rows in scope, each with the known gauges they have
// rows on; and the same relation from the gauges' side.
void RankingFilters(Call& call) {
  RankingFiltersRequest r = ParseRankingFiltersRequest(call);
  const auto orgShared = OrganisationOf(call.db, call.state);
  const Organisation& org = *orgShared;
  // Keyed by job and tag, so one job with two tags makes two entries, sorted by job id and then
  // tag. The values point into gauges, which must not be resized afterwards.
  std::map<std::pair<int64_t, std::string>, std::vector<const GaugeInfo*>> jobs;
  std::vector<GaugeInfo> gauges = LoadGauges(call.db);
  for (const GaugeInfo& gauge : gauges) {
    // Many players can share a job and tag; the set lists the gauge once for each pair.
    std::set<std::pair<int64_t, std::string>> seen;
    for (const auto& [playerId, sums] : PlayerSums(call.db, gauge.id, r.period)) {
      auto place = org.players.find(playerId);
      // Leaves out players unknown to the organisation, outside the scope or without a job.
      if (place == org.players.end() || !r.scope.Contains(place->second) || place->second.job <= 0) continue;
      seen.emplace(place->second.job, place->second.tag);
    }
    for (const auto& key : seen) jobs[key].push_back(&gauge);
  }
  std::map<int64_t, std::string> jobNames;
  auto names = call.db.Prepare("SELECT id, name FROM jobs");
  while (names.Step()) jobNames[names.Int(0)] = names.Text(1);
  Json jobsGauges = Json::array();
  std::map<int64_t, Json> gaugesJobs;
  for (const auto& [key, list] : jobs) {
    if (!jobNames.count(key.first)) continue;  // only jobs of the reference data
    Json entries = Json::array();
    for (const GaugeInfo* g : list) {
      entries.push_back({{"gauge_id", g->id}, {"full_gaue", g->name}, {"tag", key.second}});
      Json& side = gaugesJobs[g->id];
      // Indexing the map creates a null entry on first use; it becomes an object before a job is
      // appended.
      if (side.is_null()) side = {{"gauge_id", g->id}, {"jobs", Json::array()}};
      side["jobs"].push_back({{"job_id", key.first}, {"full_job", jobNames[key.first]}, {"tag", key.second}});
    }
    jobsGauges.push_back({{"job_id", key.first}, {"tag", key.second}, {"gauges", std::move(entries)}});
  }
  Json gaugesJobsList = Json::array();
  // Walks the loaded gauges again so that the list keeps their order rather than the map's order
  // by id. Gauges without a listed job are left out.
  for (const GaugeInfo& g : gauges) {
    if (gaugesJobs.count(g.id)) gaugesJobsList.push_back(std::move(gaugesJobs[g.id]));
  }
  Json page;
  // The size has to be read before jobsGauges is moved into the page below.
  page["count"] = jobsGauges.size();
  page["next"] = nullptr;
  page["previous"] = nullptr;
  // The results stay empty here; the content travels in jobs_gauges and gauges_jobs.
  page["results"] = Json::array();
  page["me"] = nullptr;
  page["jobs_gauges"] = std::move(jobsGauges);
  page["gauges_jobs"] = std::move(gaugesJobsList);
  call.Ok(page);
}

// The gameplay ranking: mode "gauge" ranks one gauge (mode_filter = its id) by its primary
// measure; mode "objective" ranks by the mean share of the red objective reached over the
// gauges of mode_filter (ids separated by commas; all gauges when absent).
void RankingGameplay(Call& call) {
  // Ranks each gauge separately, gathers the lines into one cell per subject, then orders the
  // cells and writes them out. An unknown gauge id refuses the whole request with a 400.
  GameplayRequest r = ParseGameplayRequest(call);
  const auto orgShared = OrganisationOf(call.db, call.state);
  const Organisation& org = *orgShared;
  std::vector<GaugeInfo> gauges;
  for (int64_t id : r.gauges) {
    auto g = LoadGauge(call.db, id);
    if (!g) throw HttpError{400, "unknown gauge " + std::to_string(id)};
    gauges.push_back(*g);
  }
  if (r.gauges.empty()) gauges = LoadGauges(call.db);
  const int64_t days = DaysBetween(r.period.start, r.period.end);

  // What one subject has gathered over the gauges. In objective mode score is a running sum of
  // percentages until it is divided by nbGauges after the loop.
  struct Cell {
    Sums sums;
    double score = 0;
    int nbGauges = 0;
    double objective = 0;
    int64_t gauge = 0;
    std::optional<double> figure;
    std::array<int64_t, 4> minTotal{};
  };
  std::map<int64_t, Cell> cells;
  for (const GaugeInfo& gauge : gauges) {
    const RankBy by = static_cast<RankBy>(std::clamp(gauge.primaryRank, 0, 2));
    // Only the sums and figures of these lines are used; their order is lost in the map, and
    // OrderAndRank sets the final one.
    auto lines = RankSubjects(org, PlayerSums(call.db, gauge.id, r.period), r.scope, r.aggregate,
                              r.byObjective ? RankBy::Value : by, gauge, days);
    for (const RankedLine& line : lines) {
      Cell& cell = cells[line.subject];
      const Thresholds t = ThresholdsOf(gauge, line.sums, days);
      double reached = 0;  // percentage of the red objective
      if (gauge.IsRatio()) {
        // For a ratio gauge, the rate in percent is compared with the red objective: 30 out of 60
        // is 50 %, which against an objective of 40 gives 125. A zero total counts as 0 and avoids
        // the division.
        reached = line.sums.total[0] != 0 ? line.sums.value[0] / line.sums.total[0] * 100.0 / t.relRng[0] * 100.0 : 0;
      } else {
        // For other gauges the value is divided by the objective: 30 against a divisor of 40 gives
        // 75.
        reached = line.sums.value[0] / t.ObjectiveDivisor() * 100.0;
      }
      cell.sums.Add(line.sums);
      cell.sums.players = std::max(cell.sums.players, line.sums.players);
      // Summed over the gauges, unlike the score, which ends as a mean.
      cell.objective += t.relRng[0];
      for (int k = 0; k < 4; ++k) cell.minTotal[k] += gauge.minTotal[k] * line.sums.rows;
      // An objective cell spans several gauges, so it names none and carries 0.
      cell.gauge = r.byObjective ? 0 : gauge.id;
      ++cell.nbGauges;
      if (r.byObjective) {
        cell.score += reached;
      } else {
        // Assigned rather than added, as this mode ranks a single gauge. Measures other than Value
        // are scaled for display, 0.42 becoming 42, while figure keeps the unscaled number for
        // ordering. A missing figure shows as 0 but stays empty for the ordering.
        cell.figure = line.figure;
        cell.score = line.figure ? (by == RankBy::Value ? *line.figure : *line.figure * 100.0) : 0;
      }
    }
  }
  std::vector<RankedLine> ordered;
  ordered.reserve(cells.size());
  for (auto& [subject, cell] : cells) {
    // Divides by the gauges on which the subject has a line, not by all those requested: 125 and
    // 75 give 100, even if a third gauge was asked for.
    if (r.byObjective && cell.nbGauges > 0) cell.score /= cell.nbGauges;
    // Must follow the division, so that subjects are ordered by the mean and not by the sum.
    if (r.byObjective) cell.figure = cell.score;
    RankedLine line;
    line.subject = subject;
    line.figure = cell.figure;
    line.name = SubjectName(org, r.aggregate, subject);
    ordered.push_back(std::move(line));
  }
  OrderAndRank(ordered);
  Json out = Json::array();
  for (const RankedLine& line : ordered) {
    const int64_t subject = line.subject;
    // Ordering has rearranged the lines, so each cell is found again by its subject.
    const Cell& cell = cells.at(subject);
    const LevelIds ids = IdsOf(org, r.aggregate, subject);
    // An owner of 0 stands for a subject without a known team or unit, for example when ranking
    // centres.
    const int64_t teamOwner = org.teams.count(ids.team) ? org.teams.at(ids.team).owner : 0;
    const int64_t unitOwner = org.units.count(ids.unit) ? org.units.at(ids.unit).owner : 0;
    Json c;
    c["subject_id"] = subject;
    c["player_id"] = ids.player;
    c["team_id"] = ids.team;
    c["unit_id"] = ids.unit;
    c["center_id"] = ids.center;
    c["team_owner_id"] = teamOwner;
    c["unit_owner_id"] = unitOwner;
    c["rank"] = line.rank;
    // The list is neither capped nor paged, so this is also the number of lines sent.
    c["max_rank"] = ordered.size();
    c["subject_score"] = cell.score;
    c["nb_gauges"] = cell.nbGauges;
    static const char* suffix[] = {"", "_2", "_3", "_4"};
    for (int k = 0; k < 4; ++k) {
      c[std::string("s_value") + suffix[k]] = cell.sums.value[k];
      c[std::string("s_total") + suffix[k]] = cell.sums.total[k];
      c[std::string("s_min_total") + suffix[k]] = cell.minTotal[k];
    }
    c["s_objective"] = cell.objective;
    c["subject_name"] = std::string(SubjectName(org, r.aggregate, subject));
    c["subject_icon"] = SubjectIcon(org, r.aggregate, subject);
    c["gauge_id"] = cell.gauge;
    out.push_back(std::move(c));
  }
  call.Ok(out);
}

}  // namespace api

}  // namespace palmares::server
