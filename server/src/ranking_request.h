// The query keys of the ranking endpoints, checked: a bad date or order, an unknown key or
// word, or a number that is not an integer answers 400 with a message. What the client may
// send in normal use stays valid: "gauges" = "-1", an empty "aggr_by", a filter id of -1.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "server/src/call.h"
#include "server/src/ranking.h"

namespace palmares::server {

struct RankingRequest {
  Period current, previous;  // [date_start, date_end), [date_prev, date_start)
  int64_t periodDays = 0;
  bool gaugesGiven = false;  // "gauges" present: one gauge's ranking
  int64_t gauge = 0;         // -1: none chosen
  int aggregate = kPlayer;
  std::optional<RankBy> rankBy;  // absent: the gauge's primary rank
  Scope scope;
  std::optional<int64_t> selfValue;
  std::optional<int64_t> limit;

  // The entity the level filters name (the lowest level), the nation without one.
  std::pair<int, int64_t> Entity() const;
  int LevelForCap() const { return Entity().first; }
};

struct RankingFiltersRequest {
  Period period;
  Scope scope;
};

struct GameplayRequest {
  Period period;
  int aggregate = kPlayer;
  Scope scope;
  std::vector<int64_t> gauges;  // empty: all gauges
  bool byObjective = false;
};

RankingRequest ParseRankingRequest(const Call& call);
RankingFiltersRequest ParseRankingFiltersRequest(const Call& call);
GameplayRequest ParseGameplayRequest(const Call& call);

}  // namespace palmares::server
