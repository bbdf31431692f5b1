/*
 * Holds a gauge as the server describes it, together with the criteria that select and label the
 * figures to explain. Each record lists its fields in Visit, which pairs a member with its JSON
 * key. GetCriteriaString then combines the loaded criteria and multipliers with figures supplied
 * by the caller; it changes nothing in the gauge. The caller's arrays are indexed by the same
 * column numbers as the multipliers.
 */
#pragma once
// A performance indicator and the criteria that explain a player's figures on it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/core/a_serialization_class.h"
#include "client/data/data_enums.h"

// One condition of a gauge: which column it reads, how it is computed and how it is worded.
struct GaugeCriterion : SerializedRecord<GaugeCriterion> {
  PALMARES_RECORD(GaugeCriterion)
  int64_t Id = 0;
  // The rank this criterion is explained under; Any matches every rank.
  e_DisplayChoice Display = e_DisplayChoice::Value;
  int32_t Column = 0;  // value column 0 to 3
  // Selects the formula of the explanation. Objective and MinValue criteria are left out of the
  // text.
  e_Criterion CriterionType = e_Criterion::Value;
  // Ratio criteria show it times 100, so 0.8 reads 80. For MinObjective, zero or less means the
  // caller's objective is the target.
  float CriterionValue = 0;  // the target; a fraction for ratio criteria
  // False keeps the criterion out of the text, whatever its other fields say.
  bool Explain = false;
  int32_t ExplainMode = 0;  // 0 achieved, 1 target, 2 achieved/target
  std::string Label;
  // A new field must be listed here with its JSON key to take part in serialisation.
  template <class V> void Visit(V& v) {
    v("Id", "id", Id);
    v("Display", "display", Display);
    v("Column", "column", Column);
    v("CriterionType", "criterion_type", CriterionType);
    v("CriterionValue", "criterion_value", CriterionValue);
    v("Explain", "explain", Explain);
    v("ExplainMode", "explain_mode", ExplainMode);
    v("Label", "label", Label);
  }
};

// Multipliers and criteria start at zero or empty; a gauge without criteria explains itself with
// an empty string.
struct Gauge : SerializedRecord<Gauge> {
  PALMARES_RECORD(Gauge)
  int64_t Id = 0;
  std::string Name;
  std::string Description;
  std::string ShortDescription;
  int64_t Resolution = 0;
  int64_t ResolutionDays = 0;
  std::string Icon;
  int64_t Priority = 0;
  // The ranks stay plain integers as received; GetPrimaryRank and GetSecondaryRank convert them.
  int64_t PrimaryRank = 0;
  int64_t SecondaryRank = 0;
  // The unsuffixed multiplier belongs to column 0, and suffixes 2, 3 and 4 to columns 1, 2 and 3.
  // Totals are divided by TotalMultiplier.
  double RatioMultiplier = 0, RatioMultiplier2 = 0, RatioMultiplier3 = 0, RatioMultiplier4 = 0;
  double TotalMultiplier = 0, TotalMultiplier2 = 0, TotalMultiplier3 = 0, TotalMultiplier4 = 0;
  bool Enabled = false;
  int32_t BattleType = 0;
  // Their order here is the order of the parts in the explanation.
  std::vector<GaugeCriterion> Criteria;
  // Date-times as the server's text ("2024-01-31" or "2024-01-31T00:00:00"); none when absent.
  std::optional<std::string> StartDate;
  std::optional<std::string> EndDate;
  int32_t TokenMultiplier = 0;

  template <class V> void Visit(V& v) {
    v("Id", "id", Id);
    v("Name", "name", Name);
    v("Description", "description", Description);
    v("ShortDescription", "short_description", ShortDescription);
    v("Resolution", "resolution", Resolution);
    v("ResolutionDays", "resolution_days", ResolutionDays);
    v("Icon", "icon", Icon);
    v("Priority", "priority", Priority);
    v("PrimaryRank", "primary_rank", PrimaryRank);
    v("SecondaryRank", "secondary_rank", SecondaryRank);
    v("RatioMultiplier", "ratio_multiplier", RatioMultiplier);
    v("RatioMultiplier2", "ratio_multiplier_2", RatioMultiplier2);
    v("RatioMultiplier3", "ratio_multiplier_3", RatioMultiplier3);
    v("RatioMultiplier4", "ratio_multiplier_4", RatioMultiplier4);
    v("TotalMultiplier", "total_multiplier", TotalMultiplier);
    v("TotalMultiplier2", "total_multiplier_2", TotalMultiplier2);
    v("TotalMultiplier3", "total_multiplier_3", TotalMultiplier3);
    v("TotalMultiplier4", "total_multiplier_4", TotalMultiplier4);
    v("Enabled", "enabled", Enabled);
    v("BattleType", "battle_type", BattleType);
    v("Criteria", "criteria", Criteria);
    v("StartDate", "start_date", StartDate);
    v("EndDate", "end_date", EndDate);
    v("TokenMultiplier", "token_multiplier", TokenMultiplier);
  }

  // A plain cast without a range check: a number with no enumerator passes through, and ToWireName
  // answers it with an empty string.
  e_PrimarySecondaryRank GetPrimaryRank() const { return static_cast<e_PrimarySecondaryRank>(PrimaryRank); }
  e_PrimarySecondaryRank GetSecondaryRank() const { return static_cast<e_PrimarySecondaryRank>(SecondaryRank); }

  // The explanation of a player's line: each explained criterion of the ranking measure.
  std::string GetCriteriaString(e_PrimarySecondaryRank rank, const std::array<double, 4>& values,
                                const std::array<double, 4>& totals, const std::array<double, 4>& minTotals,
                                double objective, int nbRows) const;
  // Uses the current culture's rules, so the result can change with the language; an empty string
  // comes back unchanged.
  static std::string CapitalizeFirstLetter(const std::string& s);

  // Multipliers of value column k (0 to 3).
  double RatioMultiplierOf(int k) const;
  double TotalMultiplierOf(int k) const;
};
