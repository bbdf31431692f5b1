/*
 * Builds the texts, colours and figures shown for a gauge result. Numbers are first printed with a
 * point, then given the culture's decimal separator, and the two text builders for large figures
 * wrap the integer part in rich-text tags as a last step. The comparison functions return a
 * prefix, a colour and an amount, or an empty white text when there is nothing to compare with.
 * Figures that need absent data come back as an empty optional, which the caller must test.
 */
#include "client/performance/gauge_text_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

std::string WithSeparator(std::string text, const engine::locale::Culture& cul) {
  const size_t dot = text.find('.');
  if (dot != std::string::npos) text.replace(dot, 1, cul.DecimalSeparator());
  return text;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Splits at ',' and '.', drops empty pieces, wraps the first, joins with ",".
std::string WrapIntegerPart(const std::string& text, const std::string& open, const std::string& close) {
  // "12.50" becomes the pieces "12" and "50", and with the tags around the first gives open + "12"
  // + close + ",50". The joint is a comma whatever separator came in. Tags already in the text
  // survive as long as they contain neither a comma nor a point.
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    if (c == ',' || c == '.') {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i) out += ",";
    out += i == 0 ? open + pieces[i] + close : pieces[i];
  }
  return out;
}

std::string DropPointZeros(std::string text) {
  // Looks only at the very end and only for a point: "12.00" becomes "12", while "12,00" is left
  // as it is.
  if (EndsWith(text, ".00")) text.resize(text.size() - 3);
  return text;
}

}  // namespace

const engine::ui::Color& GaugeTextFormat::Orange() {
  static const engine::ui::Color c(231 / 255.f, 91 / 255.f, 19 / 255.f);
  return c;
}
const engine::ui::Color& GaugeTextFormat::Cyan() {
  static const engine::ui::Color c(1 / 255.f, 195 / 255.f, 238 / 255.f);
  return c;
}
const engine::ui::Color& GaugeTextFormat::White() {
  static const engine::ui::Color c(1, 1, 1);
  return c;
}

std::string GaugeTextFormat::Format00(double x, const engine::locale::Culture& cul) {
  // NaN and the infinities are shown as zero.
  if (!std::isfinite(x)) x = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", x);
  std::string out = text;
  // A small negative such as -0.001 rounds to "-0.00"; the sign is removed.
  if (out == "-0.00") out = "0.00";
  return WithSeparator(out, cul);
}

std::string GaugeTextFormat::FormatDefault(double x, const engine::locale::Culture& cul) {
  if (!std::isfinite(x)) x = 0;
  // In fixed notation the largest double has 309 digits, which fits. Without a precision, to_chars
  // writes the shortest text that reads back as the same number, so 0.1 stays "0.1".
  char text[400];
  auto [end, ec] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  std::string out(text, end);
  if (out == "-0") out = "0";
  return WithSeparator(out, cul);
}

std::string GaugeTextFormat::FormatNumber(double x, const engine::locale::Culture& cul) {
  // Whole numbers appear without decimals and others with two: 12 gives "12", 12.5 gives "12" and
  // "50" around the separator.
  return x != std::trunc(x) ? Format00(x, cul) : FormatDefault(x, cul);
}

bool GaugeTextFormat::ShowsPercent(bool isRatio, double ratioMultiplier) {
  // The tolerance absorbs floating-point error in a multiplier meant to be 1; with another
  // multiplier the figure is not a percentage.
  return isRatio && std::fabs(ratioMultiplier - 1.0) < 1e-5;
}

std::string GaugeTextFormat::ValueText(double x, bool isRatio, double ratioMultiplier,
                                       const engine::locale::Culture& cul) {
  std::string text = Format00(x, cul);
  // The smaller size tag is added before the wrapping, so it follows the decimals and stays
  // outside the enlarged integer part.
  if (isRatio) text += std::string("<size=50%>") + (ShowsPercent(true, ratioMultiplier) ? PercentSign : "");
  return WrapIntegerPart(DropPointZeros(text), "<size=150%><b>", "</b></size>");
}

