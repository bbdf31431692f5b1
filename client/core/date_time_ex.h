#pragma once
// Date operations behind the period choices: server date text, week bounds,
// ISO week, quarter.
#include <string>

#include "client/core/date_time.h"
#include "engine/locale/culture.h"

class DateTimeEx {
 public:
  // "yyy-MM-dd": the year with at least three digits, then month and day with two.
  static std::string FormatDateTime(const DateTime& _dateTime);

  // Midnight of the first day of the week holding `date`, weeks starting on
  // the culture's first day.
  static DateTime GetFirstDayOfWeek(const DateTime& date, const engine::locale::Culture& cultureInfo);
  // Midnight of the last day of that week.
  static DateTime GetLastDayOfWeek(const DateTime& date, const engine::locale::Culture& cultureInfo);

  // The ISO 8601 week number. Monday to Wednesday move three days forward
  // first; `computedDate` receives the date the number was computed on.
  static int GetIso8601WeekOfYear(const DateTime& time, DateTime& computedDate);

  static int GetQuarter(const DateTime& date);  // 1..4
};
