/*
 * Converts between calendar dates and a signed day count, and derives weekday, day of year and ISO
 * week from that count. DaysFromCivil and CivilFromDays are inverses built on 400-year eras of
 * 146097 days; the other conversions go through them. Everything is constexpr and stateless, and
 * dates are not validated on the way, so IsValidDate has to be asked first for outside input.
 */
#pragma once
// Proleptic Gregorian calendar arithmetic on day numbers (days since
// 1970-01-01), culture-independent. Algorithms after H. Hinnant's
// days_from_civil / civil_from_days.
#include <cstdint>

#include "engine/locale/day_of_week.h"

namespace engine::locale::gregorian {

struct CivilDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

constexpr bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int DaysInMonth(int year, int month) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[(month - 1) % 12];
}

// The month range is tested first, so DaysInMonth indexes its table with 1..12 here.
constexpr bool IsValidDate(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// Years are counted from March, which puts the leap day last. For 1970-01-01: y 1969, era 4, yoe
// 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
constexpr int64_t DaysFromCivil(int year, int month, int day) {
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr CivilDate CivilFromDays(int64_t days) {
  days += 719468;
  // The subtraction makes the division round down for negative values: -1 gives era -1, not 0.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

constexpr DayOfWeek DayOfWeekOf(int64_t days) {  // 1970-01-01 was a Thursday
  // days % 7 can be negative, hence the + 7: day -1 gives (-1 + 7 + 4) % 7 = 3, Wednesday.
  const int64_t w = (days % 7 + 7 + 4) % 7;
  return static_cast<DayOfWeek>(w);
}

// 1 for 1 January.
constexpr int DayOfYear(int year, int month, int day) {
  return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1)) + 1;
}

struct IsoWeek {
  int year = 0;  // the ISO week-numbering year, which differs near 1 January
  int week = 0;  // 1..53
  friend bool operator==(const IsoWeek&, const IsoWeek&) = default;
};

// ISO 8601: weeks start on Monday; a week belongs to the year of its Thursday.
constexpr IsoWeek IsoWeekOf(int64_t days) {
  const int isoWeekday = (static_cast<int>(DayOfWeekOf(days)) + 6) % 7;  // Monday 0 .. Sunday 6
  // Friday 2021-01-01 has its Thursday on 2020-12-31, offset 365, so it is week 53 of 2020.
  const int64_t thursday = days - isoWeekday + 3;
  const int year = CivilFromDays(thursday).year;
  const int64_t firstThursdayOffset = thursday - DaysFromCivil(year, 1, 1);
  return {year, static_cast<int>(firstThursdayOffset / 7) + 1};
}

}  // namespace engine::locale::gregorian
