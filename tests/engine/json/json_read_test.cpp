/*
 * Checks how JSON bodies become records: what absent, null and unknown keys do, how numbers are
 * converted, and which reason comes back when a body is refused. The cases go through the local
 * Read, which runs the streaming and the document reader on one body, compares results and
 * reasons, and returns the streamed result. Some record defaults are neither zero nor empty, so a
 * field left alone can be told from one that was reset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/json/json.h"
#include "records.h"

using jsontest::Page;
using jsontest::Player;
using jsontest::Role;

namespace {

// Every case runs through both readers (streaming and document), which must agree.
template <class T>
std::optional<T> Read(std::string_view body, std::string* reason = nullptr) {
  std::string streamed, documented;
  auto a = engine::json::Read<T>(body, &streamed);
  auto b = engine::json::ReadViaDocument<T>(body, &documented);
  EXPECT_EQ(a.has_value(), b.has_value()) << body;
  EXPECT_EQ(streamed, documented) << body;
  // The records define no operator==, so their written JSON is compared. Both must be present, as
  // an empty optional cannot be dereferenced.
  if (a && b) {
    EXPECT_EQ(engine::json::Write(*a), engine::json::Write(*b)) << body;
  }
  if (reason) *reason = streamed;
  return a;
}

struct WithDefaultOptional {
  // The default of 3 separates three outcomes: an absent key leaves 3, null empties the optional
  // and 0 is stored as a real value.
  std::optional<int> Level = 3;
  template <class V>
  void Visit(V& v) {
    v("Level", "level", Level);
  }
};

TEST(JsonRead, AbsentKeysLeaveDefaultsAndUnknownKeysAreIgnored) {
  std::string why;
  // The unknown value holds a list, an object and a null, so skipping it has to pass over the
  // whole nested value and go on with the next key.
  auto p = Read<Player>(R"({"id": 5, "unknown": {"deep": [1, {"x": null}]}, "other": "x"})", &why);
  ASSERT_TRUE(p) << why;
  EXPECT_EQ(p->Id, 5);
  EXPECT_EQ(p->Coins, 7);
  EXPECT_EQ(p->Pseudo, "anonyme");
  EXPECT_FALSE(p->Team);
  EXPECT_EQ(p->Role, Role::None);
  EXPECT_TRUE(p->Customizations.empty());

  auto empty = Read<Player>("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Coins, 7);
}

TEST(JsonRead, NullEmptyAndNonJsonBodiesGiveNoneWithAReason) {
  struct Case {
    const char* body;
    const char* reasonStart;
  };
  // Whitespace alone counts as empty, and spaces around null do not matter. The last body starts
  // with a complete object, but the text after it spoils the whole read.
  const Case cases[] = {
      {"", "the body is empty"},
      {"  \r\n\t", "the body is empty"},
      {"null", "the body is JSON null"},
      {" null ", "the body is JSON null"},
      {"<html><body>502 Bad Gateway</body></html>", "the body is not JSON"},
      {R"({"id": 5)", "the body is not JSON"},
      {R"({"id": 5} trailing)", "the body is not JSON"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(Read<Player>(c.body, &why)) << c.body;
    // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
    // the reason is left open.
    EXPECT_EQ(why.rfind(c.reasonStart, 0), 0u) << c.body << " -> " << why;
  }
  // No reason pointer: still none, nothing thrown.
  EXPECT_FALSE(Read<Player>("{oops"));
}

TEST(JsonRead, WrongKindGivesNoneNamingThePath) {
  struct Case {
    const char* body;
    const char* reason;
  };
  // The path joins keys with dots and adds list positions in brackets, counted from 0: in [1, 2,
  // "3"] the string is the third element, hence customizations[2]. Null is refused for the plain
  // integer coins, though the optional team accepts it.
  const Case cases[] = {
      {R"({"id": "5"})", "wrong kind at id: expected integer, got string"},
      {R"({"enabled": 1})", "wrong kind at enabled: expected boolean, got integer"},
      {R"({"coins": null})", "wrong kind at coins: expected integer, got null"},
      {R"({"ratio": "0.5"})", "wrong kind at ratio: expected number, got string"},
      {R"({"pseudo": 12})", "wrong kind at pseudo: expected string, got integer"},
      {R"({"user": []})", "wrong kind at user: expected object, got array"},
      {R"({"user": {"first_name": false}})", "wrong kind at user.first_name: expected string, got boolean"},
      {R"({"customizations": {"a": 1}})", "wrong kind at customizations: expected array, got object"},
      {R"({"customizations": [1, 2, "3"]})", "wrong kind at customizations[2]: expected integer, got string"},
      {R"({"team": "12"})", "wrong kind at team: expected integer, got string"},
      {R"({"team": {"a": 1}})", "wrong kind at team: expected integer, got object"},
      {R"({"pseudo": [1]})", "wrong kind at pseudo: expected string, got array"},
      {R"({"unknown": [], "user": {"first_name": "a", "x": {"y": [[]]}, "last_name": {}}})",
       "wrong kind at user.last_name: expected string, got object"},
      {R"([{"id": 1}])", "wrong kind at (top level): expected object, got array"},
      {R"("text")", "wrong kind at (top level): expected object, got string"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(Read<Player>(c.body, &why)) << c.body;
    EXPECT_EQ(why, c.reason) << c.body;
  }
  std::string why;
  // The path also runs through records in a list and through map entries, whose keys are joined
  // like field names.
  EXPECT_FALSE(Read<Page>(R"({"count": 2, "results": [{"id": 1}, {"id": true}]})", &why));
  EXPECT_EQ(why, "wrong kind at results[1].id: expected integer, got boolean");
  EXPECT_FALSE(Read<Page>(R"({"me": []})", &why));
  EXPECT_EQ(why, "wrong kind at me: expected object, got array");
  EXPECT_FALSE(Read<Page>(R"({"tags": {"a": 1, "b": "x"}})", &why));
  EXPECT_EQ(why, "wrong kind at tags.b: expected integer, got string");
}

TEST(JsonRead, SixtyFourBitIdsAreExact) {
  // 2^53 + 1 has no exact double: a reader going through double would give 2^53.
  auto p = Read<Player>(R"({"id": 9007199254740993, "team": 9223372036854775807})");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Id, 9007199254740993LL);
  EXPECT_EQ(p->Team, std::numeric_limits<int64_t>::max());

  auto negative = Read<Player>(R"({"id": -9223372036854775808})");
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->Id, std::numeric_limits<int64_t>::min());

  std::string why;
  // This is one above the int64_t maximum. The limit follows the field's own type: 3000000000
  // would fit id, but coins is an int, which usually ends at 2147483647.
  EXPECT_FALSE(Read<Player>(R"({"id": 9223372036854775808})", &why));
  EXPECT_EQ(why, "integer out of range at id");
  EXPECT_FALSE(Read<Player>(R"({"coins": 3000000000})", &why));
  EXPECT_EQ(why, "integer out of range at coins");
}

TEST(JsonRead, FractionalNumbersInIntegerFieldsRoundHalfToEven) {
  struct Case {
    const char* number;
    int64_t expected;
  };
  // An exact half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Other fractions go
  // to the nearest integer, as 41.6 to 42.
  const Case cases[] = {{"12.0", 12}, {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"41.6", 42}, {"-0.4", 0}, {"1e3", 1000}};
  for (const auto& c : cases) {
    const std::string body = std::string(R"({"id": )") + c.number + R"(, "team": )" + c.number +
                             R"(, "coins": )" + c.number + "}";
    std::string why;
    auto p = Read<Player>(body, &why);
    ASSERT_TRUE(p) << c.number << ": " << why;
    EXPECT_EQ(p->Id, c.expected) << c.number;
    EXPECT_EQ(p->Team, c.expected) << c.number;
    EXPECT_EQ(p->Coins, c.expected) << c.number;
  }
  auto role = Read<Player>(R"({"role": 2.0})");
  ASSERT_TRUE(role);
  EXPECT_EQ(role->Role, Role::Equi);

  std::string why;
  // Casting 1e30 to an int is undefined in C++, so the range has to be checked before the
  // conversion.
  EXPECT_FALSE(Read<Player>(R"({"coins": 1e30})", &why));
  EXPECT_EQ(why, "integer out of range at coins");
}

TEST(JsonRead, NumbersOfEitherFormFillFloatingFields) {
  auto p = Read<Player>(R"({"ratio": 2, "score": 0.1})");
  ASSERT_TRUE(p);
  EXPECT_DOUBLE_EQ(p->Ratio, 2.0);
  EXPECT_FLOAT_EQ(p->Score, 0.1f);
}

TEST(JsonRead, OptionalNullEmptiesItAbsentLeavesItsDefault) {
  auto absent = Read<WithDefaultOptional>("{}");
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent->Level, 3);
  auto null = Read<WithDefaultOptional>(R"({"level": null})");
  ASSERT_TRUE(null);
  EXPECT_FALSE(null->Level);
  auto value = Read<WithDefaultOptional>(R"({"level": 0})");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->Level, 0);
}

TEST(JsonRead, NullForStringListAndRecordGivesTheirEmptyDefault) {
  // Null resets where an absent key leaves things alone: pseudo becomes empty instead of keeping
  // "anonyme".
  auto p = Read<Player>(R"({"pseudo": null, "user": null, "customizations": null})");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Pseudo, "");
  EXPECT_EQ(p->User.FirstName, "");
  EXPECT_TRUE(p->Customizations.empty());
}

TEST(JsonRead, NestedRecordsListsAndMaps) {
  // previous is not a field of Page and is skipped. The second player has a null team and no
  // last_name, two different ways to end up empty.
  const char* body = R"({
    "count": 2, "next": null, "previous": null,
    "results": [
      {"id": 11, "pseudo": "Zoé", "role": 1, "user": {"first_name": "Zoé", "last_name": "Martin"},
       "customizations": [3, 4]},
      {"id": 12, "team": null, "user": {"first_name": "Luc"}}
    ],
    "me": {"id": 11, "team": 40},
    "tags": {"a": 1, "b": 2}
  })";
  std::string why;
  auto page = Read<Page>(body, &why);
  ASSERT_TRUE(page) << why;
  EXPECT_EQ(page->Count, 2);
  EXPECT_EQ(page->Next, "");
  ASSERT_EQ(page->Results.size(), 2u);
  EXPECT_EQ(page->Results[0].Pseudo, "Zoé");
  EXPECT_EQ(page->Results[0].Role, Role::Cons);
  EXPECT_EQ(page->Results[0].User.LastName, "Martin");
  EXPECT_EQ(page->Results[0].Customizations, (std::vector<int64_t>{3, 4}));
  EXPECT_EQ(page->Results[1].User.FirstName, "Luc");
  EXPECT_EQ(page->Results[1].User.LastName, "");
  EXPECT_FALSE(page->Results[1].Team);
  ASSERT_TRUE(page->Me);
  EXPECT_EQ(page->Me->Team, 40);
  EXPECT_EQ(page->Tags, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));

  // Null for an optional record means no record at all, whereas null for the plain User field
  // gives an empty one.
  auto noMe = Read<Page>(R"({"count": 0, "results": [], "me": null})");
  ASSERT_TRUE(noMe);
  EXPECT_FALSE(noMe->Me);
  EXPECT_TRUE(noMe->Results.empty());
}

TEST(JsonRead, TopLevelListOfRecords) {
  auto list = Read<std::vector<Player>>(R"([{"id": 1}, {"id": 2, "coins": 9}])");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[1].Coins, 9);
  EXPECT_EQ((*list)[0].Coins, 7);

  auto empty = Read<std::vector<Player>>("[]");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  std::string why;
  // At the top level null gives no result, unlike null for a list inside a record, which gives an
  // empty list.
  EXPECT_FALSE(Read<std::vector<Player>>("null", &why));
  EXPECT_FALSE(Read<std::vector<Player>>(R"({"id": 1})", &why));
  EXPECT_EQ(why, "wrong kind at (top level): expected array, got object");
}

TEST(JsonRead, ARecordBindingOneKeyTwiceIsRefused) {
  std::string why;
  // 1.5 would suit either double, so the refusal comes from the record's two bindings and not from
  // the value.
  EXPECT_FALSE(Read<jsontest::Colliding>(R"({"s_value_4": 1.5})", &why));
  EXPECT_EQ(why, "the record binds the key \"s_value_4\" twice at (top level)");
}

}  // namespace
