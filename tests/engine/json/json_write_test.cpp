/*
 * Checks what records turn into on the way out: compact JSON from Write and a readable listing
 * from ToText, both in the order in which Visit names the fields. Write uses the second name given
 * there, ToText the first. A round trip through Read and a record with a virtual base complete the
 * set.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/json/json.h"
#include "records.h"

using engine::json::Read;
using engine::json::ToText;
using engine::json::Write;
using jsontest::Page;
using jsontest::Player;
using jsontest::Role;

namespace {

// Team is the one field left at its default, so the empty optional shows as null in the JSON and
// as a blank in the text.
Player SamplePlayer() {
  Player p;
  p.Id = 9007199254740993LL;
  p.Enabled = true;
  p.Coins = 120;
  p.Role = Role::Equi;
  p.Ratio = 0.25;
  // Widened to double this would print as 0.10000000149011612, so the 0.1 expected in the output
  // needs the float's own shortest digits.
  p.Score = 0.1f;
  p.Pseudo = "Zoé";
  p.User.FirstName = "Zoé";
  p.User.LastName = "Martin";
  p.Customizations = {3, 4};
  return p;
}

TEST(JsonWrite, KeysInDeclarationOrderNoneAsNullEnumsAsNumbers) {
  EXPECT_EQ(Write(SamplePlayer()),
            R"({"id":9007199254740993,"enabled":true,"coins":120,"role":2,"ratio":0.25,"score":0.1,)"
            R"("pseudo":"Zoé","team":null,"user":{"first_name":"Zoé","last_name":"Martin"},)"
            R"("customizations":[3,4]})");
}

TEST(JsonWrite, WhatIsWrittenReadsBackTheSame) {
  Page page;
  page.Count = 2;
  page.Next = "http://127.0.0.1/ranking/?page=2";
  page.Results = {SamplePlayer(), Player{}};
  page.Results[1].Team = -1;
  page.Me = SamplePlayer();
  page.Tags = {{"x", 1}};
  std::string why;
  auto back = Read<Page>(Write(page), &why);
  ASSERT_TRUE(back) << why;
  // Equal texts alone would not reveal a value that Write drops, since both sides would lack it,
  // so two fields are also checked directly.
  EXPECT_EQ(Write(*back), Write(page));
  EXPECT_EQ(back->Results[0].Id, 9007199254740993LL);
  EXPECT_EQ(back->Results[1].Team, -1);
}

TEST(JsonWrite, InvalidUtf8IsReplacedNotThrown) {
  jsontest::User u;
  // The literal is split because b is a hex digit and would otherwise join the escape. The stray
  // byte becomes U+FFFD, encoded as EF BF BD.
  u.FirstName = "a\xff" "b";
  std::string text;
  EXPECT_NO_THROW(text = Write(u));
  EXPECT_EQ(text, "{\"first_name\":\"a\xEF\xBF\xBD" "b\",\"last_name\":\"\"}");
}

TEST(JsonText, ToTextListsEveryPropertyInDeclarationOrder) {
  // A record's text opens with a line break and ends each property with one, so the nested User
  // starts below its label and leaves a blank line after it.
  const std::string expected =
      "\n"
      " - Id : 9007199254740993\n"
      " - Enabled : true\n"
      " - Coins : 120\n"
      " - Role : 2\n"
      " - Ratio : 0.25\n"
      " - Score : 0.1\n"
      " - Pseudo : Zoé\n"
      " - Team : \n"
      " - User : \n"
      " - FirstName : Zoé\n"
      " - LastName : Martin\n"
      "\n"
      " - Customizations : 3, 4\n";
  EXPECT_EQ(ToText(SamplePlayer()), expected);
}

TEST(JsonText, ListsOfRecordsAndMapsAndPresentOptionals) {
  Page page;
  page.Count = 1;
  page.Results = {Player{}};
  page.Results[0].Team = 40;
  page.Tags = {{"a", 1}, {"b", 2}};
  const std::string player =
      "\n"
      " - Id : 0\n"
      " - Enabled : false\n"
      " - Coins : 7\n"
      " - Role : -1\n"
      " - Ratio : 0\n"
      " - Score : 0\n"
      " - Pseudo : anonyme\n"
      " - Team : 40\n"
      " - User : \n"
      " - FirstName : \n"
      " - LastName : \n"
      "\n"
      " - Customizations : \n";
  // player already begins with a line break, so only the closing one is added here.
  const std::string expected = "\n"
                               " - Count : 1\n"
                               " - Next : \n"
                               " - Results : " + player + "\n"
                               " - Me : \n"
                               " - Tags : a: 1, b: 2\n";
  EXPECT_EQ(ToText(page), expected);
}

}  // namespace

namespace {

// The application's records share a polymorphic base whose ToString is the text form.
struct SerializationBase {
  virtual ~SerializationBase() = default;
  virtual std::string ToString() const = 0;
};

struct Job : SerializationBase {
  bool Enabled = false;
  int64_t Id = 0;
  std::string Name;
  template <class V>
  void Visit(V& v) {
    v("Enabled", "enabled", Enabled);
    v("Id", "id", Id);
    v("Name", "name", Name);
  }
  std::string ToString() const override { return engine::json::ToText(*this); }
};

TEST(JsonRecords, PolymorphicRecordsReadWriteAndPrint) {
  std::string why;
  auto jobs = engine::json::Read<std::vector<Job>>(
      R"([{"id": 4, "name": "Conseiller", "enabled": true}, {"id": 5, "name": null}])", &why);
  ASSERT_TRUE(jobs) << why;
  ASSERT_EQ(jobs->size(), 2u);
  const SerializationBase& first = (*jobs)[0];
  EXPECT_EQ(first.ToString(), "\n - Enabled : true\n - Id : 4\n - Name : Conseiller\n");
  // The null name was read as an empty string, so it is written as "" and not as null.
  EXPECT_EQ(engine::json::Write((*jobs)[1]), R"({"enabled":false,"id":5,"name":""})");
}

}  // namespace
