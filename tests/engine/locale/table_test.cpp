/*
 * Covers ParseCsv, which turns text into records with their line numbers, and Table, which loads
 * key and text pairs for Translate. Bad rows do not fail a load: they are skipped and logged with
 * source name and line, so the table tests capture the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/locale/csv.h"
#include "engine/locale/table.h"

using engine::LogLevel;
using engine::locale::ParseCsv;
using engine::locale::Table;

namespace {

TEST(Csv, QuotesCommasLineBreaksAndComments) {
  // The byte order mark must not end up in the first key, and the comment and the blank line yield
  // no record.
  auto doc = ParseCsv(
      "\xEF\xBB\xBFkey,text\r\n"
      "# a comment, with \"quotes\"\n"
      "\n"
      "A,plain\n"
      "B,\"with, comma\"\n"
      "C,\"say \"\"hi\"\"\"\n"
      "D,\"two\nlines\"\n"
      "E,\n"
      "F,\"# not a comment\"\r\n"
      "G,last without newline");
  ASSERT_TRUE(doc.error.empty());
  using Fields = std::vector<std::string>;
  std::vector<Fields> expected = {{"key", "text"},          {"A", "plain"}, {"B", "with, comma"},
                                  {"C", "say \"hi\""},      {"D", "two\nlines"}, {"E", ""},
                                  {"F", "# not a comment"}, {"G", "last without newline"}};
  ASSERT_EQ(doc.records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(doc.records[i].fields, expected[i]) << i;
  EXPECT_EQ(doc.records[1].line, 4);
  EXPECT_EQ(doc.records[5].line, 9);  // after the two-line record
}

TEST(Csv, UnclosedQuoteKeepsEarlierRecordsAndSaysWhere) {
  auto doc = ParseCsv("A,1\nB,\"open\nC,3\n");
  EXPECT_EQ(doc.error, "quoted field never closed");
  // The error points to the line where the quote opens, not to the end of the text.
  EXPECT_EQ(doc.errorLine, 2);
  ASSERT_EQ(doc.records.size(), 1u);
  EXPECT_EQ(doc.records[0].fields[0], "A");
}

TEST(Table, TranslatesLoadedTermsAndMissingTermIsNone) {
  Table table;
  engine::LogCapture log;
  ASSERT_TRUE(table.LoadText(
      "key,text\n"
      "POPUP/OK,OK\n"
      "LOGIN/KESTRAM_VERSION,\"Version {0}, build\"\n"
      "PROFIL/UNITY:,Unité :\n"
      "BAD,too,many\n"
      "lonely\n"
      ",no key\n"
      "POPUP/OK,D'accord\n",
      "fr.csv"));
  EXPECT_EQ(table.Translate("LOGIN/KESTRAM_VERSION"), "Version {0}, build");
  EXPECT_EQ(table.Translate("PROFIL/UNITY:", true, 0, true), "Unité :");  // right-to-left options change nothing
  EXPECT_EQ(table.Translate("POPUP/OK"), "D'accord");
  EXPECT_EQ(table.Translate("MISSING/TERM"), std::nullopt);
  EXPECT_EQ(table.Translate("BAD"), std::nullopt);
  EXPECT_EQ(table.Translate("key"), std::nullopt);
  EXPECT_EQ(table.Size(), 3u);
  EXPECT_EQ(log.CountContaining(LogLevel::Warning, "fr.csv line 5"), 1);
  EXPECT_EQ(log.CountContaining(LogLevel::Warning, "fr.csv line 6"), 1);
  EXPECT_EQ(log.CountContaining(LogLevel::Warning, "fr.csv line 7"), 1);
  EXPECT_EQ(log.CountContaining(LogLevel::Warning, "fr.csv line 8"), 1);
}

TEST(Table, LoadFileReplacesContentAndReportsUnreadableFiles) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time from sharing a file.
  fs::path path = fs::temp_directory_path() / ("palmares-locale-" + std::to_string(::getpid()) + ".csv");
  {
    // The inner scope closes the stream, so the text is on disk before LoadFile reads it.
    std::ofstream out(path, std::ios::binary);
    out << "# fixture\nHELLO,Bonjour\n";
  }
  Table table;
  table.Set("OLD", "ancien");
  ASSERT_TRUE(table.LoadFile(path));
  EXPECT_EQ(table.Translate("HELLO"), "Bonjour");
  EXPECT_EQ(table.Translate("OLD"), std::nullopt);
  fs::remove(path);

  engine::LogCapture log;
  EXPECT_FALSE(table.LoadFile(path));
  // A failed load also empties the table: HELLO from the earlier load is gone.
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(log.CountContaining(LogLevel::Error, path.string()), 1);
}

}  // namespace
