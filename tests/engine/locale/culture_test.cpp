/*
 * Checks the names, separators and number formats of the French culture, with en-US as a contrast,
 * and how a culture name is derived from environment values.
 */
#include <gtest/gtest.h>

#include "engine/locale/culture.h"

using engine::locale::Culture;
using engine::locale::DayOfWeek;

namespace {

const std::string kNnbsp = "\u202F";  // French digit grouping

TEST(Culture, FrenchWeekStartsOnMondayWithIsoWeeks) {
  const Culture& fr = Culture::FrFr();
  EXPECT_EQ(fr.Name(), "fr-FR");
  EXPECT_EQ(fr.FirstDayOfWeek(), DayOfWeek::Monday);
  EXPECT_EQ(fr.MinimalDaysInFirstWeek(), 4);
  EXPECT_EQ(Culture("en-US").FirstDayOfWeek(), DayOfWeek::Sunday);
}

TEST(Culture, FrenchMonthAndDayNames) {
  const Culture& fr = Culture::FrFr();
  const char* months[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                          "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(fr.MonthName(m), months[m - 1]) << m;
  // Months count from 1, hence the m - 1 above. Numbers outside 1 to 12 give an empty string.
  EXPECT_EQ(fr.MonthName(0), "");
  EXPECT_EQ(fr.MonthName(13), "");
  EXPECT_EQ(fr.AbbreviatedMonthName(1), "janv.");

  // Day names are indexed from Sunday as 0, although the French week starts on Monday.
  const char* days[] = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
  for (int d = 0; d < 7; ++d) EXPECT_EQ(fr.DayName(static_cast<DayOfWeek>(d)), days[d]) << d;
  EXPECT_EQ(fr.AbbreviatedDayName(DayOfWeek::Monday), "lun.");
}

TEST(Culture, CapitalizeUpperCasesOnlyTheFirstLetter) {
  const Culture& fr = Culture::FrFr();
  EXPECT_EQ(fr.Capitalize("janvier"), "Janvier");
  // The first letter takes two bytes in UTF-8, so upper-casing a single byte would not do.
  EXPECT_EQ(fr.Capitalize("été indien"), "Été indien");
  EXPECT_EQ(fr.Capitalize("déjà Vu"), "Déjà Vu");
  EXPECT_EQ(fr.Capitalize(""), "");
  EXPECT_EQ(fr.Capitalize("1er"), "1er");
}

TEST(Culture, FrenchNumbersUseTheCultureSeparators) {
  const Culture& fr = Culture::FrFr();
  EXPECT_EQ(fr.DecimalSeparator(), ",");
  EXPECT_EQ(fr.GroupSeparator(), kNnbsp);
  struct Case {
    double value;
    // minDigits pads with zeros and maxDigits rounds: 1234.5 ends in "234,5" with 0 and 2, but in
    // "234,50" with 2 and 2.
    int minDigits, maxDigits;
    std::string text;
  } cases[] = {
      {1234.5, 0, 2, "1" + kNnbsp + "234,5"},
      {1234.5, 2, 2, "1" + kNnbsp + "234,50"},
      {1234567.891, 2, 2, "1" + kNnbsp + "234" + kNnbsp + "567,89"},
      {12, 0, 2, "12"},
      {0.005, 0, 2, "0,01"},  // ties away from zero
      {2.5, 0, 0, "3"},
      {-1234.5, 1, 1, "-1" + kNnbsp + "234,5"},
  };
  for (const auto& c : cases) EXPECT_EQ(fr.FormatNumber(c.value, c.minDigits, c.maxDigits), c.text) << c.value;
  EXPECT_EQ(fr.FormatInteger(9876543), "9" + kNnbsp + "876" + kNnbsp + "543");
  EXPECT_EQ(Culture("en-US").FormatNumber(1234.5, 2, 2), "1,234.50");
}

TEST(Culture, CurrentCultureComesFromTheEnvironment) {
  // A non-empty lcAll wins over lang, and an empty string counts as unset. C and POSIX give fr-FR,
  // even when lang names another culture, as in the POSIX and de_DE case. Otherwise the underscore
  // becomes a hyphen and whatever follows the dot is dropped: fr_BE.UTF-8@euro gives fr-BE.
  struct Case {
    const char* lcAll;
    const char* lang;
    const char* name;
  } cases[] = {
      {nullptr, nullptr, "fr-FR"},          {"", "", "fr-FR"},
      {nullptr, "C", "fr-FR"},              {"POSIX", "de_DE.UTF-8", "fr-FR"},
      {nullptr, "de_DE.UTF-8", "de-DE"},    {"en_GB.UTF-8", "de_DE.UTF-8", "en-GB"},
      {nullptr, "fr_BE.UTF-8@euro", "fr-BE"}, {nullptr, "C.UTF-8", "fr-FR"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Culture::NameFromEnvironment(c.lcAll, c.lang), c.name)
        << (c.lcAll ? c.lcAll : "null") << " / " << (c.lang ? c.lang : "null");
  }
  EXPECT_EQ(Culture("de_DE.UTF-8").Name(), "de-DE");
  // No particular name is expected here, only that there is one.
  EXPECT_FALSE(Culture::Current().Name().empty());
}

}  // namespace
