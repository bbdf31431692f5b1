/*
 * Checks the term lookup and placeholder filling of StringConcatLocalize, first on a small
 * hand-filled table, then on the French CSV of the source tree. The tests share the table that
 * Table() returns, so each one clears it before filling it and again at its end; a term left
 * behind would change what another test gets for a missing key. The last test reads the client's
 * sources as text and looks up every literal shaped like a term key in that CSV.
 */
#include "palmares_source_dir.h"
#include <gtest/gtest.h>
#include <sstream>
#include <set>
#include <regex>
#include <fstream>
#include <filesystem>

#include "client/ui/string_concat_localize.h"

namespace {

class LocalizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StringConcatLocalize::Table().Clear();
    StringConcatLocalize::Table().Set("LOGIN/KESTRAM_VERSION", "Version {0}");
    StringConcatLocalize::Table().Set("PLAIN", "Sans valeur");
    // Doubled braces stand for literal ones: "{{", "{0}" and "}}" give "{7}" for the value "7",
    // while the bare {0} after them gives 7.
    StringConcatLocalize::Table().Set("BRACES", "{{{0}}} et {0}");
    StringConcatLocalize::Table().Set("EMPTY", "");
  }
  void TearDown() override { StringConcatLocalize::Table().Clear(); }
};

TEST_F(LocalizeTest, TermsAndValues) {
  struct Case {
    const char* term;
    std::optional<std::string_view> text;
    const char* expected;
  } cases[] = {
      {"LOGIN/KESTRAM_VERSION", "1.2.3", "Version 1.2.3"},
      {"LOGIN/KESTRAM_VERSION", std::nullopt, "Version "},  // none: the empty string
      {"LOGIN/KESTRAM_VERSION", "", "Version "},
      {"PLAIN", "ignored", "Sans valeur"},                 // no placeholder: as is
      {"POPUP/OK", std::nullopt, "POPUP/OK"},              // no translation: the key
      {"EMPTY", std::nullopt, "EMPTY"},                    // empty translation: the key
      {"MISSING/{0}", "x", "MISSING/x"},                   // the key is the format
      {"BRACES", "7", "{7} et 7"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringConcatLocalize::Localize(c.term, c.text), c.expected) << c.term;
}

TEST(LocalizeTable, FrenchTableHasEveryTermOfTheStartUp) {
  StringConcatLocalize::Table().Clear();
  ASSERT_TRUE(StringConcatLocalize::LoadTable(PALMARES_SOURCE_DIR "/assets/locale/fr.csv"));
  for (const char* term :
       {"POPUP/OK", "POPUP/VALIDATE", "POPUP/CANCEL", "POPUP/QUIT_TITLE", "POPUP/QUIT_INFO", "ERROR/ERROR_TITLE",
        "ERROR/ERROR_LOGIN_EMPTY", "ERROR/ERROR_LOGIN_BAD", "ERROR/ERROR_INFOS", "ERROR/ERROR_INFOS_LOAD",
        "LOGIN/KESTRAM_VERSION"})
    EXPECT_TRUE(StringConcatLocalize::Table().Translate(term).has_value()) << term;
  EXPECT_EQ(StringConcatLocalize::Localize("POPUP/OK"), "OK");
  EXPECT_EQ(StringConcatLocalize::Localize("LOGIN/KESTRAM_VERSION", "2.4.0"), "Version 2.4.0");
  StringConcatLocalize::Table().Clear();
}

// Every term key written in the client's code has a French text, so no screen ever shows
// a raw key.
TEST(LocalizeTable, EveryTermKeyInTheCodeIsTranslated) {
  StringConcatLocalize::Table().Clear();
  ASSERT_TRUE(StringConcatLocalize::LoadTable(PALMARES_SOURCE_DIR "/assets/locale/fr.csv"));
  // The group leaves out the quotes. A key is upper case with one slash, digits only after it and
  // an optional final colon: "POPUP/OK" matches, a path such as "client/ui" does not.
  const std::regex term("\"([A-Z][A-Z_]*/[A-Z][A-Z_0-9]*:?)\"");
  std::set<std::string> missing;
  int seen = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(PALMARES_SOURCE_DIR "/client")) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string code = text.str();
    for (std::sregex_iterator it(code.begin(), code.end(), term), end; it != end; ++it) {
      ++seen;
      // A set, so a key used in several places is reported once.
      if (!StringConcatLocalize::Table().Translate((*it)[1].str())) missing.insert((*it)[1].str());
    }
  }
  // Without this floor a scan that matched nothing would leave the missing set empty and pass.
  EXPECT_GT(seen, 20);
  EXPECT_TRUE(missing.empty()) << "untranslated: " << ::testing::PrintToString(missing);
  StringConcatLocalize::Table().Clear();
}

}  // namespace
