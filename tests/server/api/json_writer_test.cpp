// The ranking's JSON writer reads exactly as nlohmann's dump() of the same values, so clients
// see the same text whichever way an answer was built.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "server/src/json_writer.h"

namespace palmares::server {
namespace {

// Compares the text JsonWriter builds piece by piece with what nlohmann prints for the same value.
// Dumped sets the reference form: no whitespace, non-ASCII characters kept as UTF-8, and invalid
// bytes replaced instead of throwing. Each case uses a fresh writer, because the text accumulates
// in it.
std::string Dumped(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

TEST(JsonWriterTest, DoublesReadAsNlohmannWritesThem) {
  // The values straddle the points where nlohmann changes notation: 1e-4 prints as 0.0001 but 1e-5
  // as 1e-05, and 1e14 as 100000000000000.0 but 1e15 as 1e+15.
  const double values[] = {0.0,    -0.0,   1.0,      30.0,    -12.0,  0.1,      40.4,   1.0 / 3.0,   1e-5, 1e-4, 0.00012, 9.9e-5,
                           1.5e-6, 1e14,   99999999999999.5, 1e15, 123456789012345678.0, 1e300, 5e-324,
                           100000000.0, 2.5e-3};
  for (double v : values) {
    JsonWriter w;
    w.Double(v);
    EXPECT_EQ(w.Text(), Dumped(nlohmann::json(v))) << v;
  }
  JsonWriter w;
  // JSON has no infinity or NaN, so both are written as null.
  w.BeginArray().Double(std::numeric_limits<double>::infinity()).Double(std::nan("")).EndArray();
  EXPECT_EQ(w.Text(), "[null,null]");
}

TEST(JsonWriterTest, StringsAreEscapedAsNlohmannEscapesThem) {
  // The explicit length 5 keeps the NUL and the x after it; a plain literal would end at "nul".
  const std::string values[] = {"", "Équipe Cèdre & Co", "quote \" back \\ slash", "tab\tline\nret\r\b\f",
                                std::string("nul\0x", 5), "\x01\x1f\x7f", "emoji \xF0\x9F\x98\x80", "日本"};
  for (const std::string& v : values) {
    JsonWriter w;
    w.String(v);
    EXPECT_EQ(w.Text(), Dumped(nlohmann::json(v))) << v;
  }
}

TEST(JsonWriterTest, InvalidUtf8BecomesReplacementCharacters) {
  // In turn: a lone lead byte, a byte UTF-8 never uses, an overlong slash, a surrogate, a code
  // point above U+10FFFF, and a character cut short.
  const std::string values[] = {"\xC3", "a\xFFz", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"};
  for (const std::string& v : values) {
    JsonWriter w;
    w.String(v);
    auto parsed = nlohmann::json::parse(w.Text(), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << w.Text();
    // Only the presence of U+FFFD is checked, not how many stand for one bad sequence.
    EXPECT_NE(parsed.get<std::string>().find("\xEF\xBF\xBD"), std::string::npos) << w.Text();
  }
}

TEST(JsonWriterTest, NestingPutsCommasAndColonsWhereTheyBelong) {
  JsonWriter w;
  // Empty containers still count as elements, so a comma must follow {} just as it follows 2.
  w.BeginObject().Field("a", 1).Key("b").BeginArray().Int(2).BeginObject().EndObject().BeginArray().EndArray().EndArray();
  w.Field("c", nullptr).Field("d", "x").Key("e").Raw("[1]").EndObject();
  EXPECT_EQ(w.Text(), R"({"a":1,"b":[2,{},[]],"c":null,"d":"x","e":[1]})");
  EXPECT_EQ(nlohmann::json::parse(w.Text())["b"][0], 2);
}

}  // namespace
}  // namespace palmares::server
