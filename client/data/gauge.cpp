/*
 * Builds the text that explains a player's figures on a gauge. GetCriteriaString walks the
 * criteria, keeps those meant for the requested rank, and joins one labelled part for each with "
 * - ". The figures come from the value column a criterion names, scaled by that column's
 * multipliers. F2 and G turn numbers into text, and both finish with the current culture's decimal
 * separator.
 */
#include "client/data/gauge.h"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/locale/culture.h"

const char* ToWireName(e_PrimarySecondaryRank rank) {
  switch (rank) {
    case e_PrimarySecondaryRank::Value: return "value";
    case e_PrimarySecondaryRank::Ratio: return "ratio";
    case e_PrimarySecondaryRank::Objective: return "objective";
  }
  return "";
}

namespace {

// Replaces just the first dot, which is enough because the number texts passed in carry no
// grouping.
std::string WithCultureSeparator(std::string text) {
  const std::string& sep = engine::locale::Culture::Current().DecimalSeparator();
  if (auto dot = text.find('.'); dot != std::string::npos && sep != ".") text.replace(dot, 1, sep);
  return text;
}

// "0.##": at most two decimals, no trailing zeros, no grouping.
std::string F2(double x) {
  // Non-finite values leave here, since the rounding and zero trimming below expect digits.
  if (!std::isfinite(x)) return WithCultureSeparator(std::isnan(x) ? "NaN" : (x > 0 ? "Infinity" : "-Infinity"));
  std::array<char, 64> buf{};
  // std::round takes halves away from zero, while to_chars alone would round an exact tie to even:
  // 0.125 becomes 0.13 here, not 0.12.
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), std::round(x * 100.0) / 100.0,
                                 std::chars_format::fixed, 2);
  std::string text(buf.data(), ec == std::errc() ? end : buf.data());
  while (!text.empty() && text.back() == '0') text.pop_back();
  // Two decimals are always written, so trimming zeros stops at the dot at the latest: "100.00"
  // becomes "100." and then "100".
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative such as -0.001 rounds to minus zero and would otherwise show its sign.
  if (text == "-0") text = "0";
  return WithCultureSeparator(text);
}

// Plain shortest decimal form; a float keeps its own shortest form (0.8f is "0.8", not the
// "0.800000011920929" of the double it widens to).
template <class Number>
std::string G(Number x) {
  std::array<char, 64> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x);
  return WithCultureSeparator(std::string(buf.data(), ec == std::errc() ? end : buf.data()));
}

}  // namespace

// Column 0 uses the unsuffixed field, as does any k outside 1 to 3.
double Gauge::RatioMultiplierOf(int k) const {
  switch (k) {
    case 1: return RatioMultiplier2;
    case 2: return RatioMultiplier3;
    case 3: return RatioMultiplier4;
    default: return RatioMultiplier;
  }
}

double Gauge::TotalMultiplierOf(int k) const {
  switch (k) {
    case 1: return TotalMultiplier2;
    case 2: return TotalMultiplier3;
    case 3: return TotalMultiplier4;
    default: return TotalMultiplier;
  }
}

std::string Gauge::CapitalizeFirstLetter(const std::string& s) {
  if (s.empty()) return s;
  return engine::locale::Culture::Current().Capitalize(s);
}

// Example: a MinRatio criterion labelled "Calls" with ExplainMode 2, value 45, total 60 and
// CriterionValue 0.8 gives "Calls: 75/80%".
std::string Gauge::GetCriteriaString(e_PrimarySecondaryRank rank, const std::array<double, 4>& values,
                                     const std::array<double, 4>& totals, const std::array<double, 4>& minTotals,
                                     double objective, int nbRows) const {
  if (Criteria.empty()) return {};
  // Scales just the MinObjective target; the ratio cases multiply by 100 themselves.
  const double pct = rank == e_PrimarySecondaryRank::Ratio ? 100.0 : 1.0;
  std::string text;
  bool first = true;
  for (const auto& c : Criteria) {
    if (!c.Explain) continue;
    // The two enums are compared by number, so their matching enumerators must keep equal values.
    if (static_cast<int>(c.Display) != static_cast<int>(rank) && c.Display != e_DisplayChoice::Any) continue;
    if (c.CriterionType == e_Criterion::Objective || c.CriterionType == e_Criterion::MinValue) continue;
    // A column outside 0 to 3 falls back to 0, which keeps the array indexes below in range.
    const int k = (c.Column >= 1 && c.Column <= 3) ? c.Column : 0;
    const double v = values[k], t = totals[k], m = minTotals[k];
    const double R = RatioMultiplierOf(k), T = TotalMultiplierOf(k);
    const bool achieved = c.ExplainMode == 0 || c.ExplainMode == 2;
    const bool both = c.ExplainMode == 2;
    const bool target = c.ExplainMode == 1 || c.ExplainMode == 2;
    std::string part;
    switch (c.CriterionType) {
      case e_Criterion::Value: part = c.Label + ": " + F2(v); break;
      case e_Criterion::Total: part = c.Label + ": " + F2(t / T); break;
      case e_Criterion::Ratio:
      case e_Criterion::MinRatio: {
        part = CapitalizeFirstLetter(c.Label) + ": ";
        if (achieved) {
          // The zero test is made after narrowing to float, so a total too small for a float also
          // prints 0 instead of being divided by.
          const double tf = static_cast<float>(t);
          part += tf == 0 ? "0" : F2(v / tf * 100.0);
        }
        if (both) part += "/";
        if (target) part += F2(static_cast<double>(c.CriterionValue) * 100.0);
        part += "%";
        break;
      }
      case e_Criterion::MinTotal:
        part = CapitalizeFirstLetter(c.Label) + ": ";
        if (achieved) part += F2(t / T);
        if (both) part += "/";
        // The minimum is rounded up to a whole number after scaling: 50 with a multiplier of 20 is
        // 2.5 and shows as 3.
        if (target) part += G(std::ceil(m / T));
        break;
      case e_Criterion::MinObjective: {
        part = CapitalizeFirstLetter(c.Label) + ": ";
        if (achieved) {
          if (t == 0) {
            part += "0";
          } else {
            const double x = v / t;
            // With both multipliers at 1 the quotient is shown as a percentage: 3 of 4 gives 75.
            // Otherwise the multipliers scale it: T 10, R 2 and a quotient of 0.5 give 2.5.
            part += (T == 1 && R == 1) ? F2(x * 100.0) : F2(T * x / R);
          }
        }
        if (both) part += "/";
        if (target) {
          // A positive target on the criterion wins over the caller's objective, which is divided
          // by nbRows for a Ratio display.
          if (c.CriterionValue > 0)
            part += G(static_cast<float>(pct) * c.CriterionValue);  // the target is a float
          else
            part += G(c.Display == e_DisplayChoice::Ratio ? objective / nbRows : objective);
        }
        if (rank == e_PrimarySecondaryRank::Ratio) part += "%";
        break;
      }
      default: break;
    }
    // Written before every part but the first, so skipped criteria leave no stray separator.
    if (!first) text += " - ";
    first = false;
    text += part;
  }
  return text;
}
