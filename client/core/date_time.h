#pragma once
// A local civil date and time to the second, without time zone: the calendar
// value the period choices and the server's "yyy-MM-dd" dates work with.
// Proleptic Gregorian calendar. Fields out of range in the constructor carry
// over as they do for mktime (day 0 is the last day of the previous month).
#include <compare>
#include <cstdint>
#include <ostream>
#include <string>

#include "engine/locale/day_of_week.h"

using DayOfWeek = engine::locale::DayOfWeek;

class DateTime {
 public:
  DateTime() = default;  // 1970-01-01 00:00:00
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  // The local clock.
  static DateTime Now();
  static DateTime Today();  // Now() at midnight
  static DateTime FromSecondsSinceEpoch(int64_t seconds);

  int Year() const;
  int Month() const;  // 1..12
  int Day() const;    // 1..31
  int Hour() const;
  int Minute() const;
  int Second() const;
  engine::locale::DayOfWeek DayOfWeek() const;
  int DayOfYear() const;  // 1 for 1 January

  DateTime Date() const;  // the same day at midnight
  DateTime AddSeconds(int64_t seconds) const;
  DateTime AddMinutes(int64_t minutes) const;
  DateTime AddHours(int64_t hours) const;
  DateTime AddDays(int64_t days) const;
  // A day past the end of the target month becomes its last day
  // (31 January + 1 month = 28 or 29 February), as does 29 February + 1 year.
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const;

  int64_t SecondsSinceEpoch() const { return seconds_; }
  int64_t DaysSinceEpoch() const;  // whole days, midnight to midnight

  std::string ToString() const;  // "2021-03-05 14:30:00"

  friend auto operator<=>(const DateTime&, const DateTime&) = default;
  friend bool operator==(const DateTime&, const DateTime&) = default;

 private:
  int64_t seconds_ = 0;  // since 1970-01-01 00:00:00 on the same civil clock
};

std::ostream& operator<<(std::ostream& out, const DateTime& value);
