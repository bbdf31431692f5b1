// Rankings computed from the daily gauge rows: per-subject sums over a period, the figure a
// ranking orders by, competition ranks, and the objective thresholds scaled to the period.
//
// Sums come from SQL (whole months from the gauge_months roll-up, partial months from the
// daily rows); placing players into teams, units and centres, ordering and ranking are done
// here, on at most one line per player.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/src/database.h"

namespace palmares::server {

enum Level { kPlayer = 0, kTeam = 1, kUnit = 2, kCenter = 3, kNational = 4 };
enum class RankBy { Value = 0, Ratio = 1, Objective = 2 };

// [start, end) as "YYYY-MM-DD"; start == end is an empty period.
struct Period {
  std::string start, end;
};
int64_t DaysBetween(const std::string& from, const std::string& to);
// The e_Periodicity number of a period: Day 0, Week 1 (Monday to Monday), Month 2, Quater 3,
// Year 4; nullopt for any other span.
std::optional<int> PeriodicityOf(const Period& period);

struct GaugeInfo {
  int64_t id = 0;
  std::string name, icon;
  int primaryRank = 0, secondaryRank = 0;
  int64_t priority = 0;
  // Daily thresholds of one player (percentages for ratio gauges): red, green, blue, purple, gold.
  std::array<double, 5> objectives{};
  std::array<int64_t, 4> minTotal{};
  bool IsRatio() const { return primaryRank == 1; }
};
std::optional<GaugeInfo> LoadGauge(Database& db, int64_t id);
std::vector<GaugeInfo> LoadGauges(Database& db);  // by priority, then id

// Where an enabled player sits (0 = none) and how a line of theirs is named.
struct PlayerPlace {
  int64_t id = 0, team = 0, unit = 0, center = 0, job = 0;
  std::string tag, name, icon;
  int64_t At(int level) const;  // the id at that level; 0 for national
};

struct Entity {
  std::string name, icon;
  int64_t parent = 0;  // unit of a team, centre of a unit
  int64_t owner = 0;
};

// The organisation as a ranking needs it; read once per request.
struct Organisation {
  std::unordered_map<int64_t, PlayerPlace> players;
  std::unordered_map<int64_t, Entity> teams, units, centers;
  static Organisation Load(Database& db);
};

// Which players' rows count.
struct Scope {
  std::vector<std::pair<int, int64_t>> levels;             // (level, id); all must hold
  std::optional<std::pair<int64_t, std::string>> job;      // "full_job": job id and tag
  bool Contains(const PlayerPlace& p) const;
};

struct Sums {
  std::array<double, 4> value{}, total{};
  int64_t rows = 0, players = 0;
  void Add(const Sums& other);
};

// Per-player sums of one gauge over the period (players without rows are absent).
std::unordered_map<int64_t, Sums> PlayerSums(Database& db, int64_t gaugeId, const Period& period);

// Thresholds of one line: plain (one player over the period), rel (the subject over the
// period) and rel_rng (the rows actually recorded); red, green, blue, purple, gold. Ratio gauges
// keep their percentages unscaled. Red is never below 1.
struct Thresholds {
  std::array<double, 5> plain{}, rel{}, relRng{};
  double ObjectiveDivisor() const;  // ceil(min(red rel, red rel_rng)), at least 1
};
Thresholds ThresholdsOf(const GaugeInfo& gauge, const Sums& sums, int64_t periodDays);

struct RankedLine {
  int64_t subject = 0;  // id at the aggregation level; 0 for national
  Sums sums;
  std::optional<double> figure;  // nullopt: ranks last (a ratio without total)
  std::string_view name;         // SubjectName: lives as long as the Organisation
  int rank = 0;
};

// The one order of every ranking: lines with a figure first, higher figures first, then by
// name, then by subject id; equal figures share a rank (1, 2, 2, 4). Sets `rank`.
void OrderAndRank(std::vector<RankedLine>& lines);

// Sums of the scope's players rolled up to `level`, ranked by `rankBy` (OrderAndRank).
std::vector<RankedLine> RankSubjects(const Organisation& org, const std::unordered_map<int64_t, Sums>& perPlayer,
                                     const Scope& scope, int level, RankBy rankBy, const GaugeInfo& gauge,
                                     int64_t periodDays);

// The ids of a subject at `level` and of the levels above it (0 below it and where unknown).
struct LevelIds {
  int64_t player = 0, team = 0, unit = 0, center = 0;
};
LevelIds IdsOf(const Organisation& org, int level, int64_t subject);

// Views into `org` (or a fixed text): valid while it lives.
std::string_view SubjectName(const Organisation& org, int level, int64_t id);
std::string SubjectIcon(const Organisation& org, int level, int64_t id);

}  // namespace palmares::server
