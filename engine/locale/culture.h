#pragma once
// Culture data through ICU: week start, month and day names, number format.
// Texts are UTF-8 exactly as ICU gives them for the culture: French month and
// day names are lower case ("janvier", "lundi"); French numbers group digits
// with U+202F NARROW NO-BREAK SPACE and use "," as decimal separator, so
// FormatNumber(1234.5, 0, 2) is "1\u202F234,5".
// A Culture is cheap to copy (shared, immutable data) and may be used from
// any thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/locale/day_of_week.h"

namespace engine::locale {

class Culture {
 public:
  // The application's display culture.
  static const Culture& FrFr();
  // The user's culture from LC_ALL, else LANG; "C", "POSIX", unset or empty
  // give fr-FR. Read once, at first use.
  static const Culture& Current();
  // The culture name the environment values select ("fr_FR.UTF-8" -> "fr-FR").
  static std::string NameFromEnvironment(const char* lcAll, const char* lang);

  // A BCP-47 tag ("fr-FR") or a POSIX locale name ("fr_FR.UTF-8").
  explicit Culture(std::string_view name);

  const std::string& Name() const;  // BCP-47, e.g. "fr-FR"
  DayOfWeek FirstDayOfWeek() const;
  int MinimalDaysInFirstWeek() const;

  // month 1..12; anything else gives "".
  const std::string& MonthName(int month) const;
  const std::string& AbbreviatedMonthName(int month) const;
  const std::string& DayName(DayOfWeek day) const;
  const std::string& AbbreviatedDayName(DayOfWeek day) const;

  // The text with its first letter upper-cased by the culture's rules ("janvier" -> "Janvier").
  std::string Capitalize(std::string_view text) const;

  // Grouped digits, culture separators, between min and max fraction digits,
  // ties rounded away from zero (2.5 -> "3" with no fraction digits).
  std::string FormatNumber(double value, int minFractionDigits, int maxFractionDigits) const;
  std::string FormatInteger(int64_t value) const;
  const std::string& DecimalSeparator() const;
  const std::string& GroupSeparator() const;

  struct Data;

 private:
  std::shared_ptr<const Data> data_;
};

}  // namespace engine::locale
