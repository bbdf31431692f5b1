/*
 * Loads a culture's ICU data once, in the constructor, into a block that the accessors read and
 * that copies of the culture share. Each ICU step starts from a reset status, so a failed one
 * leaves its own part at the default and the rest still loads. Number formatting is the one use
 * that changes shared state: it sets up a common formatter per call, under a mutex.
 */
#include "engine/locale/culture.h"

#include <unicode/calendar.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "engine/core/log.h"

namespace engine::locale {
namespace {

constexpr const char* kFallback = "fr-FR";

std::string Utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// "fr_FR.UTF-8@euro" -> "fr-FR"; "" for names that select no culture.
std::string FromPosix(std::string_view name) {
  auto cut = name.find_first_of(".@");
  if (cut != std::string_view::npos) name = name.substr(0, cut);
  // Compared after the cut, so "C.UTF-8" gives an empty tag too.
  if (name.empty() || name == "C" || name == "POSIX") return {};
  std::string tag(name);
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

}  // namespace

struct Culture::Data {
  icu::Locale locale;
  std::string name;
  // Monday and 4 are the ISO 8601 week rule, kept when ICU supplies no calendar.
  DayOfWeek firstDay = DayOfWeek::Monday;
  int minimalDays = 4;
  std::array<std::string, 13> months, shortMonths;  // [0] stays empty
  std::array<std::string, 7> days, shortDays;
  std::string decimal, group;
  std::string empty;
  // Mutable because const methods lock it through a pointer to const Data.
  mutable std::mutex formatMutex;  // the formatter is configured per call
  std::unique_ptr<icu::NumberFormat> format;
};

std::string Culture::NameFromEnvironment(const char* lcAll, const char* lang) {
  // LC_ALL comes first, and an empty value counts as unset: "" with "de_DE.UTF-8" gives "de-DE",
  // while "C" with the same LANG gives the fallback.
  for (const char* value : {lcAll, lang}) {
    if (value && *value) {
      std::string tag = FromPosix(value);
      return tag.empty() ? kFallback : tag;  // a set variable decides, even "C"
    }
  }
  return kFallback;
}

const Culture& Culture::FrFr() {
  // Built on the first call, with concurrent first callers waiting for it; the reference stays
  // valid until program exit.
  static const Culture culture(kFallback);
  return culture;
}

const Culture& Culture::Current() {
  static const Culture culture(NameFromEnvironment(std::getenv("LC_ALL"), std::getenv("LANG")));
  return culture;
}

Culture::Culture(std::string_view name) {
  auto data = std::make_shared<Data>();
  // Only names with POSIX punctuation are converted; "fr-FR" passes through as it is.
  std::string tag = name.find_first_of("_.@") != std::string_view::npos ? FromPosix(name) : std::string(name);
  UErrorCode status = U_ZERO_ERROR;
  data->locale = icu::Locale::forLanguageTag(tag, status);
  // The language test catches tags that parse but name no language, such as the empty one, which
  // ICU reads as the root locale.
  if (U_FAILURE(status) || data->locale.isBogus() || std::string_view(data->locale.getLanguage()).empty()) {
    Log::Warning("[Locale] Unknown culture \"" + tag + "\", using " + kFallback);
    // ICU calls do nothing when handed a status that already holds a failure, so it is cleared
    // before each new step.
    status = U_ZERO_ERROR;
    data->locale = icu::Locale::forLanguageTag(kFallback, status);
  }
  status = U_ZERO_ERROR;
  data->name = data->locale.toLanguageTag<std::string>(status);

  status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(data->locale, status));
  if (U_SUCCESS(status) && calendar) {
    UErrorCode s2 = U_ZERO_ERROR;
    // ICU counts days from Sunday = 1 and DayOfWeek from 0, so Monday goes from 2 to 1.
    data->firstDay = static_cast<DayOfWeek>(static_cast<int>(calendar->getFirstDayOfWeek(s2)) - UCAL_SUNDAY);
    data->minimalDays = calendar->getMinimalDaysInFirstWeek();
  }