std::string GaugeTextFormat::PlayerFigureText(double x, e_PrimarySecondaryRank rank, double ratioMultiplier,
                                              const engine::locale::Culture& cul) {
  std::string text = Format00(x, cul);
  const bool percentRank = rank == e_PrimarySecondaryRank::Ratio || rank == e_PrimarySecondaryRank::Objective;
  if (percentRank && ShowsPercent(true, ratioMultiplier)) text += PercentSign;
  return WrapIntegerPart(DropPointZeros(text), "<size=150%>", "</size>");
}

bool GaugeTextFormat::IsRatioLine(const Result& r, const Gauge* gauge) {
  // The result's own Type decides whenever it is present; the gauge's PrimaryRank is only the
  // fallback.
  if (r.Type) return *r.Type == 1;
  return gauge && gauge->PrimaryRank == 1;
}

float GaugeTextFormat::RoundHalfEven(float x) {
  const float lower = std::floor(x);
  const float diff = x - lower;
  // Exact halves go to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  if (diff < 0.5f) return lower;
  if (diff > 0.5f) return lower + 1;
  return std::fmod(lower, 2.0f) == 0 ? lower : lower + 1;
}

ChangeText GaugeTextFormat::ValueDiff(const Result& r, bool isRatio, const engine::locale::Culture& cul) {
  // Also keeps the division by the previous value below away from zero.
  if (!r.PrevValue || *r.PrevValue == 0) return {"", White()};
  float c = 0;
  if (isRatio) {
    if (!r.PrevTotal) return {"", White()};  // no previous ratio to compare with
    const double p = *r.PrevTotal == 0 ? 0 : static_cast<double>(*r.PrevValue) / *r.PrevTotal * 100;
    const double current = r.Total == 0 ? 0 : r.Value / r.Total * 100;
    // For a ratio the change is in percentage points: 45 of 100 after 40 of 100 gives 5.
    c = static_cast<float>(current - p);
  } else {
    const float quotient = static_cast<float>(r.Value / static_cast<double>(*r.PrevValue));
    // For a plain value it is the relative change: 120 after 100 gives a quotient of 1.2 and a
    // change of 20.
    c = -(100.f - quotient * 100.f);
  }
  // The rounded change picks the prefix and colour, but a ratio prints the unrounded one: a change
  // of 0.4 is neutral and still reads 0.40 in the culture's format.
  const float e = RoundHalfEven(c);
  ChangeText out;
  if (e > 0) out = {RisePrefix, Cyan()};
  else if (e < 0) out = {FallPrefix, Orange()};
  else out = {NeutralPrefix, White()};
  out.text += isRatio ? Format00(std::fabs(c), cul) : std::to_string(static_cast<long long>(std::fabs(e)));
  out.text += PercentSign;
  return out;
}

ChangeText GaugeTextFormat::RankDiff(int prevRank, int rank, std::optional<double> prevValue) {
  if (!prevValue || *prevValue == 0) return {"", White()};
  // A smaller rank is better, so going from 5 to 3 gives 2 and counts as a rise. prevValue only
  // tells whether there was an earlier result.
  const int d = prevRank - rank;
  ChangeText out;
  if (d > 0) out = {RisePrefix, Cyan()};
  else if (d < 0) out = {FallPrefix, Orange()};
  else out = {NeutralPrefix, White()};
  out.text += std::to_string(std::abs(d));
  return out;
}

namespace {
std::vector<std::optional<double>> TenThresholds(const Result& r) {
  // The order matters, as FirstThreshold returns the first usable entry: gold comes first, and
  // within a colour the RelRng figure precedes the Rel one.
  return {r.ObjectiveGoldRelRng,   r.ObjectiveGoldRel, r.ObjectivePurpleRelRng, r.ObjectivePurpleRel,
          r.ObjectiveRedRelRng,    r.ObjectiveRedRel,  r.ObjectiveBlueRelRng,   r.ObjectiveBlueRel,
          r.ObjectiveGreenRelRng,  r.ObjectiveGreenRel};
}
}  // namespace

bool GaugeTextFormat::HasAllThresholds(const Result& r) {
  for (const auto& t : TenThresholds(r))
    if (!t) return false;
  return true;
}

