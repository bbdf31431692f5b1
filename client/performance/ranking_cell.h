/*
 * Holds one ranked subject with its ids, rank, scores and totals, and maps each member to its key
 * in the server's answer. Visit is the single list of that mapping: a visitor passes over it and
 * receives every member by reference, so it can fill it.
 */
#pragma once
// One cell of the gameplay ranking answer.
#include <cstdint>
#include <string>

#include "client/core/a_serialization_class.h"

struct RankingCell : SerializedRecord<RankingCell> {
  PALMARES_RECORD(RankingCell)
  int64_t Id = 0;
  int64_t PlayerId = 0;
  int64_t TeamId = 0;
  int64_t UnitId = 0;
  int64_t CenterId = 0;
  int64_t TeamOwnerId = 0;
  int64_t UnitOwnerId = 0;
  int32_t Rank = 0;
  int32_t MaxRank = 0;
  float Score = 0;
  int32_t NbGauges = 0;
  // Four total and value pairs; the first has no number, neither in the member names nor in the
  // keys.
  double Total = 0, Value = 0, Total2 = 0, Value2 = 0, Total3 = 0, Value3 = 0, Total4 = 0, Value4 = 0;
  int64_t MinTotalRel = 0, MinTotalRel2 = 0, MinTotalRel3 = 0, MinTotalRel4 = 0;
  float Objective = 0;
  std::string Name;
  std::string Icon;
  int64_t GaugeId = 0;

  // A new member also needs a line here, or visitors never see it. Each call gives the member's
  // name, the answer's key and the member; the key can differ, as with Id and "subject_id".
  template <class V> void Visit(V& v) {
    v("Id", "subject_id", Id);
    v("PlayerId", "player_id", PlayerId);
    v("TeamId", "team_id", TeamId);
    v("UnitId", "unit_id", UnitId);
    v("CenterId", "center_id", CenterId);
    v("TeamOwnerId", "team_owner_id", TeamOwnerId);
    v("UnitOwnerId", "unit_owner_id", UnitOwnerId);
    v("Rank", "rank", Rank);
    v("MaxRank", "max_rank", MaxRank);
    v("Score", "subject_score", Score);
    v("NbGauges", "nb_gauges", NbGauges);
    v("Total", "s_total", Total);
    v("Value", "s_value", Value);
    v("Total2", "s_total_2", Total2);
    v("Value2", "s_value_2", Value2);
    v("Total3", "s_total_3", Total3);
    v("Value3", "s_value_3", Value3);
    // Follows its sister totals; "s_value_4" belongs to Value4.
    v("Total4", "s_total_4", Total4);
    v("Value4", "s_value_4", Value4);
    v("MinTotalRel", "s_min_total", MinTotalRel);
    v("MinTotalRel2", "s_min_total_2", MinTotalRel2);
    v("MinTotalRel3", "s_min_total_3", MinTotalRel3);
    v("MinTotalRel4", "s_min_total_4", MinTotalRel4);
    v("Objective", "s_objective", Objective);
    v("Name", "subject_name", Name);
    v("Icon", "subject_icon", Icon);
    v("GaugeId", "gauge_id", GaugeId);
  }
};
