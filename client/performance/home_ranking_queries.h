#pragma once
// The query keys of the home panel's five ranking requests, and its role words, from a
// plain copy of who the user is. Keys come out in the order the server documentation
// lists them.
#include <cstdint>
#include <optional>
#include <string>

#include "client/performance/performance_periods.h"
#include "engine/net/query.h"

struct HomeUser {
  int64_t id = 0;
  int role = 1;  // e_Role number
  int64_t job = 0;
  std::string tag;
  std::optional<int64_t> teamId, unitId, centerId;  // absent when only a placeholder was found
};

class HomeRankingQueries {
 public:
  // "player", "team", "unit", "center" for roles 1..4 (the user's role without argument).
  static std::string GetRole(const HomeUser& u, std::optional<int> role = std::nullopt);
  // The id of the user's own entity at that level; -1 for other words or a missing entity.
  static int64_t GetSelfValue(const HomeUser& u, const std::optional<std::string>& role = std::nullopt);

  // The gauges of the month found for the user.
  static engine::net::FieldList PlayerGauges(const PeriodBounds& b, const HomeUser& u);
  // The gauges of the month found for the user's own entity.
  static engine::net::FieldList EntityGauges(const PeriodBounds& b, const HomeUser& u);
  // The user's own result on every gauge (the "gauge" key does not narrow the answer).
  static engine::net::FieldList Placement(const PeriodBounds& b, const HomeUser& u, int64_t gaugeId);
  // Line i of the personal ranking: 0 inside the team, 1 inside the centre, then unfiltered.
  static engine::net::FieldList PersonalRanking(const PeriodBounds& b, const HomeUser& u, int64_t gaugeId,
                                                int64_t primaryRank, int line);
  // Line i of the entity ranking: 0 inside the unit, 1 inside the centre, then unfiltered;
  // none for a line the role skips (line 0 for a unit manager, lines 0 and 1 for a centre
  // manager).
  static std::optional<engine::net::FieldList> TeamRanking(const PeriodBounds& b, const HomeUser& u, int64_t gaugeId,
                                                           int64_t primaryRank, int line);
  static bool TeamLineSkipped(int role, int line);
};
