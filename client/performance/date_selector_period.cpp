/*
 * Works out the date limits of a selector, the period around a date, the step to a neighbouring
 * period and the French titles. ComputeBounds turns the configuration and today's date into
 * limits, and Update compares the periods next to the current date with them to decide which
 * arrows show. Update also writes the period as two texts, which Display parses back to build the
 * title. The end text is exclusive: it names the first day after the period.
 */
#include "client/performance/date_selector_period.h"

#include "client/core/date_time_ex.h"
#include "client/performance/performance_periods.h"

DateSelectorBounds DateSelectorPeriod::ComputeBounds(const DateSelectorConfig& c, const DateTime& today,
                                                     const engine::locale::Culture& cul) {
  DateSelectorBounds b;
  if (c.RelativeDay) {
    b.minDayDate = today.AddDays(-c.RelativeMinDay);
    b.maxDayDate = today.AddDays(c.RelativeMaxDay);
  } else {
    b.minDayDate = c.AbsoluteMinDay.ToDate();
    b.maxDayDate = c.MaxIsToday ? today : c.AbsoluteMaxDay.ToDate();
  }
  if (c.RelativeWeek) {
    // The lower limit is moved back to the first day of its week, because Update compares it with
    // the first day of the previous week. The upper limit needs no such move: with RelativeMaxWeek
    // 0 it is today, and the next week starts later, so the arrow is hidden.
    b.minWeekDate = DateTimeEx::GetFirstDayOfWeek(today.AddDays(-7LL * c.RelativeMinWeek), cul);
    b.maxWeekDate = today.AddDays(7LL * c.RelativeMaxWeek);
  } else {
    b.minWeekDate = c.AbsoluteMinWeek.ToDate();
    // MaxIsToday counts only in the absolute branch; a relative range takes its upper limit from
    // RelativeMaxWeek.
    b.maxWeekDate = c.MaxIsToday ? today : c.AbsoluteMaxWeek.ToDate();
  }
  if (c.RelativeMonth) {
    b.minMonthDate = today.AddMonths(-c.RelativeMinMonth);
    b.maxMonthDate = today.AddMonths(c.RelativeMaxMonth);
  } else {
    b.minMonthDate = c.AbsoluteMinMonth.ToDate();
    b.maxMonthDate = c.MaxIsToday ? DateTime(today.Year(), today.Month(), 1).AddMonths(1) : c.AbsoluteMaxMonth.ToDate();
  }
  b.minQuaterDate = c.AbsoluteMinQuater.ToDate();
  b.maxQuaterDate = c.MaxIsToday ? today : c.AbsoluteMaxQuater.ToDate();
  b.minYearDate = c.AbsoluteMinYear.ToDate();
  b.maxYearDate = c.MaxIsToday ? today : c.AbsoluteMaxYear.ToDate();
  return b;
}

