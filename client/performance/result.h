/*
 * Holds the figures of one answer line and names its fields a second time in Visit, which hands a
 * visitor a member-style name, a snake_case key and the field itself by reference. The same list
 * can therefore serve code that fills a line and code that reads one. Fields that may be missing
 * are std::optional; the plain numbers start at 0, so a 0 there does not tell an absent figure
 * from a real one. The gauge lines of the performance page take their bars, coins and texts from
 * these fields.
 */
#pragma once
// One line of a ranking answer: one subject's performance on one gauge over the period.
// Column 1 is the unsuffixed property; columns 2 to 4 carry the suffixes 2, 3 and 4.
#include <cstdint>
#include <optional>
#include <string>

#include "client/core/a_serialization_class.h"
#include "client/performance/performance_enums.h"

// Naming itself as the base's template argument lets the base know the derived type at compile
// time. A new field must be added both as a member and in Visit, otherwise a visitor does not see
// it.
struct Result : SerializedRecord<Result> {
  PALMARES_RECORD(Result)
  std::optional<int64_t> CenterId;
  std::string GaugeIcon;
  int64_t GaugeId = 0;
  std::string GaugeName;
  // The minimum a column's total has to reach before the line can earn coins. UpdateCoins counts a
  // column only when its minimum is at least 1: MinTotal 10 with Total 12 qualifies, MinTotal 0
  // with Total 12 does not.
  int64_t MinTotal = 0, MinTotal2 = 0, MinTotal3 = 0, MinTotal4 = 0;
  // In lower case because the accessor takes the capitalised name; a member and a method of one
  // class cannot share it.
  std::optional<int64_t> periodicity;  // read through Periodicity()
  std::optional<int64_t> PlayerId;
  std::optional<int64_t> SubjectId;
  std::optional<int64_t> TeamId;
  // Total divides Value on a ratio line, so a reader has to handle 0 first, as the gauge lines do.
  double Total = 0, Total2 = 0, Total3 = 0, Total4 = 0;
  double ATotal = 0, ATotal2 = 0, ATotal3 = 0, ATotal4 = 0;
  std::optional<int64_t> Type;
  std::optional<int64_t> UnitId;
  // On a ratio line the figure shown comes from Value / Total; on other lines Value is used as it
  // stands.
  double Value = 0, Value2 = 0, Value3 = 0, Value4 = 0;
  double AValue = 0, AValue2 = 0, AValue3 = 0, AValue4 = 0;
  // Kept in 32-bit float, about seven significant digits, unlike the doubles above.
  float RatioRel = 0, RatioRelFull = 0;
  float MinTotalRel = 0, MinTotalRel2 = 0, MinTotalRel3 = 0, MinTotalRel4 = 0;
  float AMinTotalRel = 0, AMinTotalRel2 = 0, AMinTotalRel3 = 0, AMinTotalRel4 = 0, ARatioRelFull = 0;
  std::optional<double> ObjectiveBlueRng, ObjectiveGoldRng, ObjectiveGreenRng, ObjectivePurpleRng, ObjectiveRedRng;
  // The coin thresholds UpdateCoins reads for a team's line.
  std::optional<double> ObjectiveBlueRelRng, ObjectiveGoldRelRng, ObjectiveGreenRelRng, ObjectivePurpleRelRng,
      ObjectiveRedRelRng;
  std::optional<double> PrevObjectiveBlueRelRng, PrevObjectiveGoldRelRng, PrevObjectiveGreenRelRng,
      PrevObjectivePurpleRelRng, PrevObjectiveRedRelRng;
  // The coin thresholds UpdateCoins reads for a player's line. Empty and 0 are different here: one
  // empty threshold ends the update of that line, while a 0 goes through as a threshold.
  std::optional<double> ObjectiveBlue, ObjectiveGold, ObjectiveGreen, ObjectivePurple, ObjectiveRed;
  std::optional<double> ObjectiveBlueRel, ObjectiveGoldRel, ObjectiveGreenRel, ObjectivePurpleRel, ObjectiveRedRel;
  std::optional<double> PrevObjectiveBlueRel, PrevObjectiveGoldRel, PrevObjectiveGreenRel, PrevObjectivePurpleRel,
      PrevObjectiveRedRel;
  std::string SubjectIcon;
  std::string SubjectName;
  // Rank 1 is the best place: the soft ranking line fills its whole bar for it.
  int32_t Rank = 0;
  // Stays 0 when nothing sets it; the soft ranking line then leaves its bar alone instead of
  // dividing by it.
  int32_t maxRank = 0;
  int32_t NbPlayers = 0;
  int32_t NbRows = 0;
  int32_t PrevRank = 0;
  // A whole number, unlike Value, so it cannot hold a fraction; empty means no earlier figure was
  // given, which a 0 could not say.
  std::optional<int64_t> PrevValue;
  std::optional<int64_t> PrevTotal;
  std::string PrizeIcon, PrizeName;

