// Rankings: the performance ranking (all gauges of one entity, or one gauge's ranking), the
// ranking filters (which jobs and gauges may be chosen) and the gameplay ranking.
#include <algorithm>
#include <cmath>
#include <set>

#include "server/src/api.h"
#include "server/src/organisation_cache.h"
#include "server/src/ranking.h"
#include "server/src/ranking_request.h"

namespace palmares::server {

namespace {

constexpr int kRankingPageSize = 15;
constexpr int kAgentLineCap = 15;

Json Opt(int64_t id) { return id > 0 ? Json(id) : Json(nullptr); }

// One "Result" line.
Json ResultJson(const Organisation& org, const GaugeInfo& gauge, const RankingRequest& r, int level,
                const RankedLine& line, int maxRank, const RankedLine* previous) {
  Json out;
  const Sums& s = line.sums;
  out["gauge_id"] = gauge.id;
  out["gauge_name"] = gauge.name;
  out["gauge_icon"] = gauge.icon;
  out["type"] = static_cast<int>(r.rankBy.value_or(static_cast<RankBy>(gauge.primaryRank)));
  auto period = PeriodicityOf(r.current);
  out["periodicity"] = period ? Json(*period) : Json(nullptr);
  // The subject's own id and those of the levels above it.
  int64_t player = 0, team = 0, unit = 0, center = 0;
  if (level == kPlayer) {
    const PlayerPlace& p = org.players.at(line.subject);
    player = p.id, team = p.team, unit = p.unit, center = p.center;
  } else if (level == kTeam) {
    team = line.subject;
    auto t = org.teams.find(team);
    unit = t == org.teams.end() ? 0 : t->second.parent;
  } else if (level == kUnit) {
    unit = line.subject;
  } else if (level == kCenter) {
    center = line.subject;
  }
  if (unit > 0 && center == 0) {
    auto u = org.units.find(unit);
    center = u == org.units.end() ? 0 : u->second.parent;
  }
  out["subject_id"] = level == kNational ? Json(0) : Json(line.subject);
  out["player_id"] = Opt(player);
  out["team_id"] = Opt(team);
  out["unit_id"] = Opt(unit);
  out["center_id"] = Opt(center);
  out["subject_name"] = line.name;
  out["subject_icon"] = SubjectIcon(org, level, line.subject);
  static const char* suffix[] = {"", "_2", "_3", "_4"};
  for (int c = 0; c < 4; ++c) {
    out[std::string("value") + suffix[c]] = s.value[c];
    out[std::string("total") + suffix[c]] = s.total[c];
    out[std::string("min_total") + suffix[c]] = gauge.minTotal[c];
    out[std::string("min_total_rel") + suffix[c]] = static_cast<double>(gauge.minTotal[c] * s.rows);
  }
  const Thresholds t = ThresholdsOf(gauge, s, r.periodDays);
  static const char* colour[] = {"red", "green", "blue", "purple", "gold"};
  for (int i = 0; i < 5; ++i) {
    const std::string base = std::string("objective_") + colour[i];
    out[base] = t.plain[i];
    out[base + "_rel"] = t.rel[i];
    out[base + "_rel_rng"] = t.relRng[i];
  }
  out["rank"] = line.rank;
  out["max_rank"] = maxRank;
  out["nb_players"] = s.players;
  out["nb_rows"] = s.rows;
  if (previous) {
    out["prev_rank"] = previous->rank;
    out["prev_value"] = static_cast<int64_t>(std::llround(previous->sums.value[0]));
    out["prev_total"] = static_cast<int64_t>(std::llround(previous->sums.total[0]));
  } else {
    out["prev_rank"] = 0;
    out["prev_value"] = nullptr;
    out["prev_total"] = nullptr;
  }
  return out;
}

Json EmptyPage(const Call& call) {
  Json page = PageEnvelope(call, 0, 1, kRankingPageSize, Json::array());
  page["me"] = nullptr;
  return page;
}

// Without "gauges": one line per gauge of the entity named by the level filter.
void EntityGauges(Call& call, const RankingRequest& r) {
  const auto orgShared = OrganisationOf(call.db, call.state);
  const Organisation& org = *orgShared;
  const auto [level, id] = r.Entity();
  Json results = Json::array();
  for (const GaugeInfo& gauge : LoadGauges(call.db)) {
    auto current = RankSubjects(org, PlayerSums(call.db, gauge.id, r.current), r.scope, kNational,
                                RankBy::Value, gauge, r.periodDays);
    if (current.empty()) continue;
    auto previous = RankSubjects(org, PlayerSums(call.db, gauge.id, r.previous), r.scope, kNational,
                                 RankBy::Value, gauge, r.periodDays);
    // The entity's own line: not a ranking, so rank 1 of 1.
    RankedLine line = current.front();
    line.subject = id;
    line.name = SubjectName(org, level, id);
    line.rank = 1;
    RankedLine prev;
    if (!previous.empty()) {
      prev = previous.front();
      prev.rank = 1;
    }
    RankingRequest own = r;
    own.rankBy = std::nullopt;
    results.push_back(ResultJson(org, gauge, own, level, line, 1, previous.empty() ? nullptr : &prev));
  }
  Json page;
  page["count"] = results.size();
  page["next"] = nullptr;
  page["previous"] = nullptr;
  page["results"] = std::move(results);
  page["me"] = nullptr;
  call.Ok(page);
}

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
  const RankBy rankBy = r.rankBy.value_or(static_cast<RankBy>(std::clamp(gauge->primaryRank, 0, 2)));
  const auto orgShared = OrganisationOf(call.db, call.state);
  const Organisation& org = *orgShared;
  auto current = RankSubjects(org, PlayerSums(call.db, gauge->id, r.current), r.scope, r.aggregate, rankBy,
                              *gauge, r.periodDays);
  auto previous = RankSubjects(org, PlayerSums(call.db, gauge->id, r.previous), r.scope, r.aggregate, rankBy,
                               *gauge, DaysBetween(r.previous.start, r.previous.end));
  std::unordered_map<int64_t, const RankedLine*> previousOf;
  for (const RankedLine& line : previous) previousOf.emplace(line.subject, &line);
  auto prevFor = [&](int64_t subject) -> const RankedLine* {
    auto it = previousOf.find(subject);
    return it == previousOf.end() ? nullptr : it->second;
  };

