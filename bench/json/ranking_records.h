/*
 * Describes a page of ranking results as plain structs that can list their own fields to a
 * visitor. Each Visit passes, for every field, the member's name, its snake_case key and a
 * reference to the member, so one list can serve code that fills a record as well as code that
 * writes it out. Page owns its Result lines by value, and a visitor that receives them can go down
 * into each line through that line's own Visit. Fields a visitor leaves alone keep their defaults:
 * zero, an empty string or an empty optional.
 */
#pragma once
// A ranking line with the keys and widths the server sends (one line per subject).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace benchjson {

// Each of the 82 fields has one matching call in Visit, in the same order. A field added here
// without its call compiles, but no visitor will ever see it.
struct Result {
  // Optional so that an absent id stays distinct from an id of 0; test it before reading the
  // value.
  std::optional<int64_t> CenterId{};
  std::string GaugeIcon{};
  int64_t GaugeId{};
  std::string GaugeName{};
  // Not optional, unlike the ids: a limit that was never filled in reads as 0, the same as a limit
  // of 0.
  int64_t MinTotal{};
  int64_t MinTotal2{};
  int64_t MinTotal3{};
  int64_t MinTotal4{};
  std::optional<int64_t> Periodicity{};
  std::optional<int64_t> PlayerId{};
  std::optional<int64_t> SubjectId{};
  std::optional<int64_t> TeamId{};
  double Total{};
  double Total2{};
  double Total3{};
  double Total4{};
  double ATotal{};
  double ATotal2{};
  double ATotal3{};
  double ATotal4{};
  std::optional<int64_t> Type{};
  std::optional<int64_t> UnitId{};
  double Value{};
  double Value2{};
  double Value3{};
  double Value4{};
  double AValue{};
  double AValue2{};
  double AValue3{};
  double AValue4{};
  // Single precision, while the objectives below are double. 0.82 held as a float widens to about
  // 0.81999999, so comparing it with a double 0.82 using >= gives false; allow a tolerance when
  // comparing the two.
  float RatioRel{};
  float RatioRelFull{};
  float MinTotalRel{};
  float MinTotalRel2{};
  float MinTotalRel3{};
  float MinTotalRel4{};
  float AMinTotalRel{};
  float AMinTotalRel2{};
  float AMinTotalRel3{};
  float AMinTotalRel4{};
  float ARatioRelFull{};
  // The objectives form six groups of five colours, thirty optionals in all. Prev variants exist
  // only for the Rel and RelRng groups. Another colour means six more fields and six more calls in
  // Visit.
  std::optional<double> ObjectiveBlueRng{};
  std::optional<double> ObjectiveGoldRng{};
  std::optional<double> ObjectiveGreenRng{};
  std::optional<double> ObjectivePurpleRng{};
  std::optional<double> ObjectiveRedRng{};
  std::optional<double> ObjectiveBlueRelRng{};
  std::optional<double> ObjectiveGoldRelRng{};
  std::optional<double> ObjectiveGreenRelRng{};
  std::optional<double> ObjectivePurpleRelRng{};
  std::optional<double> ObjectiveRedRelRng{};
  std::optional<double> PrevObjectiveBlueRelRng{};
  std::optional<double> PrevObjectiveGoldRelRng{};
  std::optional<double> PrevObjectiveGreenRelRng{};
  std::optional<double> PrevObjectivePurpleRelRng{};
  std::optional<double> PrevObjectiveRedRelRng{};
  std::optional<double> ObjectiveBlue{};
  std::optional<double> ObjectiveGold{};
  std::optional<double> ObjectiveGreen{};
  std::optional<double> ObjectivePurple{};
  std::optional<double> ObjectiveRed{};
  std::optional<double> ObjectiveBlueRel{};
  std::optional<double> ObjectiveGoldRel{};
  std::optional<double> ObjectiveGreenRel{};
  std::optional<double> ObjectivePurpleRel{};
  std::optional<double> ObjectiveRedRel{};
  std::optional<double> PrevObjectiveBlueRel{};
  std::optional<double> PrevObjectiveGoldRel{};
  std::optional<double> PrevObjectiveGreenRel{};
  std::optional<double> PrevObjectivePurpleRel{};
  std::optional<double> PrevObjectiveRedRel{};
  std::string SubjectIcon{};
  std::string SubjectName{};
  // Ranks and counts are 32 bits wide, against 64 for the ids, so values above 2147483647 do not
  // fit.
  int32_t Rank{};
  int32_t maxRank{};
  int32_t NbPlayers{};
  int32_t NbRows{};
  int32_t PrevRank{};
  // Whole numbers, whereas Value and Total are doubles. A Value of 12.5 against a PrevValue of 12
  // differs by 0.5, which may be only the fraction this type cannot hold.
  std::optional<int64_t> PrevValue{};
  std::optional<int64_t> PrevTotal{};
  std::string PrizeIcon{};
  std::string PrizeName{};
  // The visitor is taken by non-const reference, so it can keep state between calls but must be a
  // named object, not a temporary. Visit is not const either, so it cannot be called on a const
  // Result. The visitor must accept std::string, int32_t, int64_t, float, double, and optionals of
  // int64_t and double.
  template <class V>
  void Visit(V& v) {
    v("CenterId", "center_id", CenterId);
    v("GaugeIcon", "gauge_icon", GaugeIcon);
    v("GaugeId", "gauge_id", GaugeId);
    v("GaugeName", "gauge_name", GaugeName);
    v("MinTotal", "min_total", MinTotal);
    // Numbered fields put an underscore before the digit in the key: MinTotal2 becomes
    // min_total_2, not min_total2.
    v("MinTotal2", "min_total_2", MinTotal2);
    v("MinTotal3", "min_total_3", MinTotal3);
    v("MinTotal4", "min_total_4", MinTotal4);
    v("Periodicity", "periodicity", Periodicity);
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
    // The first name copies the member's spelling, lower-case m included, so a case-sensitive
    // match on MaxRank would miss it.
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

// Result must be fully defined above this point, because the optional stores one inside the Page
// itself.
struct Page {
  // Set independently of Results; nothing here keeps it equal to the number of lines held.
  int64_t Count = 0;
  std::string Next;
  std::string Previous;
  std::vector<Result> Results;
  // A separate copy, not a pointer into Results, so changing a line there does not change this
  // one, and it stays valid when the vector grows.
  std::optional<Result> Me;
  template <class V>
  void Visit(V& v) {
    v("Count", "count", Count);
    v("Next", "next", Next);
    v("Previous", "previous", Previous);
    // The visitor gets the whole vector in one call, and the optional in the next, so it needs its
    // own handling for both containers besides the plain types.
    v("Results", "results", Results);
    v("Me", "me", Me);
  }
};

}  // namespace benchjson