  // The period length as an e_Periodicity number; -1 when the line has none.
  int64_t Periodicity() const { return periodicity.value_or(-1); }
  // The id of the subject at a level: PlayerId, TeamId, UnitId or CenterId; -1 for none,
  // national and other values. None when the line holds no id for that level, so the
  // caller stops there (rather than an exception ending the program).
  std::optional<int64_t> GetId(e_ScopeEntity scope) const;

  // Calls the visitor once for each field, in declaration order. The visitor must accept strings,
  // 32 and 64-bit integers, floats, doubles and the optionals of int64_t and double. The method is
  // not const, because a visitor may write through the references.
  template <class V> void Visit(V& v) {
    v("CenterId", "center_id", CenterId);
    v("GaugeIcon", "gauge_icon", GaugeIcon);
    v("GaugeId", "gauge_id", GaugeId);
    v("GaugeName", "gauge_name", GaugeName);
    v("MinTotal", "min_total", MinTotal);
    // The keys set the column number apart with an underscore, so MinTotal2 pairs with
    // min_total_2.
    v("MinTotal2", "min_total_2", MinTotal2);
    v("MinTotal3", "min_total_3", MinTotal3);
    v("MinTotal4", "min_total_4", MinTotal4);
    // The first name is capitalised although the member is not.
    v("Periodicity", "periodicity", periodicity);
    v("PlayerId", "player_id", PlayerId);
    v("SubjectId", "subject_id", SubjectId);
    v("TeamId", "team_id", TeamId);
    v("Total", "total", Total);
    v("Total2", "total_2", Total2);
    v("Total3", "total_3", Total3);
    v("Total4", "total_4", Total4);
    v("ATotal", "a_total", ATotal);
    v("ATotal2", "a_total_2", ATotal2);
    v("ATotal3", "a_total_3", ATotal3);
    v("ATotal4", "a_total_4", ATotal4);
    v("Type", "type", Type);
    v("UnitId", "unit_id", UnitId);
    v("Value", "value", Value);
    v("Value2", "value_2", Value2);
    v("Value3", "value_3", Value3);
    v("Value4", "value_4", Value4);
    v("AValue", "a_value", AValue);
    v("AValue2", "a_value_2", AValue2);
    v("AValue3", "a_value_3", AValue3);
    v("AValue4", "a_value_4", AValue4);
    v("RatioRel", "ratio_rel", RatioRel);
    v("RatioRelFull", "ratio_rel_full", RatioRelFull);
    v("MinTotalRel", "min_total_rel", MinTotalRel);
    v("MinTotalRel2", "min_total_rel_2", MinTotalRel2);
    v("MinTotalRel3", "min_total_rel_3", MinTotalRel3);
    v("MinTotalRel4", "min_total_rel_4", MinTotalRel4);
    v("AMinTotalRel", "a_min_total_rel", AMinTotalRel);
    v("AMinTotalRel2", "a_min_total_rel_2", AMinTotalRel2);
    v("AMinTotalRel3", "a_min_total_rel_3", AMinTotalRel3);
    v("AMinTotalRel4", "a_min_total_rel_4", AMinTotalRel4);
    v("ARatioRelFull", "a_ratio_rel_full", ARatioRelFull);
    v("ObjectiveBlueRng", "objective_blue_rng", ObjectiveBlueRng);
    v("ObjectiveGoldRng", "objective_gold_rng", ObjectiveGoldRng);
    v("ObjectiveGreenRng", "objective_green_rng", ObjectiveGreenRng);
    v("ObjectivePurpleRng", "objective_purple_rng", ObjectivePurpleRng);
    v("ObjectiveRedRng", "objective_red_rng", ObjectiveRedRng);
    v("ObjectiveBlueRelRng", "objective_blue_rel_rng", ObjectiveBlueRelRng);
    v("ObjectiveGoldRelRng", "objective_gold_rel_rng", ObjectiveGoldRelRng);
    v("ObjectiveGreenRelRng", "objective_green_rel_rng", ObjectiveGreenRelRng);
    v("ObjectivePurpleRelRng", "objective_purple_rel_rng", ObjectivePurpleRelRng);
    v("ObjectiveRedRelRng", "objective_red_rel_rng", ObjectiveRedRelRng);
    v("PrevObjectiveBlueRelRng", "prev_objective_blue_rel_rng", PrevObjectiveBlueRelRng);
    v("PrevObjectiveGoldRelRng", "prev_objective_gold_rel_rng", PrevObjectiveGoldRelRng);
    v("PrevObjectiveGreenRelRng", "prev_objective_green_rel_rng", PrevObjectiveGreenRelRng);
    v("PrevObjectivePurpleRelRng", "prev_objective_purple_rel_rng", PrevObjectivePurpleRelRng);
    v("PrevObjectiveRedRelRng", "prev_objective_red_rel_rng", PrevObjectiveRedRelRng);
    v("ObjectiveBlue", "objective_blue", ObjectiveBlue);
    v("ObjectiveGold", "objective_gold", ObjectiveGold);
    v("ObjectiveGreen", "objective_green", ObjectiveGreen);
    v("ObjectivePurple", "objective_purple", ObjectivePurple);
    v("ObjectiveRed", "objective_red", ObjectiveRed);
    v("ObjectiveBlueRel", "objective_blue_rel", ObjectiveBlueRel);
    v("ObjectiveGoldRel", "objective_gold_rel", ObjectiveGoldRel);
    v("ObjectiveGreenRel", "objective_green_rel", ObjectiveGreenRel);
    v("ObjectivePurpleRel", "objective_purple_rel", ObjectivePurpleRel);
    v("ObjectiveRedRel", "objective_red_rel", ObjectiveRedRel);
    v("PrevObjectiveBlueRel", "prev_objective_blue_rel", PrevObjectiveBlueRel);
    v("PrevObjectiveGoldRel", "prev_objective_gold_rel", PrevObjectiveGoldRel);
    v("PrevObjectiveGreenRel", "prev_objective_green_rel", PrevObjectiveGreenRel);
    v("PrevObjectivePurpleRel", "prev_objective_purple_rel", PrevObjectivePurpleRel);
    v("PrevObjectiveRedRel", "prev_objective_red_rel", PrevObjectiveRedRel);
    v("SubjectIcon", "subject_icon", SubjectIcon);
    v("SubjectName", "subject_name", SubjectName);
    v("Rank", "rank", Rank);
    // Here the first name keeps the member's lower-case start.
    v("maxRank", "max_rank", maxRank);
    v("NbPlayers", "nb_players", NbPlayers);
    v("NbRows", "nb_rows", NbRows);
    v("PrevRank", "prev_rank", PrevRank);
    v("PrevValue", "prev_value", PrevValue);
    v("PrevTotal", "prev_total", PrevTotal);
    v("PrizeIcon", "prize_icon", PrizeIcon);
    v("PrizeName", "prize_name", PrizeName);
  }
};
