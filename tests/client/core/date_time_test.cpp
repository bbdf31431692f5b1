/*
 * Pins down the calendar arithmetic of DateTime: building from fields, shifting, comparing and
 * reading the clock. The first two tests use fixed dates at month, year and epoch borders. The
 * last depends on the real clock and so checks relations between two readings, not exact values.
 */
#include <gtest/gtest.h>

#include "client/core/date_time.h"

namespace {

TEST(DateTime, FieldsAndCarryOver) {
  DateTime t(2021, 3, 5, 14, 30, 15);
  EXPECT_EQ(t.Year(), 2021);
  EXPECT_EQ(t.Month(), 3);
  EXPECT_EQ(t.Day(), 5);
  EXPECT_EQ(t.Hour(), 14);
  EXPECT_EQ(t.Minute(), 30);
  EXPECT_EQ(t.Second(), 15);
  EXPECT_EQ(t.DayOfWeek(), DayOfWeek::Friday);
  EXPECT_EQ(t.Date(), DateTime(2021, 3, 5));
  EXPECT_EQ(t.ToString(), "2021-03-05 14:30:15");
  // Fields out of range carry over instead of failing: month 13 is January of the next year, day 0
  // the last day of the month before, month 0 December of the year before.
  EXPECT_EQ(DateTime(2021, 13, 1), DateTime(2022, 1, 1));
  EXPECT_EQ(DateTime(2021, 3, 0), DateTime(2021, 2, 28));
  EXPECT_EQ(DateTime(2021, 0, 1), DateTime(2020, 12, 1));
  EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59).ToString(), "1969-12-31 23:59:59");  // before the epoch
  // Cutting off the time must go back to the earlier midnight before 1970 too; rounding toward the
  // epoch would give 1970-01-01.
  EXPECT_EQ(DateTime(1969, 12, 31, 23).Date(), DateTime(1969, 12, 31));
  EXPECT_EQ(DateTime(2020, 12, 31).DayOfYear(), 366);
}

TEST(DateTime, ArithmeticAtMonthAndYearEnds) {
  // Month and year steps keep the day where it exists and otherwise take the month's last day:
  // January 31 plus one month is February 28 in 2021 and February 29 in 2020.
  struct Case {
    DateTime from, result, expected;
  } cases[] = {
      {DateTime(2021, 1, 31), DateTime(2021, 1, 31).AddMonths(1), DateTime(2021, 2, 28)},
      {DateTime(2020, 1, 31), DateTime(2020, 1, 31).AddMonths(1), DateTime(2020, 2, 29)},
      {DateTime(2021, 3, 31), DateTime(2021, 3, 31).AddMonths(-1), DateTime(2021, 2, 28)},
      {DateTime(2021, 1, 15), DateTime(2021, 1, 15).AddMonths(-13), DateTime(2019, 12, 15)},
      {DateTime(2021, 11, 30), DateTime(2021, 11, 30).AddMonths(3), DateTime(2022, 2, 28)},
      {DateTime(2020, 2, 29), DateTime(2020, 2, 29).AddYears(1), DateTime(2021, 2, 28)},
      {DateTime(2020, 2, 29), DateTime(2020, 2, 29).AddYears(4), DateTime(2024, 2, 29)},
      {DateTime(2021, 1, 1), DateTime(2021, 1, 1).AddDays(-1), DateTime(2020, 12, 31)},
      {DateTime(2020, 12, 31, 23, 30), DateTime(2020, 12, 31, 23, 30).AddMinutes(45), DateTime(2021, 1, 1, 0, 15)},
      {DateTime(2021, 5, 31, 8), DateTime(2021, 5, 31, 8).AddMonths(1), DateTime(2021, 6, 30, 8)},  // keeps the time
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << "from " << c.from;
  EXPECT_LT(DateTime(2021, 3, 1), DateTime(2021, 3, 1, 0, 0, 1));
  EXPECT_GT(DateTime(2021, 3, 1), DateTime(2021, 2, 28, 23, 59, 59));
}

TEST(DateTime, TodayIsTheLocalDateAtMidnight) {
  // Today is read first: if midnight passes between the reads it is still not later than now,
  // which the reverse order could not promise.
  DateTime today = DateTime::Today();
  DateTime now = DateTime::Now();
  EXPECT_EQ(today.Hour() + today.Minute() + today.Second(), 0);
  EXPECT_LE(today, now);
  EXPECT_LT(now, today.AddDays(1).AddSeconds(2));  // allows for midnight passing between the two reads
}

}  // namespace
