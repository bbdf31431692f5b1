#include "client/core/date_time_ex.h"

#include <cstdio>

#include "engine/locale/gregorian.h"

std::string DateTimeEx::FormatDateTime(const DateTime& _dateTime) {
  char text[32];
  std::snprintf(text, sizeof text, "%03d-%02d-%02d", _dateTime.Year(), _dateTime.Month(), _dateTime.Day());
  return text;
}

DateTime DateTimeEx::GetFirstDayOfWeek(const DateTime& date, const engine::locale::Culture& cultureInfo) {
  const auto first = cultureInfo.FirstDayOfWeek();
  DateTime day = date.Date();
  while (day.DayOfWeek() != first) day = day.AddDays(-1);
  return day;
}

DateTime DateTimeEx::GetLastDayOfWeek(const DateTime& date, const engine::locale::Culture& cultureInfo) {
  const auto first = cultureInfo.FirstDayOfWeek();
  DateTime day = date.Date();
  if (day.DayOfWeek() == first) day = day.AddDays(1);
  while (day.DayOfWeek() != first) day = day.AddDays(1);
  return day.AddDays(-1);
}

int DateTimeEx::GetIso8601WeekOfYear(const DateTime& time, DateTime& computedDate) {
  DateTime moved = time;
  const auto day = time.DayOfWeek();
  if (day >= DayOfWeek::Monday && day <= DayOfWeek::Wednesday) moved = time.AddDays(3);
  computedDate = moved;
  // Week 1 is the first week with four days of the new year, weeks from
  // Monday. For Thursday to Sunday, which is all `moved` can be, that count
  // and the ISO 8601 number agree.
  return engine::locale::gregorian::IsoWeekOf(moved.DaysSinceEpoch()).week;
}

int DateTimeEx::GetQuarter(const DateTime& date) { return (date.Month() - 1) / 3 + 1; }
