#pragma once
// Period arithmetic of the performance screens: the three bounds sent with every ranking
// request, the date offsets of the period dropdown and its option texts. Every bound is a
// "from" date at midnight; the end one is excluded by the server.
#include <optional>
#include <string>
#include <vector>

#include "client/core/date_time.h"
#include "client/performance/performance_enums.h"
#include "engine/locale/culture.h"

struct PeriodBounds {
  DateTime datePrev;   // start of the previous period (the server compares against it)
  DateTime dateStart;  // start of the period holding the chosen date
  DateTime dateEnd;    // first day after that period
};

class PerformancePeriods {
 public:
  // The bounds of the period of length `p` holding `d`; none for a length outside Day..Year.
  static std::optional<PeriodBounds> Compute(e_Periodicity p, const DateTime& d, const engine::locale::Culture& cul);

  // The date `n` periods away from `today` (n < 0 goes back); a year step never passes today.
  static DateTime Offset(const DateTime& today, e_Periodicity p, int n);

  // Options of the date dropdown, most recent first: 14 days, 7 months or 4 years counted
  // back from `today`, months and years before 2022 left out; other lengths have none.
  static std::vector<std::string> DateDropdownOptions(e_Periodicity p, const DateTime& today,
                                                      const engine::locale::Culture& cul);

  // The home panel's month: (now - 1 day) - monthBefore months, as whole-month bounds.
  static PeriodBounds HomeMonth(const DateTime& now, int monthBefore, DateTime* currentDate = nullptr);

  // A server date ("2024-01-31", "2024-01-31T00:00:00Z" or with a time): its day at midnight
  // when the date part reads as a real date, else none.
  static std::optional<DateTime> ParseDate(const std::string& text);
};