  status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(data->locale, status);
  if (U_SUCCESS(status)) {
    using S = icu::DateFormatSymbols;
    int32_t count = 0;
    // Stand-alone forms: a month or day name shown on its own.
    auto fillMonths = [&](std::array<std::string, 13>& out, S::DtWidthType width) {
      const icu::UnicodeString* names = symbols.getMonths(count, S::STANDALONE, width);
      // ICU lists January at 0, while slots here match month numbers: names[11] lands in out[12].
      // The cap at 12 protects the array from calendars with a thirteenth month.
      for (int i = 0; i < count && i < 12; ++i) out[i + 1] = Utf8(names[i]);
    };
    auto fillDays = [&](std::array<std::string, 7>& out, S::DtWidthType width) {
      const icu::UnicodeString* names = symbols.getWeekdays(count, S::STANDALONE, width);
      // Element 0 of ICU's weekday list is unused, so reading starts at 1 and Sunday lands in
      // out[0].
      for (int i = UCAL_SUNDAY; i < count && i <= UCAL_SATURDAY; ++i) out[i - UCAL_SUNDAY] = Utf8(names[i]);
    };
    fillMonths(data->months, S::WIDE);
    fillMonths(data->shortMonths, S::ABBREVIATED);
    fillDays(data->days, S::WIDE);
    fillDays(data->shortDays, S::ABBREVIATED);
  }

  status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols numberSymbols(data->locale, status);
  if (U_SUCCESS(status)) {
    data->decimal = Utf8(numberSymbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    data->group = Utf8(numberSymbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
  }
  status = U_ZERO_ERROR;
  data->format.reset(icu::NumberFormat::createInstance(data->locale, status));
  if (U_FAILURE(status)) data->format.reset();
  // ICU rounds ties to even by default, which would turn 2.5 into "2".
  if (data->format) data->format->setRoundingMode(icu::NumberFormat::kRoundHalfUp);

  data_ = std::move(data);
}

const std::string& Culture::Name() const { return data_->name; }
DayOfWeek Culture::FirstDayOfWeek() const { return data_->firstDay; }
int Culture::MinimalDaysInFirstWeek() const { return data_->minimalDays; }

const std::string& Culture::MonthName(int month) const {
  // The accessors return references, so an out-of-range month needs a string that lives as long as
  // the data, not a temporary.
  return month >= 1 && month <= 12 ? data_->months[month] : data_->empty;
}
const std::string& Culture::AbbreviatedMonthName(int month) const {
  return month >= 1 && month <= 12 ? data_->shortMonths[month] : data_->empty;
}
const std::string& Culture::DayName(DayOfWeek day) const {
  int i = static_cast<int>(day);
  return i >= 0 && i < 7 ? data_->days[i] : data_->empty;
}
const std::string& Culture::AbbreviatedDayName(DayOfWeek day) const {
  int i = static_cast<int>(day);
  return i >= 0 && i < 7 ? data_->shortDays[i] : data_->empty;
}

std::string Culture::Capitalize(std::string_view text) const {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (s.isEmpty()) return {};
  // Steps over a whole code point, so a first letter stored as a surrogate pair is not split.
  int32_t firstEnd = s.moveIndex32(0, 1);
  icu::UnicodeString head(s, 0, firstEnd);
  // Upper-casing can lengthen the text ("ß" becomes "SS"), hence a separate head with the
  // remainder appended.
  head.toUpper(data_->locale);
  head.append(s, firstEnd, s.length() - firstEnd);
  return Utf8(head);
}

std::string Culture::FormatNumber(double value, int minFractionDigits, int maxFractionDigits) const {
  // Without a formatter the digit limits are ignored: 1.5 gives "1.500000".
  if (!data_->format) return std::to_string(value);
  if (minFractionDigits < 0) minFractionDigits = 0;
  // The minimum wins a conflict: 2 and 0 give exactly two digits.
  if (maxFractionDigits < minFractionDigits) maxFractionDigits = minFractionDigits;
  // Held from the digit settings through the formatting, or another thread could change the digits
  // in between.
  std::lock_guard lock(data_->formatMutex);
  data_->format->setMinimumFractionDigits(minFractionDigits);
  data_->format->setMaximumFractionDigits(maxFractionDigits);
  icu::UnicodeString out;
  data_->format->format(value, out);
  return Utf8(out);
}

std::string Culture::FormatInteger(int64_t value) const {
  if (!data_->format) return std::to_string(value);
  std::lock_guard lock(data_->formatMutex);
  // The formatter still carries the digits of the previous call; after FormatNumber(x, 2, 2), 5
  // would otherwise show two decimals.
  data_->format->setMinimumFractionDigits(0);
  data_->format->setMaximumFractionDigits(0);
  icu::UnicodeString out;
  data_->format->format(static_cast<int64_t>(value), out);
  return Utf8(out);
}

// Both separators are empty if ICU could not load the culture's number symbols.
const std::string& Culture::DecimalSeparator() const { return data_->decimal; }
const std::string& Culture::GroupSeparator() const { return data_->group; }

}  // namespace engine::locale
