/*
 * Date arithmetic for the performance screens: period bounds, moves by whole periods, dropdown
 * labels and date parsing. Nothing is stored and the clock is never read; callers pass the
 * reference date. Bounds come as three dates: start of the previous period, start of the current
 * one, and the day after the current one ends.
 */
#include "client/performance/performance_periods.h"

#include <algorithm>
#include <cstdio>

#include "client/core/date_time_ex.h"

namespace {

DateTime FirstOfMonth(const DateTime& d) { return DateTime(d.Year(), d.Month(), 1); }

// August is in quarter 3, so the month is (3 - 1) * 3 + 1 = 7 and the result is 1 July.
DateTime FirstOfQuarter(const DateTime& d) {
  return DateTime(d.Year(), (DateTimeEx::GetQuarter(d) - 1) * 3 + 1, 1);
}

}  // namespace

// For 15 March 2024 and Month this gives 1 February, 1 March and 1 April. A periodicity without a
// case gives nullopt, so test the result before use.
std::optional<PeriodBounds> PerformancePeriods::Compute(e_Periodicity p, const DateTime& d,
                                                        const engine::locale::Culture& cul) {
  const DateTime day = d.Date();
  switch (p) {
    case e_Periodicity::Day:
      return PeriodBounds{day.AddDays(-1), day, day.AddDays(1)};
    case e_Periodicity::Week:
      // Stepping back seven days before looking for the week's start lands in the previous week;
      // the culture decides which day a week starts on.
      return PeriodBounds{DateTimeEx::GetFirstDayOfWeek(day.AddDays(-7), cul), DateTimeEx::GetFirstDayOfWeek(day, cul),
                          DateTimeEx::GetLastDayOfWeek(day, cul).AddDays(1)};
    case e_Periodicity::Month: {
      // Months are added to the first day, which exists in every month, so the day number never
      // needs adjusting.
      const DateTime first = FirstOfMonth(day);
      return PeriodBounds{first.AddMonths(-1), first, first.AddMonths(1)};
    }
    case e_Periodicity::Quater: {
      const DateTime first = FirstOfQuarter(day);
      return PeriodBounds{first.AddMonths(-3), first, first.AddMonths(3)};
    }
    case e_Periodicity::Year: {
      const DateTime first(day.Year(), 1, 1);
      return PeriodBounds{first.AddYears(-1), first, first.AddYears(1)};
    }
    default:
      return std::nullopt;
  }
}

DateTime PerformancePeriods::Offset(const DateTime& today, e_Periodicity p, int n) {
  switch (p) {
    case e_Periodicity::Day: return today.AddDays(n);
    case e_Periodicity::Week: return today.AddDays(7LL * n);
    case e_Periodicity::Month: return today.AddMonths(n);
    case e_Periodicity::Quater: return today.AddMonths(3 * n);
    // Years are capped at today: n = -1 gives last year's date, while a positive n gives today.
    // The other periods can move into the future.
    case e_Periodicity::Year: return std::min(today.AddYears(n), today);
    default: return today;
  }
}

// After the final reversal, option i lies i periods before today. Periodicities without a case
// give an empty list.
std::vector<std::string> PerformancePeriods::DateDropdownOptions(e_Periodicity p, const DateTime& today,
                                                                 const engine::locale::Culture& cul) {
  std::vector<std::string> options;
  switch (p) {
    case e_Periodicity::Day:
      for (int back = 13; back >= 0; --back) {
        const DateTime d = today.AddDays(-back);
        options.push_back(std::to_string(d.Day()) + " " + cul.Capitalize(cul.MonthName(d.Month())) + " " +
                          std::to_string(d.Year()));
      }
      break;
    case e_Periodicity::Month:
      for (int back = 6; back >= 0; --back) {
        const DateTime d = today.AddMonths(-back);
        // Only the oldest entries can be dropped here, so the list gets shorter but the remaining
        // indexes keep their meaning.
        if (d.Year() < 2022) continue;
        options.push_back(cul.Capitalize(cul.MonthName(d.Month())) + " " + std::to_string(d.Year()));
      }
      break;
    case e_Periodicity::Year:
      for (int back = 3; back >= 0; --back) {
        const DateTime d = today.AddYears(-back);
        if (d.Year() < 2022) continue;
        options.push_back(std::to_string(d.Year()));
      }
      break;
    default:
      break;
  }
  std::reverse(options.begin(), options.end());
  return options;
}

PeriodBounds PerformancePeriods::HomeMonth(const DateTime& now, int monthBefore, DateTime* currentDate) {
  // Counts from yesterday, so the first of a month still shows the month before: 1 March 2024 with
  // `monthBefore` 0 gives 29 February, and bounds of 1 January, 1 February and 1 March.
  const DateTime shown = now.AddDays(-1).AddMonths(-monthBefore);
  if (currentDate) *currentDate = shown;
  const DateTime first = FirstOfMonth(shown);
  return PeriodBounds{first.AddMonths(-1), first, first.AddMonths(1)};
}

std::optional<DateTime> PerformancePeriods::ParseDate(const std::string& text) {
  int y = 0, m = 0, d = 0, used = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d%n", &y, &m, &d, &used) != 3) return std::nullopt;
  // A coarse check that lets day 31 through for any month; the month comparison below catches the
  // shorter ones.
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  const DateTime value(y, m, d);
  if (value.Month() != m) return std::nullopt;  // 31 April and the like
  return value;
}
