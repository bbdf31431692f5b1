/*
 * Checks bounds-checked element access and random picks over vectors and fixed arrays. Access
 * answers a bad index or a null list with a null pointer, whereas a random pick from an empty list
 * throws. Picks draw on a shared generator that Seed resets, which makes a sequence repeatable.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "client/core/list_extensions.h"

namespace {

TEST(ListExtensions, GetElementAtGivesNoneOutsideTheList) {
  std::vector<std::string> list = {"a", "b", "c"};
  EXPECT_EQ(ListExtensions::GetElementAt(list, -1), nullptr);
  EXPECT_EQ(ListExtensions::GetElementAt(list, 3), nullptr);
  // Comparing addresses shows that the result points into the list itself and is not a copy.
  EXPECT_EQ(ListExtensions::GetElementAt(list, 1), &list[1]);
  EXPECT_EQ(*ListExtensions::GetElementAt(list, 2), "c");

  const std::vector<int> empty;
  EXPECT_EQ(ListExtensions::GetElementAt(empty, 0), nullptr);
  std::vector<int>* none = nullptr;
  EXPECT_EQ(ListExtensions::GetElementAt(none, 0), nullptr);
  std::array<int, 2> array = {4, 5};
  EXPECT_EQ(*ListExtensions::GetElementAt(&array, 1), 5);
}

TEST(ListExtensions, RandomOfOneElementIsThatElement) {
  std::vector<int> one = {42};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ListExtensions::Random(one), 42);
}

TEST(ListExtensions, RandomOfAnEmptyListOrArrayRaises) {
  std::vector<int> emptyList;
  std::array<int, 0> emptyArray{};
  try {
    ListExtensions::Random(emptyList);
    // FAIL ends the test when nothing was thrown; catching by hand lets the message be checked
    // besides the type.
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Cannot take random element from an empty list");
  }
  try {
    ListExtensions::Random(emptyArray);
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Cannot take random element from an empty list");
  }
}

TEST(ListExtensions, RandomReachesEveryElementAndRepeatsWithTheSameSeed) {
  const std::array<char, 3> letters = {'x', 'y', 'z'};
  auto draw = [&] {
    std::string s;
    // With even odds, a given letter stays out of 60 draws with a chance of (2/3)^60, so a missing
    // letter points to a range error.
    for (int i = 0; i < 60; ++i) s.push_back(ListExtensions::Random(letters));
    return s;
  };
  ListExtensions::Seed(7);
  std::string first = draw();
  ListExtensions::Seed(7);
  EXPECT_EQ(draw(), first);
  EXPECT_EQ(std::set<char>(first.begin(), first.end()).size(), 3u);
}

}  // namespace
