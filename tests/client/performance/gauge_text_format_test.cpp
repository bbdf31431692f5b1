#include <gtest/gtest.h>

#include "client/performance/gauge_text_format.h"

namespace {

using T = GaugeTextFormat;
const engine::locale::Culture& Fr() { return engine::locale::Culture::FrFr(); }
const engine::locale::Culture& En() {
  static const engine::locale::Culture c("en-US");
  return c;
}

struct ValueCase {
  double x;
  bool ratio;
  double multiplier;
  bool french;
  const char* text;
};

class ValueTextTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTextTest, IntegerPartLargeAndBoldCommaShown) {
  const auto& c = GetParam();
  EXPECT_EQ(T::ValueText(c.x, c.ratio, c.multiplier, c.french ? Fr() : En()), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ValueTextTest,
    ::testing::Values(ValueCase{12.5, false, 1, true, "<size=150%><b>12</b></size>,50"},
                      ValueCase{12.5, false, 1, false, "<size=150%><b>12</b></size>,50"},
                      ValueCase{12, false, 1, false, "<size=150%><b>12</b></size>"},
                      ValueCase{12, false, 1, true, "<size=150%><b>12</b></size>,00"},
                      ValueCase{45, true, 1, true, "<size=150%><b>45</b></size>,00<size=50%><size=50%>%"},
                      ValueCase{45, true, 1.000001, false, "<size=150%><b>45</b></size>,00<size=50%><size=50%>%"},
                      ValueCase{45, true, 10, false, "<size=150%><b>45</b></size>,00<size=50%>"},
                      ValueCase{1234.5, false, 1, true, "<size=150%><b>1234</b></size>,50"}));

TEST(GaugeTextFormat, PlayerFigureShowsTheRealValue) {
  // A value of 250 reads 250: only the bar is bounded.
  EXPECT_EQ(T::PlayerFigureText(250, e_PrimarySecondaryRank::Value, 1, En()), "<size=150%>250</size>");
  EXPECT_EQ(T::PlayerFigureText(130.25, e_PrimarySecondaryRank::Objective, 1, Fr()),
            "<size=150%>130</size>,25<size=50%>%");
  EXPECT_EQ(T::PlayerFigureText(50, e_PrimarySecondaryRank::Ratio, 100, En()), "<size=150%>50</size>");
}

TEST(GaugeTextFormat, HalvesRoundToEven) {
  const std::pair<float, float> cases[] = {{2.5f, 2}, {3.5f, 4}, {-0.4f, 0}, {-2.5f, -2}, {0.5f, 0}, {2.6f, 3}};
  for (auto [in, out] : cases) EXPECT_EQ(T::RoundHalfEven(in), out) << in;
}

struct DiffCase {
  const char* name;
  std::optional<int64_t> prevValue, prevTotal;
  double value, total;
  bool ratio;
  std::string text;
  engine::ui::Color color;
};

class ValueDiffTest : public ::testing::TestWithParam<DiffCase> {};

TEST_P(ValueDiffTest, PrefixSpriteAndColour) {
  const auto& c = GetParam();
  Result r;
  r.PrevValue = c.prevValue;
  r.PrevTotal = c.prevTotal;
  r.Value = c.value;
  r.Total = c.total;
  auto d = T::ValueDiff(r, c.ratio, Fr());
  EXPECT_EQ(d.text, c.text);
  EXPECT_EQ(d.color, c.color);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ValueDiffTest,
    ::testing::Values(
        DiffCase{"Rise", 80, {}, 100, 0, false, std::string(T::RisePrefix) + "25" + T::PercentSign, T::Cyan()},
        DiffCase{"Fall", 100, {}, 80, 0, false, std::string(T::FallPrefix) + "20" + T::PercentSign, T::Orange()},
        // 101/100 -> +1 ; 1000.4/1000 -> 0.04 % rounds to 0: neutral in white.
        DiffCase{"Neutral", 1000, {}, 1000.4, 0, false, std::string(T::NeutralPrefix) + "0" + T::PercentSign,
                 T::White()},
        DiffCase{"NoPrevious", {}, {}, 100, 0, false, "", T::White()},
        DiffCase{"ZeroPrevious", 0, 10, 100, 0, false, "", T::White()},
        DiffCase{"RatioRise", 40, 100, 45, 100, true, std::string(T::RisePrefix) + "5,00" + T::PercentSign, T::Cyan()},
        DiffCase{"RatioZeroTotals", 40, 0, 45, 0, true, std::string(T::NeutralPrefix) + "0,00" + T::PercentSign,
                 T::White()},
        DiffCase{"RatioWithoutPreviousTotal", 40, {}, 45, 100, true, "", T::White()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GaugeTextFormat, RankChangeOfPlayerLines) {
  EXPECT_EQ(T::RankDiff(5, 3, 10.0).text, std::string(T::RisePrefix) + "2");
  EXPECT_EQ(T::RankDiff(5, 3, 10.0).color, T::Cyan());
  EXPECT_EQ(T::RankDiff(3, 5, 10.0).text, std::string(T::FallPrefix) + "2");
  EXPECT_EQ(T::RankDiff(3, 5, 10.0).color, T::Orange());
  EXPECT_EQ(T::RankDiff(3, 5, std::nullopt).text, "");
  EXPECT_EQ(T::RankText(2, 40), "<size=200%>2</size>/40");
  EXPECT_EQ(T::CupIndex(2), 1);
  EXPECT_FALSE(T::CupIndex(4));
}

Result WithThresholds(double first) {
  Result r;
  r.ObjectiveGoldRelRng = 0;
  r.ObjectiveGoldRel = first;
  r.ObjectivePurpleRelRng = r.ObjectivePurpleRel = r.ObjectiveRedRelRng = r.ObjectiveRedRel = 5;
  r.ObjectiveBlueRelRng = r.ObjectiveBlueRel = r.ObjectiveGreenRelRng = r.ObjectiveGreenRel = 1;
  return r;
}

TEST(GaugeTextFormat, BarMaximumNeedsTheTenThresholds) {
  EXPECT_EQ(T::FirstThreshold(WithThresholds(20)), 20);
  EXPECT_EQ(T::FirstThreshold(WithThresholds(0)), 5);
  auto missing = WithThresholds(20);
  missing.ObjectiveBlueRel.reset();
  EXPECT_FALSE(T::FirstThreshold(missing));
  Result zeros = WithThresholds(0);
  zeros.ObjectivePurpleRelRng = zeros.ObjectivePurpleRel = zeros.ObjectiveRedRelRng = zeros.ObjectiveRedRel = 0;
  zeros.ObjectiveBlueRelRng = zeros.ObjectiveBlueRel = zeros.ObjectiveGreenRelRng = zeros.ObjectiveGreenRel = 0;
  EXPECT_FALSE(T::FirstThreshold(zeros));
}

TEST(GaugeTextFormat, PlayerFigureNeverDividesByNothing) {
  Gauge g;
  g.RatioMultiplier = 1;
  Result r;
  r.Value = 45;
  r.Total = 50;
  EXPECT_FLOAT_EQ(*T::PlayerFigure(r, &g, e_PrimarySecondaryRank::Ratio), 90.f);
  EXPECT_FALSE(T::PlayerFigure(r, nullptr, e_PrimarySecondaryRank::Ratio));  // gauge not in the reference data
  r.Total = 0;
  EXPECT_EQ(*T::PlayerFigure(r, &g, e_PrimarySecondaryRank::Ratio), 0.f);
  r.Value = 30;
  r.ObjectiveRedRelRng = 19.2;
  r.ObjectiveRedRel = 25;
  EXPECT_FLOAT_EQ(*T::PlayerFigure(r, nullptr, e_PrimarySecondaryRank::Objective), 150.f);  // 30 / ⌈19.2⌉
  r.ObjectiveRedRelRng = 0;
  EXPECT_FALSE(T::PlayerFigure(r, &g, e_PrimarySecondaryRank::Objective));
  r.ObjectiveRedRelRng.reset();
  EXPECT_FALSE(T::PlayerFigure(r, &g, e_PrimarySecondaryRank::Objective));
  EXPECT_EQ(*T::PlayerFigure(r, nullptr, e_PrimarySecondaryRank::Value), 30.f);
}

TEST(GaugeTextFormat, CoinsAndMinimumTotal) {
  EXPECT_DOUBLE_EQ(T::CoinThreshold(0.125, 100), 12.5);
  EXPECT_DOUBLE_EQ(T::CoinThreshold(0.8, 1), 0.8);
  Gauge g;
  g.TokenMultiplier = 3;
  EXPECT_EQ(T::CoinMultiplier(e_Periodicity::Month, g), "x6");
  EXPECT_EQ(T::CoinMultiplier(e_Periodicity::Quater, g), "x9");
  EXPECT_EQ(T::CoinMultiplier(e_Periodicity::Week, g), "x3");

  g.TotalMultiplier2 = 2;
  Result r;
  r.MinTotal = 0;
  r.MinTotal2 = 20;
  r.Total2 = 25;
  auto m = T::MinTotalText(r, g, Fr());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text, "Seuil min. : 12,5 / 10");
  EXPECT_FALSE(m->below);
  r.Total2 = 10;
  EXPECT_TRUE(T::MinTotalText(r, g, Fr())->below);
  r.MinTotal2 = 0;
  EXPECT_FALSE(T::MinTotalText(r, g, Fr()));
  r.MinTotal = 4;  // column 1 has a minimum but no scale: no figure rather than a division by zero
  EXPECT_FALSE(T::MinTotalText(r, g, Fr()));
}

TEST(GaugeTextFormat, NumbersInTheCulture) {
  EXPECT_EQ(T::FormatNumber(12.5, Fr()), "12,50");
  EXPECT_EQ(T::FormatNumber(12.5, En()), "12.50");
  EXPECT_EQ(T::FormatNumber(10, Fr()), "10");
  EXPECT_EQ(T::FormatDefault(9.25, Fr()), "9,25");
  Result r;
  Gauge ratio;
  ratio.PrimaryRank = 1;
  EXPECT_TRUE(T::IsRatioLine(r, &ratio));
  r.Type = 0;
  EXPECT_FALSE(T::IsRatioLine(r, &ratio));
  EXPECT_FALSE(T::IsRatioLine(Result{}, nullptr));
}

}  // namespace
