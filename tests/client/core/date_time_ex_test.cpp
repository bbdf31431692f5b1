/*
 * Checks the DateTimeEx helpers for date text, week bounds, ISO week numbers and quarters against
 * fixed calendar dates. No test reads the clock, so the results do not depend on the day of the
 * run. The tables put their dates where an error of one day shows: at the ends of weeks, quarters
 * and years.
 */
#include <gtest/gtest.h>

#include "client/core/date_time_ex.h"

using engine::locale::Culture;

namespace {

TEST(DateTimeEx, FormatDateTimeWritesYearWithAtLeastThreeDigits) {
  EXPECT_EQ(DateTimeEx::FormatDateTime(DateTime(2021, 3, 5, 23, 59)), "2021-03-05");
  EXPECT_EQ(DateTimeEx::FormatDateTime(DateTime(2020, 12, 31)), "2020-12-31");
  EXPECT_EQ(DateTimeEx::FormatDateTime(DateTime(987, 1, 2)), "987-01-02");
  EXPECT_EQ(DateTimeEx::FormatDateTime(DateTime(5, 1, 2)), "005-01-02");
}

struct WeekCase {
  const char* culture;
  DateTime date, first, last;
};

TEST(DateTimeEx, WeekBoundsFollowTheCultureFirstDay) {
  // Sunday 2021-03-07 appears under both cultures: it closes the French week that began on the 1st
  // and opens the American week that ends on the 13th. The expected bounds are midnights, so the
  // 18:45 case also shows that the time of day is dropped.
  const WeekCase cases[] = {
      // fr-FR, Monday weeks
      {"fr-FR", DateTime(2021, 3, 7), DateTime(2021, 3, 1), DateTime(2021, 3, 7)},
      {"fr-FR", DateTime(2021, 3, 1), DateTime(2021, 3, 1), DateTime(2021, 3, 7)},
      {"fr-FR", DateTime(2021, 3, 3, 18, 45), DateTime(2021, 3, 1), DateTime(2021, 3, 7)},
      {"fr-FR", DateTime(2021, 1, 1), DateTime(2020, 12, 28), DateTime(2021, 1, 3)},
      // en-US, Sunday weeks
      {"en-US", DateTime(2021, 3, 6), DateTime(2021, 2, 28), DateTime(2021, 3, 6)},
      {"en-US", DateTime(2021, 3, 7), DateTime(2021, 3, 7), DateTime(2021, 3, 13)},
  };
  for (const auto& c : cases) {
    Culture culture(c.culture);
    EXPECT_EQ(DateTimeEx::GetFirstDayOfWeek(c.date, culture), c.first) << c.culture << " " << c.date;
    EXPECT_EQ(DateTimeEx::GetLastDayOfWeek(c.date, culture), c.last) << c.culture << " " << c.date;
  }
}

TEST(DateTimeEx, Iso8601WeekAtTheTurnOfTheYear) {
  // An ISO week belongs to the year that holds its Thursday. The Monday and Wednesday cases expect
  // a date three days later, which stays in the same week but lies in the right year: 2018-12-31
  // becomes 2019-01-03, hence week 1.
  struct Case {
    DateTime time;
    int week;
    DateTime computed;
  } cases[] = {
      {DateTime(2021, 1, 1, 15, 30), 53, DateTime(2021, 1, 1, 15, 30)},  // Friday: unchanged
      {DateTime(2021, 1, 4), 1, DateTime(2021, 1, 7)},                   // Monday: three days on
      {DateTime(2018, 12, 31), 1, DateTime(2019, 1, 3)},
      {DateTime(2021, 1, 3), 53, DateTime(2021, 1, 3)},    // Sunday
      {DateTime(2020, 12, 30), 53, DateTime(2021, 1, 2)},  // Wednesday lands in 2021, still week 53
      {DateTime(2019, 12, 30), 1, DateTime(2020, 1, 2)},
      {DateTime(2021, 3, 5), 9, DateTime(2021, 3, 5)},
  };
  for (const auto& c : cases) {
    DateTime computed;
    EXPECT_EQ(DateTimeEx::GetIso8601WeekOfYear(c.time, computed), c.week) << c.time;
    EXPECT_EQ(computed, c.computed) << c.time;
  }
}

TEST(DateTimeEx, QuarterOfEachMonth) {
  const int expected[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(DateTimeEx::GetQuarter(DateTime(2021, m, 15)), expected[m - 1]) << m;
  EXPECT_EQ(DateTimeEx::GetQuarter(DateTime(2021, 3, 31, 23, 59, 59)), 1);
  EXPECT_EQ(DateTimeEx::GetQuarter(DateTime(2021, 4, 1)), 2);
}

}  // namespace
