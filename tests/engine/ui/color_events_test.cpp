/*
 * Checks the conversion of colours to and from HTML text, and how UI events keep, call and drop
 * their listeners. The colour tests go through a table of accepted and refused strings, then
 * format colours and parse the output again. The event tests count calls or record their order
 * around each Invoke, so a listener that is removed, copied or added at the wrong moment shows up
 * as a wrong number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/color.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {
namespace {

// When ok is false, expected is not read.
struct ParseCase {
  const char* text;
  bool ok;
  Color expected;
};

// Short forms double each digit: "#F0A8" gives FF, 00, AA, 88. The "#" is optional before hex
// digits but refused before a name, and names ignore case and outer spaces.
TEST(ColorTest, ParsesHtmlForms) {
  const ParseCase cases[] = {
      {"#01C3EE", true, Color::FromBytes(0x01, 0xC3, 0xEE)},
      {"#01c3ee80", true, Color::FromBytes(0x01, 0xC3, 0xEE, 0x80)},
      {"01C3EE80", true, Color::FromBytes(0x01, 0xC3, 0xEE, 0x80)},
      {"#F0A", true, Color::FromBytes(0xFF, 0x00, 0xAA)},
      {"#F0A8", true, Color::FromBytes(0xFF, 0x00, 0xAA, 0x88)},
      {" red ", true, Color::FromBytes(255, 0, 0)},
      {"Orange", true, Color::FromBytes(255, 165, 0)},
      {"#red", false, {}},
      {"#12345", false, {}},
      {"#GG0000", false, {}},
      {"", false, {}},
      {"#", false, {}},
  };
  for (const auto& c : cases) {
    auto parsed = ParseHtmlColor(c.text);
    EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
    // A mismatch is already reported above; this guard keeps an empty result from being
    // dereferenced.
    if (parsed && c.ok) {
      EXPECT_TRUE(ApproxEqual(*parsed, c.expected)) << c.text;
    }
  }
}

// Half alpha is 127.5 of 255 and rounds up to 128, hex 80.
TEST(ColorTest, FormatsAndRoundTrips) {
  EXPECT_EQ(ToHtmlRGB(Color::FromBytes(1, 195, 238)), "01C3EE");
  EXPECT_EQ(ToHtmlRGBA(Color(1, 0, 0, 0.5f)), "FF000080");
  EXPECT_EQ(ToHtmlRGBA(Color(2, -1, NAN, 1)), "FF0000FF");  // clamped, NaN as 0
  auto c = ParseHtmlColor("#" + ToHtmlRGBA(Color::FromBytes(12, 34, 56, 78)));
  ASSERT_TRUE(c);
  EXPECT_EQ(ToHtmlRGBA(*c), "0C22384E");
}

struct Counter {
  int calls = 0;
  void Hit(int) { ++calls; }
};

// Adding the same callback twice makes two subscriptions, and each removal takes away one: 2
// calls, then 1 more for 3, then none. Removing when nothing is left returns false.
TEST(UiEventTest, RemoveOneSubscriptionOfACallback) {
  UiEvent<int> e;
  Counter a;
  e.AddListener(&a, &Counter::Hit);
  e.AddListener(&a, &Counter::Hit);
  e.Invoke(1);
  EXPECT_EQ(a.calls, 2);
  EXPECT_TRUE(e.RemoveListener(&a, &Counter::Hit));
  e.Invoke(1);
  EXPECT_EQ(a.calls, 3);
  EXPECT_TRUE(e.RemoveListener(&a, &Counter::Hit));
  EXPECT_FALSE(e.RemoveListener(&a, &Counter::Hit));
  int byId = 0;
  ListenerId id = e.AddListener([&](int) { ++byId; });
  EXPECT_TRUE(e.RemoveListener(id));
  e.Invoke(1);
  EXPECT_EQ(byId, 0);
  EXPECT_EQ(a.calls, 3);
}

// The persistent listener runs first although it was added second. A copy takes over only
// persistent listeners.
TEST(UiEventTest, PersistentListenersSurviveRemoveAllAndAreCopied) {
  UiEvent<> e;
  std::vector<std::string> order;
  e.AddListener([&] { order.push_back("runtime"); });
  e.AddPersistentListener([&] { order.push_back("persistent"); });
  e.Invoke();
  EXPECT_EQ(order, (std::vector<std::string>{"persistent", "runtime"}));
  UiEvent<> copy = e;
  EXPECT_EQ(copy.PersistentListenerCount(), 1);
  EXPECT_EQ(copy.ListenerCount(), 0);
  e.RemoveAllListeners();
  order.clear();
  e.Invoke();
  EXPECT_EQ(order, (std::vector<std::string>{"persistent"}));
  e.RemovePersistentListeners();
  order.clear();
  e.Invoke();
  EXPECT_TRUE(order.empty());
}

TEST(UiEventTest, ListenerMayRemoveItselfAndOthersDuringInvoke) {
  UiEvent<> e;
  int first = 0, second = 0, added = 0;
  // Declared before the lambda and captured by reference, because secondId gets its value only
  // after the first listener has been added.
  ListenerId secondId = 0;
  ListenerId firstId = 0;
  firstId = e.AddListener([&] {
    ++first;
    e.RemoveListener(firstId);
    e.RemoveListener(secondId);
    e.AddListener([&] { ++added; });
  });
  secondId = e.AddListener([&] { ++second; });
  e.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);  // removed before its turn
  EXPECT_EQ(added, 0);   // added during the invoke: next time
  // Only the listener added during the first invoke is left to run.
  e.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(added, 1);
}

}  // namespace
}  // namespace engine::ui