void DateSelectorPeriod::Update(e_Periodicity p, const DateTime& C, const DateSelectorBounds& b,
                                const engine::locale::Culture& cul, DateSelectorPeriodState& s) {
  const auto text = [](const DateTime& d) { return DateTimeEx::FormatDateTime(d); };
  const int Y = C.Year();
  switch (p) {
    case e_Periodicity::Day:
      s.dateStart = text(C);
      s.dateEnd = text(C.AddDays(1));
      // The limit itself can be reached: with a maximum of the 10th, the 9th still offers the next
      // day and the 10th does not.
      s.showNext = !(C.AddDays(1) > b.maxDayDate);
      s.showPrevious = !(C.AddDays(-1) < b.minDayDate);
      return;
    case e_Periodicity::Week: {
      const DateTime first = DateTimeEx::GetFirstDayOfWeek(C, cul);
      const DateTime next = DateTimeEx::GetLastDayOfWeek(C, cul).AddDays(1);
      s.dateStart = text(first);
      s.dateEnd = text(next);
      s.showNext = !(next > b.maxWeekDate);
      s.showPrevious = !(DateTimeEx::GetFirstDayOfWeek(C.AddDays(-7), cul) < b.minWeekDate);
      return;
    }
    case e_Periodicity::Month: {
      const DateTime first(Y, C.Month(), 1);
      s.dateStart = text(first);
      s.dateEnd = text(first.AddMonths(1));
      s.showNext = !(C.AddMonths(1) > b.maxMonthDate);
      s.showPrevious = !(C.AddMonths(-1) < b.minMonthDate);
      return;
    }
    case e_Periodicity::Quater: {
      // Gives the first month of the quarter: quarter 3 becomes (3 - 1) * 3 + 1 = 7, so the period
      // runs from 1 July to 1 October, excluded.
      const DateTime first(Y, (DateTimeEx::GetQuarter(C) - 1) * 3 + 1, 1);
      const DateTime next = first.AddMonths(3), previous = first.AddMonths(-3);
      s.dateStart = text(first);
      s.dateEnd = text(next);
      s.showNext = !(next > b.maxQuaterDate);
      s.showPrevious = !(previous < b.minQuaterDate);
      return;
    }
    case e_Periodicity::Year:
      s.dateStart = text(DateTime(Y, 1, 1));
      s.dateEnd = text(DateTime(Y + 1, 1, 1));
      // Only year numbers are compared, so a maximum of 3 March 2024 still lets 2023 move on to
      // 2024.
      s.showNext = Y + 1 <= b.maxYearDate.Year();
      s.showPrevious = Y - 1 >= b.minYearDate.Year();
      return;
    default:
      s.showNext = s.showPrevious = true;
      return;
  }
}

// A negative n moves back: -1 with a quarter subtracts three months.
DateTime DateSelectorPeriod::Increment(e_Periodicity p, const DateTime& current, int n) {
  switch (p) {
    case e_Periodicity::Day: return current.AddDays(n);
    case e_Periodicity::Week: return current.AddDays(7LL * n);
    case e_Periodicity::Month: return current.AddMonths(n);
    case e_Periodicity::Quater: return current.AddMonths(3 * n);
    case e_Periodicity::Year: return current.AddYears(n);
    default: return current;
  }
}

std::optional<DateSelectorPeriod::Titles> DateSelectorPeriod::Display(e_Periodicity p, const std::string& dateStart,
                                                                      const std::string& dateEnd,
                                                                      const engine::locale::Culture& cul) {
  const auto S = PerformancePeriods::ParseDate(dateStart);
  const auto E = PerformancePeriods::ParseDate(dateEnd);
  if (!S || !E) return std::nullopt;
  const auto month = [&](const DateTime& d) { return cul.MonthName(d.Month()); };
  switch (p) {
    case e_Periodicity::Day:
      return Titles{std::to_string(S->Day()) + " " + month(*S) + " " + std::to_string(S->Year()), ""};
    case e_Periodicity::Week: {
      DateTime moved;
      const int week = DateTimeEx::GetIso8601WeekOfYear(*S, moved);
      const DateTime last = E->AddDays(-1);
      // The year is read from `moved`, which was handed to the week lookup, and not from the start
      // date, since an ISO 8601 week can belong to the following year: 30 December 2024 opens week
      // 1 of 2025. The end date is exclusive, so a week stored as 3 June to 10 June reads from 3
      // to 9 June.
      return Titles{"Semaine " + std::to_string(week) + " - " + std::to_string(moved.Year()),
                    "du " + std::to_string(S->Day()) + " " + month(*S) + " au " + std::to_string(last.Day()) + " " +
                        month(last)};
    }
    case e_Periodicity::Month:
      return Titles{month(*S) + " - " + std::to_string(S->Year()), ""};
    case e_Periodicity::Quater: {
      static const char* const subtitles[4] = {"janvier - février - mars", "avril - mai - juin",
                                               "juillet - août - septembre", "octobre - novembre - décembre"};
      const int q = DateTimeEx::GetQuarter(*S);
      // The index requires a quarter from 1 to 4.
      return Titles{"Trimestre " + std::to_string(q) + " - " + std::to_string(S->Year()), subtitles[q - 1]};
    }
    case e_Periodicity::Year:
      return Titles{std::to_string(S->Year()), ""};
    default:
      return std::nullopt;
  }
}
