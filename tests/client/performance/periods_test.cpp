/*
 * Checks the date arithmetic behind the performance periods: a period's bounds, the step back from
 * today, the dropdown's labels, the home page's month and the reading of server dates. Every case
 * passes its own date instead of reading the clock, so results do not depend on the day of the
 * run. Offset picks a day in the wanted period and Compute turns that day into three dates: the
 * previous period's start, the period's start and its excluded end.
 */
#include <gtest/gtest.h>

#include "client/core/date_time_ex.h"
#include "client/performance/performance_periods.h"

namespace {

const engine::locale::Culture& Fr() { return engine::locale::Culture::FrFr(); }
// Gives the year-month-day text in which the expected bounds are written.
std::string F(const DateTime& d) { return DateTimeEx::FormatDateTime(d); }

struct BoundsCase {
  e_Periodicity p;
  DateTime d;
  const char* prev;
  const char* start;
  const char* end;
};

class PeriodBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(PeriodBoundsTest, BoundsAreFromDatesWithTheEndExcluded) {
  const auto& c = GetParam();
  auto b = PerformancePeriods::Compute(c.p, c.d, Fr());
  ASSERT_TRUE(b);
  EXPECT_EQ(F(b->datePrev), c.prev);
  EXPECT_EQ(F(b->dateStart), c.start);
  EXPECT_EQ(F(b->dateEnd), c.end);
}

// 10 February 2024 lies in the quarter January to March: it starts on 2024-01-01, ends before
// 2024-04-01, and the previous quarter opened in the year before, on 2023-10-01.
INSTANTIATE_TEST_SUITE_P(
    Lengths, PeriodBoundsTest,
    ::testing::Values(
        BoundsCase{e_Periodicity::Quater, DateTime(2024, 2, 10, 15), "2023-10-01", "2024-01-01", "2024-04-01"},
        BoundsCase{e_Periodicity::Quater, DateTime(2021, 12, 31), "2021-07-01", "2021-10-01", "2022-01-01"},
        BoundsCase{e_Periodicity::Week, DateTime(2024, 3, 13, 9), "2024-03-04", "2024-03-11", "2024-03-18"},
        // A Monday and a Sunday stay inside their own Monday-first week.
        BoundsCase{e_Periodicity::Week, DateTime(2024, 3, 11), "2024-03-04", "2024-03-11", "2024-03-18"},
        BoundsCase{e_Periodicity::Week, DateTime(2024, 3, 17, 23), "2024-03-04", "2024-03-11", "2024-03-18"},
        BoundsCase{e_Periodicity::Month, DateTime(2024, 12, 31), "2024-11-01", "2024-12-01", "2025-01-01"},
        BoundsCase{e_Periodicity::Month, DateTime(2024, 1, 15), "2023-12-01", "2024-01-01", "2024-02-01"},
        BoundsCase{e_Periodicity::Day, DateTime(2024, 3, 1, 8), "2024-02-29", "2024-03-01", "2024-03-02"},
        BoundsCase{e_Periodicity::Year, DateTime(2023, 6, 5), "2022-01-01", "2023-01-01", "2024-01-01"}));

TEST(PerformancePeriods, LengthOutsideTheTableHasNoBounds) {
  // The result is empty here, so a caller must test it before reading bounds from it.
  EXPECT_FALSE(PerformancePeriods::Compute(e_Periodicity::None, DateTime(2024, 1, 1), Fr()));
}

TEST(PerformancePeriods, OffsetsCountBackInPeriodsAndAYearNeverPassesToday) {
  const DateTime today(2024, 3, 31, 10);
  EXPECT_EQ(PerformancePeriods::Offset(today, e_Periodicity::Day, -2), DateTime(2024, 3, 29, 10));
  EXPECT_EQ(PerformancePeriods::Offset(today, e_Periodicity::Week, -1), DateTime(2024, 3, 24, 10));
  // There is no 31 February, so the day falls back to the month's last, the 29th in 2024; the time
  // of day is kept.
  EXPECT_EQ(PerformancePeriods::Offset(today, e_Periodicity::Month, -1), DateTime(2024, 2, 29, 10));
  EXPECT_EQ(PerformancePeriods::Offset(today, e_Periodicity::Quater, -1), DateTime(2023, 12, 31, 10));
  EXPECT_EQ(PerformancePeriods::Offset(today, e_Periodicity::Year, -1), DateTime(2023, 3, 31, 10));
  // One year ahead would be 2025-03-31, so today comes back instead.
  EXPECT_EQ(PerformancePeriods::Offset(today, e_Periodicity::Year, 1), today);
  // Offset 1 of the year dropdown is the previous calendar year.
  auto b = PerformancePeriods::Compute(e_Periodicity::Year, PerformancePeriods::Offset(today, e_Periodicity::Year, -1),
                                       Fr());
  EXPECT_EQ(F(b->dateStart), "2023-01-01");
}

TEST(PerformancePeriods, DateDropdownListsRecentPeriodsFirstAndNothingBefore2022) {
  auto years = PerformancePeriods::DateDropdownOptions(e_Periodicity::Year, DateTime(2023, 5, 1), Fr());
  EXPECT_EQ(years, (std::vector<std::string>{"2023", "2022"}));
  auto months = PerformancePeriods::DateDropdownOptions(e_Periodicity::Month, DateTime(2022, 3, 15), Fr());
  EXPECT_EQ(months, (std::vector<std::string>{"Mars 2022", "Février 2022", "Janvier 2022"}));
  auto days = PerformancePeriods::DateDropdownOptions(e_Periodicity::Day, DateTime(2024, 3, 2), Fr());
  // Fourteen days counting today: 2 and 1 March, then 29 down to 18 February.
  ASSERT_EQ(days.size(), 14u);
  EXPECT_EQ(days.front(), "2 Mars 2024");
  EXPECT_EQ(days[1], "1 Mars 2024");
  EXPECT_EQ(days.back(), "18 Février 2024");
  // Weeks have no labels in this dropdown.
  EXPECT_TRUE(PerformancePeriods::DateDropdownOptions(e_Periodicity::Week, DateTime(2024, 3, 2), Fr()).empty());
}

TEST(PerformancePeriods, HomeMonthIsYesterdaysMonth) {
  DateTime shown;
  // The day before 1 March 2024 is 29 February, so on the first of a month the page still shows
  // the month just ended.
  auto b = PerformancePeriods::HomeMonth(DateTime(2024, 3, 1, 9), 0, &shown);
  EXPECT_EQ(shown.Month(), 2);
  EXPECT_EQ(shown.Day(), 29);
  EXPECT_EQ(F(b.datePrev), "2024-01-01");
  EXPECT_EQ(F(b.dateStart), "2024-02-01");
  EXPECT_EQ(F(b.dateEnd), "2024-03-01");
  // The second argument counts months back from that month: February less two is December 2023.
  auto back = PerformancePeriods::HomeMonth(DateTime(2024, 3, 1, 9), 2);
  EXPECT_EQ(F(back.dateStart), "2023-12-01");
}

TEST(PerformancePeriods, ParseDateReadsServerDatesAndRejectsOthers) {
  EXPECT_EQ(PerformancePeriods::ParseDate("2024-01-31"), DateTime(2024, 1, 31));
  EXPECT_EQ(PerformancePeriods::ParseDate("2024-01-31T00:00:00Z"), DateTime(2024, 1, 31));
  // April has 30 days: a well-formed text must also name a real day.
  EXPECT_FALSE(PerformancePeriods::ParseDate("2024-04-31"));
  EXPECT_FALSE(PerformancePeriods::ParseDate(""));
  EXPECT_FALSE(PerformancePeriods::ParseDate("hier"));
}

}  // namespace
