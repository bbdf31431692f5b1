/*
 * Checks the conversion between calendar dates and day numbers counted from 1 January 1970, and
 * the weekday, day of year and ISO week results.
 */
#include <gtest/gtest.h>

#include "engine/locale/gregorian.h"

using namespace engine::locale;
using namespace engine::locale::gregorian;

namespace {

TEST(Gregorian, DayNumbersRoundTripAcrossCenturiesAndLeapDays) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28), 2);  // 2000 is leap
  EXPECT_EQ(DaysFromCivil(1900, 3, 1) - DaysFromCivil(1900, 2, 28), 1);  // 1900 is not
  // The range takes in 1900 and 2100, which are not leap years, and 2000, which is.
  for (int64_t d = DaysFromCivil(1899, 12, 25); d < DaysFromCivil(2101, 1, 5); ++d) {
    CivilDate c = CivilFromDays(d);
    ASSERT_TRUE(IsValidDate(c.year, c.month, c.day));
    ASSERT_EQ(DaysFromCivil(c.year, c.month, c.day), d);
  }
  EXPECT_EQ(DayOfWeekOf(DaysFromCivil(2021, 3, 7)), DayOfWeek::Sunday);
  // This is day -1, so the weekday must also hold for negative numbers.
  EXPECT_EQ(DayOfWeekOf(DaysFromCivil(1969, 12, 31)), DayOfWeek::Wednesday);
  EXPECT_EQ(DayOfYear(2020, 12, 31), 366);
}

TEST(Gregorian, IsoWeeksAtTheTurnOfTheYear) {
  // An ISO week belongs to the year that holds its Thursday. 1 January 2021 is a Friday, so it
  // still falls in week 53 of 2020.
  struct Case {
    int y, m, d;
    IsoWeek week;
  } cases[] = {
      {2021, 1, 1, {2020, 53}}, {2021, 1, 4, {2021, 1}},  {2018, 12, 31, {2019, 1}},
      {2020, 12, 31, {2020, 53}}, {2019, 12, 29, {2019, 52}}, {2026, 1, 1, {2026, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(IsoWeekOf(DaysFromCivil(c.y, c.m, c.d)), c.week) << c.y << "-" << c.m << "-" << c.d;
}

}  // namespace
