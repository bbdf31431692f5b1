#pragma once
// Number and change texts of the gauge lines and player lines, and the figures they draw.
//
// Rules:
// - "0.00" writes two decimals in the culture's separator without grouping; a trailing
//   ".00" is dropped only when the culture writes a point; the integer part is wrapped in
//   size (and bold) tags and the pieces are joined with ",", so a comma always shows.
// - Changes round halves to even (2.5 -> 2, 3.5 -> 4) in 32-bit float.
// - A figure that cannot be computed (gauge unknown, threshold missing, a red objective of
//   0) is none: the line shows no figure rather than dividing by zero.
#include <optional>
#include <string>

#include "client/data/data_enums.h"
#include "client/data/gauge.h"
#include "client/performance/result.h"
#include "engine/locale/culture.h"
#include "engine/ui/color.h"

struct ChangeText {
  std::string text;
  engine::ui::Color color;
};

class GaugeTextFormat {
 public:
  static const engine::ui::Color& Orange();  // (231, 91, 19)
  static const engine::ui::Color& Cyan();    // (1, 195, 238)
  static const engine::ui::Color& White();

  static constexpr const char* RisePrefix = "<size=75%><sprite=10><size=100%> +";
  static constexpr const char* FallPrefix = "<size=75%><sprite=9><size=100%> -";
  static constexpr const char* NeutralPrefix = "<size=75%><sprite=8><size=100%> ";
  static constexpr const char* PercentSign = "<size=50%>%";

  // The "0.00" custom format in a culture (no grouping; "-" for negatives).
  static std::string Format00(double x, const engine::locale::Culture& cul);
  // The shortest plain decimal form in a culture (12.5 -> "12,5" in fr-FR, 10 -> "10").
  static std::string FormatDefault(double x, const engine::locale::Culture& cul);
  // "0.00" when x has a fractional part, the plain form otherwise.
  static std::string FormatNumber(double x, const engine::locale::Culture& cul);

  // Whether a ratio line's numbers carry the percent sign (multiplier 1 within 1e-5).
  static bool ShowsPercent(bool isRatio, double ratioMultiplier);
  // A gauge line's value text ("<size=150%><b>12</b></size>,50").
  static std::string ValueText(double x, bool isRatio, double ratioMultiplier, const engine::locale::Culture& cul);
  // A player line's figure text ("<size=150%>12</size>,50"); the percent sign for Ratio and
  // Objective rankings with multiplier 1.
  static std::string PlayerFigureText(double x, e_PrimarySecondaryRank rank, double ratioMultiplier,
                                      const engine::locale::Culture& cul);

  // A line is a ratio line when its Type is 1, or without Type when the gauge ranks by ratio.
  static bool IsRatioLine(const Result& r, const Gauge* gauge);

  static float RoundHalfEven(float x);

  // The change against the previous period of a gauge line; empty text without a previous
  // value (absent or 0), and also without a previous total on a ratio line.
  static ChangeText ValueDiff(const Result& r, bool isRatio, const engine::locale::Culture& cul);
  // The change of rank of a player line; empty text without a previous value.
  static ChangeText RankDiff(int prevRank, int rank, std::optional<double> prevValue);

  // The bar maximum of a value line: the first of the ten slider thresholds that is not 0;
  // none when one is missing or all are 0.
  static std::optional<double> FirstThreshold(const Result& r);
  static bool HasAllThresholds(const Result& r);

  // ⌈min(red RelRng, red Rel)⌉, none when missing or not above 0.
  static std::optional<double> RedObjective(const Result& r);
  // The figure of a player line (and the panel's bar maximum from the first result).
  static std::optional<float> PlayerFigure(const Result& r, const Gauge* gauge, e_PrimarySecondaryRank rank);

  // A coin's threshold: multiplier x threshold rounded to 2 decimals (halves to even).
  static double CoinThreshold(double threshold, double ratioMultiplier);
  // "x" + the token multiplier scaled by the period (x3 quarter, x2 month).
  static std::string CoinMultiplier(e_Periodicity p, const Gauge& gauge);

  // "Seuil min. : t / m" of the first column with a minimum of at least 1; `below` says t < m.
  struct MinTotal {
    std::string text;
    bool below = false;
  };
  static std::optional<MinTotal> MinTotalText(const Result& r, const Gauge& gauge, const engine::locale::Culture& cul);

  // "<size=200%>2</size>/40"
  static std::string RankText(int rank, int maxRank);
  // Cup index 0..2 for ranks 1..3, none otherwise.
  static std::optional<int> CupIndex(int rank);
};