std::optional<double> GaugeTextFormat::FirstThreshold(const Result& r) {
  // The loop dereferences every entry without a test, so one absent threshold ends the search
  // here.
  if (!HasAllThresholds(r)) return std::nullopt;
  for (const auto& t : TenThresholds(r))
    if (*t != 0 && std::isfinite(*t)) return *t;
  return std::nullopt;
}

std::optional<double> GaugeTextFormat::RedObjective(const Result& r) {
  if (!r.ObjectiveRedRelRng || !r.ObjectiveRedRel) return std::nullopt;
  const double red = std::ceil(std::min(*r.ObjectiveRedRelRng, *r.ObjectiveRedRel));
  // Written as a negation so that NaN is refused too. PlayerFigure divides by this result and
  // relies on it being positive.
  if (!(red > 0)) return std::nullopt;
  return red;
}

std::optional<float> GaugeTextFormat::PlayerFigure(const Result& r, const Gauge* gauge, e_PrimarySecondaryRank rank) {
  switch (rank) {
    case e_PrimarySecondaryRank::Value:
      return static_cast<float>(r.Value);
    case e_PrimarySecondaryRank::Ratio:
      if (!gauge) return std::nullopt;
      if (r.Total == 0) return 0.f;
      // 3 out of 4 with a multiplier of 1 gives 75. The objective case below ignores the
      // multiplier: 40 against a red objective of 80 gives 50.
      return static_cast<float>(r.Value / r.Total) * 100.f * static_cast<float>(gauge->RatioMultiplier);
    case e_PrimarySecondaryRank::Objective: {
      const auto red = RedObjective(r);
      if (!red) return std::nullopt;
      return static_cast<float>(r.Value / *red) * 100.f;
    }
  }
  return std::nullopt;
}

double GaugeTextFormat::CoinThreshold(double threshold, double ratioMultiplier) {
  // The threshold is narrowed to float first, then the product is rounded to two decimals with
  // halves going to even: 0.125 with a multiplier of 1 gives 12.5, then 12, then 0.12.
  const double v = ratioMultiplier * static_cast<double>(static_cast<float>(threshold)) * 100.0;
  const double lower = std::floor(v);
  const double diff = v - lower;
  double rounded = diff < 0.5 ? lower : diff > 0.5 ? lower + 1 : (std::fmod(lower, 2.0) == 0 ? lower : lower + 1);
  return rounded / 100.0;
}

std::string GaugeTextFormat::CoinMultiplier(e_Periodicity p, const Gauge& gauge) {
  // A token multiplier of 5 reads "x15" for a quarter, "x10" for a month and "x5" for other
  // lengths.
  const int scale = p == e_Periodicity::Quater ? 3 : p == e_Periodicity::Month ? 2 : 1;
  return "x" + std::to_string(static_cast<long long>(gauge.TokenMultiplier) * scale);
}

std::optional<GaugeTextFormat::MinTotal> GaugeTextFormat::MinTotalText(const Result& r, const Gauge& gauge,
                                                                        const engine::locale::Culture& cul) {
  const int64_t minima[4] = {r.MinTotal, r.MinTotal2, r.MinTotal3, r.MinTotal4};
  const double totals[4] = {r.Total, r.Total2, r.Total3, r.Total4};
  for (int k = 0; k < 4; ++k) {
    // The first column with a minimum of at least 1 decides alone; later ones are not looked at. A
    // total of 500 against a minimum of 1000 with a divisor of 100 shows 5 / 10, and the flag is
    // true because the minimum is not reached.
    if (minima[k] < 1) continue;
    const double divisor = gauge.TotalMultiplierOf(k);
    if (divisor == 0) return std::nullopt;  // no scale for that column: no figure
    const double t = totals[k] / divisor, m = static_cast<double>(minima[k]) / divisor;
    return MinTotal{"Seuil min. : " + FormatDefault(t, cul) + " / " + FormatDefault(m, cul), t < m};
  }
  return std::nullopt;
}

std::string GaugeTextFormat::RankText(int rank, int maxRank) {
  return "<size=200%>" + std::to_string(rank) + "</size>/" + std::to_string(maxRank);
}

std::optional<int> GaugeTextFormat::CupIndex(int rank) {
  // Ranks 1 to 3 map to indices 0 to 2; other ranks have no cup.
  if (rank >= 1 && rank <= 3) return rank - 1;
  return std::nullopt;
}
