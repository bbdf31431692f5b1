#include <gtest/gtest.h>

#include "client/performance/date_selector_period.h"

namespace {

const engine::locale::Culture& Fr() { return engine::locale::Culture::FrFr(); }

struct TitleCase {
  e_Periodicity p;
  DateTime date;
  const char* start;
  const char* end;
  const char* title;
  const char* subtitle;
};

class DateSelectorTitlesTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(DateSelectorTitlesTest, DatesAndFrenchTitles) {
  const auto& c = GetParam();
  DateSelectorBounds b{};
  DateSelectorPeriodState s;
  DateSelectorPeriod::Update(c.p, c.date, b, Fr(), s);
  EXPECT_EQ(s.dateStart, c.start);
  EXPECT_EQ(s.dateEnd, c.end);
  auto t = DateSelectorPeriod::Display(c.p, s.dateStart, s.dateEnd, Fr());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->title, c.title);
  EXPECT_EQ(t->subtitle, c.subtitle);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, DateSelectorTitlesTest,
    ::testing::Values(
        TitleCase{e_Periodicity::Week, DateTime(2021, 1, 1, 12), "2020-12-28", "2021-01-04", "Semaine 53 - 2020",
                  "du 28 décembre au 3 janvier"},
        TitleCase{e_Periodicity::Week, DateTime(2021, 3, 24), "2021-03-22", "2021-03-29", "Semaine 12 - 2021",
                  "du 22 mars au 28 mars"},
        TitleCase{e_Periodicity::Month, DateTime(2024, 2, 29), "2024-02-01", "2024-03-01", "février - 2024", ""},
        TitleCase{e_Periodicity::Quater, DateTime(2021, 11, 3), "2021-10-01", "2022-01-01", "Trimestre 4 - 2021",
                  "octobre - novembre - décembre"},
        TitleCase{e_Periodicity::Quater, DateTime(2021, 5, 3), "2021-04-01", "2021-07-01", "Trimestre 2 - 2021",
                  "avril - mai - juin"},
        TitleCase{e_Periodicity::Day, DateTime(2021, 1, 5, 8), "2021-01-05", "2021-01-06", "5 janvier 2021", ""},
        TitleCase{e_Periodicity::Year, DateTime(2021, 6, 1), "2021-01-01", "2022-01-01", "2021", ""}));

TEST(DateSelectorPeriod, MonthArrowsWithMaxIsToday) {
  DateSelectorConfig c;
  c.MaxIsToday = true;
  c.AbsoluteMinMonth = {1, 1, 2023};
  const DateTime today(2024, 2, 14, 10);
  auto b = DateSelectorPeriod::ComputeBounds(c, today, Fr());
  DateSelectorPeriodState s;
  DateSelectorPeriod::Update(e_Periodicity::Month, today, b, Fr(), s);
  EXPECT_FALSE(s.showNext);
  EXPECT_TRUE(s.showPrevious);
  DateSelectorPeriod::Update(e_Periodicity::Month, DateSelectorPeriod::Increment(e_Periodicity::Month, today, -1), b,
                             Fr(), s);
  EXPECT_TRUE(s.showNext);
  // Stepping back to the lower bound hides the previous arrow.
  DateSelectorPeriod::Update(e_Periodicity::Month, DateTime(2023, 1, 20), b, Fr(), s);
  EXPECT_FALSE(s.showPrevious);
}

TEST(DateSelectorPeriod, YearArrowsFollowTheBoundsYears) {
  DateSelectorConfig c;
  c.MaxIsToday = false;
  c.AbsoluteMinYear = {1, 1, 2020};
  c.AbsoluteMaxYear = {1, 1, 2022};
  auto b = DateSelectorPeriod::ComputeBounds(c, DateTime(2021, 5, 1), Fr());
  DateSelectorPeriodState s;
  DateSelectorPeriod::Update(e_Periodicity::Year, DateTime(2021, 5, 1), b, Fr(), s);
  EXPECT_TRUE(s.showNext);
  EXPECT_TRUE(s.showPrevious);
  DateSelectorPeriod::Update(e_Periodicity::Year, DateTime(2022, 5, 1), b, Fr(), s);
  EXPECT_FALSE(s.showNext);
}

TEST(DateSelectorPeriod, StepsMoveByWholePeriods) {
  EXPECT_EQ(DateSelectorPeriod::Increment(e_Periodicity::Month, DateTime(2021, 1, 31), 1), DateTime(2021, 2, 28));
  EXPECT_EQ(DateSelectorPeriod::Increment(e_Periodicity::Week, DateTime(2021, 1, 31), -1), DateTime(2021, 1, 24));
  EXPECT_EQ(DateSelectorPeriod::Increment(e_Periodicity::Quater, DateTime(2021, 1, 31), 1), DateTime(2021, 4, 30));
  EXPECT_EQ(DateSelectorPeriod::Increment(e_Periodicity::None, DateTime(2021, 1, 31), 1), DateTime(2021, 1, 31));
}

TEST(DateSelectorPeriod, OtherLengthKeepsTheDatesAndShowsBothArrows) {
  DateSelectorBounds b{};
  DateSelectorPeriodState s;
  DateSelectorPeriod::Update(e_Periodicity::Month, DateTime(2024, 2, 10), b, Fr(), s);
  s.showNext = false;
  DateSelectorPeriod::Update(e_Periodicity::None, DateTime(2024, 2, 10), b, Fr(), s);
  EXPECT_EQ(s.dateStart, "2024-02-01");
  EXPECT_EQ(s.dateEnd, "2024-03-01");
  EXPECT_TRUE(s.showNext && s.showPrevious);
  EXPECT_FALSE(DateSelectorPeriod::Display(e_Periodicity::None, s.dateStart, s.dateEnd, Fr()));
}

}  // namespace
