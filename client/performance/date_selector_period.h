#pragma once
// The period logic of the date selector: the bounds each period length may move within,
// the period holding a date with its two date texts and which arrows may show, and the
// French title and subtitle of a period.
#include <optional>
#include <string>

#include "client/core/date_time.h"
#include "client/performance/performance_enums.h"
#include "engine/locale/culture.h"

struct DateVector {  // a configured date: x = day, y = month, z = year
  float x = 1, y = 1, z = 2022;
  DateTime ToDate() const { return DateTime(static_cast<int>(z), static_cast<int>(y), static_cast<int>(x)); }
};

struct DateSelectorConfig {
  e_Periodicity StartPeriodicity = e_Periodicity::Month;
  bool MaxIsToday = true;
  bool RelativeDay = false;
  int RelativeMinDay = 0, RelativeMaxDay = 0;
  DateVector AbsoluteMinDay, AbsoluteMaxDay;
  bool RelativeWeek = false;
  int RelativeMinWeek = 0, RelativeMaxWeek = 0;
  DateVector AbsoluteMinWeek, AbsoluteMaxWeek;
  bool RelativeMonth = false;
  int RelativeMinMonth = 0, RelativeMaxMonth = 0;
  DateVector AbsoluteMinMonth, AbsoluteMaxMonth;
  bool RelativeQuater = false;
  int RelativeMinQuater = 0, RelativeMaxQuater = 0;
  DateVector AbsoluteMinQuater, AbsoluteMaxQuater;
  bool RelativeYear = false;
  int RelativeMinYear = 0, RelativeMaxYear = 0;
  DateVector AbsoluteMinYear, AbsoluteMaxYear;
};

struct DateSelectorBounds {
  DateTime minDayDate, maxDayDate, minWeekDate, maxWeekDate, minMonthDate, maxMonthDate;
  DateTime minQuaterDate, maxQuaterDate, minYearDate, maxYearDate;
};

struct DateSelectorPeriodState {
  std::string dateStart, dateEnd;  // "yyy-MM-dd"; kept as they were for a length outside Day..Year
  bool showNext = true, showPrevious = true;
};

class DateSelectorPeriod {
 public:
  static DateSelectorBounds ComputeBounds(const DateSelectorConfig& c, const DateTime& today,
                                          const engine::locale::Culture& cul);
  // The period of length `p` holding `current`, written into `state`.
  static void Update(e_Periodicity p, const DateTime& current, const DateSelectorBounds& b,
                     const engine::locale::Culture& cul, DateSelectorPeriodState& state);
  // `current` moved by `n` periods (none for other lengths).
  static DateTime Increment(e_Periodicity p, const DateTime& current, int n);

  struct Titles {
    std::string title, subtitle;
  };
  // The period's French name; none for other lengths or unreadable dates (texts unchanged).
  static std::optional<Titles> Display(e_Periodicity p, const std::string& dateStart, const std::string& dateEnd,
                                       const engine::locale::Culture& cul);
};
