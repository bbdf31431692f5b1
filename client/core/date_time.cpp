/*
 * Keeps a date and time as one signed count of seconds since 1970 and derives every calendar field
 * from it on demand. Reads split the count into a day number, which the Gregorian helpers turn
 * into a date, and a second of the day. Arithmetic returns new values, and only month steps go
 * back through the calendar. Both halves rely on floor division, which keeps dates before 1970
 * right.
 */
#include "client/core/date_time.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/locale/gregorian.h"

namespace greg = engine::locale::gregorian;

namespace {
constexpr int64_t kDay = 86400;

// C++ division truncates toward zero, so -1 / 86400 is 0; the correction makes it -1, placing that
// second on 31 December 1969.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

greg::CivilDate Civil(int64_t seconds) { return greg::CivilFromDays(FloorDiv(seconds, kDay)); }

// Stays within 0..86399 for negative input too: -1 gives -1 + 86400 = 86399, which is 23:59:59.
int64_t SecondOfDay(int64_t seconds) { return seconds - FloorDiv(seconds, kDay) * kDay; }
}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
  // Months are counted from year 0 so that overflow carries into the year: month 14 of 2020 is
  // index 24253, giving year 2021 and month 2. Day and time are then plain offsets from the first
  // of that month.
  int64_t monthIndex = static_cast<int64_t>(year) * 12 + (month - 1);
  int y = static_cast<int>(FloorDiv(monthIndex, 12));
  int m = static_cast<int>(monthIndex - static_cast<int64_t>(y) * 12) + 1;
  int64_t days = greg::DaysFromCivil(y, m, 1) + (day - 1);
  seconds_ = days * kDay + static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
}

DateTime DateTime::FromSecondsSinceEpoch(int64_t seconds) {
  DateTime t;
  t.seconds_ = seconds;
  return t;
}

DateTime DateTime::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The tm structure counts years from 1900 and months from 0.
  return DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  std::min(local.tm_sec, 59));  // a leap second counts as :59
}

DateTime DateTime::Today() { return Now().Date(); }

int DateTime::Year() const { return Civil(seconds_).year; }
int DateTime::Month() const { return Civil(seconds_).month; }
int DateTime::Day() const { return Civil(seconds_).day; }
int DateTime::Hour() const { return static_cast<int>(SecondOfDay(seconds_) / 3600); }
int DateTime::Minute() const { return static_cast<int>(SecondOfDay(seconds_) / 60 % 60); }
int DateTime::Second() const { return static_cast<int>(SecondOfDay(seconds_) % 60); }

engine::locale::DayOfWeek DateTime::DayOfWeek() const { return greg::DayOfWeekOf(DaysSinceEpoch()); }

int DateTime::DayOfYear() const {
  auto c = Civil(seconds_);
  return greg::DayOfYear(c.year, c.month, c.day);
}

int64_t DateTime::DaysSinceEpoch() const { return FloorDiv(seconds_, kDay); }

DateTime DateTime::Date() const { return FromSecondsSinceEpoch(DaysSinceEpoch() * kDay); }
DateTime DateTime::AddSeconds(int64_t seconds) const { return FromSecondsSinceEpoch(seconds_ + seconds); }
DateTime DateTime::AddMinutes(int64_t minutes) const { return AddSeconds(minutes * 60); }
DateTime DateTime::AddHours(int64_t hours) const { return AddSeconds(hours * 3600); }
DateTime DateTime::AddDays(int64_t days) const { return AddSeconds(days * kDay); }

DateTime DateTime::AddMonths(int months) const {
  auto c = Civil(seconds_);
  int64_t monthIndex = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + months;
  int y = static_cast<int>(FloorDiv(monthIndex, 12));
  int m = static_cast<int>(monthIndex - static_cast<int64_t>(y) * 12) + 1;
  // 31 January 2021 plus 1 month lands in February with day min(31, 28) = 28. The original day is
  // not remembered, so going back one month gives 28 January.
  int d = std::min(c.day, greg::DaysInMonth(y, m));
  return FromSecondsSinceEpoch(greg::DaysFromCivil(y, m, d) * kDay + SecondOfDay(seconds_));
}

DateTime DateTime::AddYears(int years) const { return AddMonths(years * 12); }

std::string DateTime::ToString() const {
  auto c = Civil(seconds_);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, Hour(), Minute(),
                Second());
  return text;
}

std::ostream& operator<<(std::ostream& out, const DateTime& value) { return out << value.ToString(); }