  int64_t limit = r.limit.value_or(INT64_MAX);
  if (call.meRole <= 1 && r.LevelForCap() >= kUnit) limit = std::min<int64_t>(limit, kAgentLineCap);
  const int maxRank = static_cast<int>(current.size());
  const int64_t count = std::min<int64_t>(maxRank, limit);
  Json results = Json::array();
  const int64_t first = static_cast<int64_t>(page - 1) * kRankingPageSize;
  for (int64_t i = first; i < count && i < first + kRankingPageSize; ++i) {
    const RankedLine& line = current[static_cast<size_t>(i)];
    results.push_back(ResultJson(org, *gauge, r, r.aggregate, line, maxRank, prevFor(line.subject)));
  }
  Json out = PageEnvelope(call, count, page, kRankingPageSize, std::move(results));
  out["me"] = nullptr;
  if (r.selfValue) {
    const int64_t self = r.aggregate == kNational ? 0 : *r.selfValue;
    for (const RankedLine& line : current) {
      if (line.subject == self) {
        out["me"] = ResultJson(org, *gauge, r, r.aggregate, line, maxRank, prevFor(line.subject));
        break;
      }
    }
  }
  call.Ok(out);
}

// Jobs (with their tag) whose players have rows in scope, each with the known gauges they have
// rows on; and the same relation from the gauges' side.
void RankingFilters(Call& call) {
  RankingFiltersRequest r = ParseRankingFiltersRequest(call);
  const auto orgShared = OrganisationOf(call.db, call.state);
  const Organisation& org = *orgShared;
  std::map<std::pair<int64_t, std::string>, std::vector<const GaugeInfo*>> jobs;
  std::vector<GaugeInfo> gauges = LoadGauges(call.db);
  for (const GaugeInfo& gauge : gauges) {
    std::set<std::pair<int64_t, std::string>> seen;
    for (const auto& [playerId, sums] : PlayerSums(call.db, gauge.id, r.period)) {
      auto place = org.players.find(playerId);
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
      if (side.is_null()) side = {{"gauge_id", g->id}, {"jobs", Json::array()}};
      side["jobs"].push_back({{"job_id", key.first}, {"full_job", jobNames[key.first]}, {"tag", key.second}});
    }
    jobsGauges.push_back({{"job_id", key.first}, {"tag", key.second}, {"gauges", std::move(entries)}});
  }
  Json gaugesJobsList = Json::array();
  for (const GaugeInfo& g : gauges) {
    if (gaugesJobs.count(g.id)) gaugesJobsList.push_back(std::move(gaugesJobs[g.id]));
  }
  Json page;
  page["count"] = jobsGauges.size();
  page["next"] = nullptr;
  page["previous"] = nullptr;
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
    auto lines = RankSubjects(org, PlayerSums(call.db, gauge.id, r.period), r.scope, r.aggregate,
                              r.byObjective ? RankBy::Value : by, gauge, days);
    for (const RankedLine& line : lines) {
      Cell& cell = cells[line.subject];
      const Thresholds t = ThresholdsOf(gauge, line.sums, days);
      double reached = 0;  // percentage of the red objective
      if (gauge.IsRatio()) {
        reached = line.sums.total[0] != 0 ? line.sums.value[0] / line.sums.total[0] * 100.0 / t.relRng[0] * 100.0 : 0;
      } else {
        reached = line.sums.value[0] / t.ObjectiveDivisor() * 100.0;
      }
      cell.sums.Add(line.sums);
      cell.sums.players = std::max(cell.sums.players, line.sums.players);
      cell.objective += t.relRng[0];
      for (int k = 0; k < 4; ++k) cell.minTotal[k] += gauge.minTotal[k] * line.sums.rows;
      cell.gauge = r.byObjective ? 0 : gauge.id;
      ++cell.nbGauges;
      if (r.byObjective) {
        cell.score += reached;
      } else {
        cell.figure = line.figure;
        cell.score = line.figure ? (by == RankBy::Value ? *line.figure : *line.figure * 100.0) : 0;
      }
    }
  }
  std::vector<std::pair<int64_t, Cell>> ordered(cells.begin(), cells.end());
  for (auto& [subject, cell] : ordered) {
    if (r.byObjective && cell.nbGauges > 0) cell.score /= cell.nbGauges;
    if (r.byObjective) cell.figure = cell.score;
  }
  std::sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
    if (a.second.figure.has_value() != b.second.figure.has_value()) return a.second.figure.has_value();
    if (a.second.figure && *a.second.figure != *b.second.figure) return *a.second.figure > *b.second.figure;
    const std::string na = SubjectName(org, r.aggregate, a.first), nb = SubjectName(org, r.aggregate, b.first);
    if (na != nb) return na < nb;
    return a.first < b.first;
  });
  Json out = Json::array();
  int rank = 0;
  for (size_t i = 0; i < ordered.size(); ++i) {
    const auto& [subject, cell] = ordered[i];
    if (i == 0 || cell.figure != ordered[i - 1].second.figure) rank = static_cast<int>(i) + 1;
    int64_t player = 0, team = 0, unit = 0, center = 0;
    if (r.aggregate == kPlayer) {
      const PlayerPlace& p = org.players.at(subject);
      player = p.id, team = p.team, unit = p.unit, center = p.center;
    } else if (r.aggregate == kTeam) {
      team = subject;
      unit = org.teams.count(team) ? org.teams.at(team).parent : 0;
    } else if (r.aggregate == kUnit) {
      unit = subject;
    } else if (r.aggregate == kCenter) {
      center = subject;
    }
    if (unit > 0 && center == 0) center = org.units.count(unit) ? org.units.at(unit).parent : 0;
    const int64_t teamOwner = org.teams.count(team) ? org.teams.at(team).owner : 0;
    const int64_t unitOwner = org.units.count(unit) ? org.units.at(unit).owner : 0;
    Json c;
    c["subject_id"] = subject;
    c["player_id"] = player;
    c["team_id"] = team;
    c["unit_id"] = unit;
    c["center_id"] = center;
    c["team_owner_id"] = teamOwner;
    c["unit_owner_id"] = unitOwner;
    c["rank"] = rank;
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
    c["subject_name"] = SubjectName(org, r.aggregate, subject);
    c["subject_icon"] = SubjectIcon(org, r.aggregate, subject);
    c["gauge_id"] = cell.gauge;
    out.push_back(std::move(c));
  }
  call.Ok(out);
}

}  // namespace

void RegisterRankingApi(Router& router) {
  // The filters path lies under the ranking path; the router tries longer prefixes first.
  // They only read, so they run on reader connections beside other requests.
  router.AddReadOnly("ranking", "", Ranking);
  router.AddReadOnly("rankingFilters", "", RankingFilters);
  router.AddReadOnly("rankingGameplay", "", RankingGameplay);
}

}  // namespace palmares::server
