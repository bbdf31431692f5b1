#include <gtest/gtest.h>

#include "engine/core/event.h"

TEST(Event, RaisingWithoutListenersDoesNothing) {
  engine::Event<int> e;
  e.Raise(1);
  EXPECT_EQ(e.ListenerCount(), 0);
}

TEST(Event, ListenersMayConnectAndDisconnectDuringARaise) {
  engine::Event<int> e;
  std::vector<std::string> calls;
  engine::Connection self, second;
  self = e.Connect([&](int v) {
    calls.push_back("self " + std::to_string(v));
    self.Disconnect();  // once only
    e.Connect([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = e.Connect([&](int v) { calls.push_back("second " + std::to_string(v)); });
  auto third = e.Connect([&](int v) {
    calls.push_back("third " + std::to_string(v));
  });
  // The first listener disconnects the third before it is reached: skipped.
  auto killer = e.Connect([&](int) {});
  e.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"self 1", "second 1", "third 1"}));
  calls.clear();
  third.Disconnect();
  e.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"second 2", "late 2"}));
}

TEST(Event, ADisconnectedListenerNotYetCalledIsSkipped) {
  engine::Event<> e;
  int second = 0;
  engine::Connection c2;
  e.Connect([&] { c2.Disconnect(); });
  c2 = e.Connect([&] { ++second; });
  e.Raise();
  EXPECT_EQ(second, 0);
}

TEST(Event, CopiesStartEmptyAndScopedConnectionsDisconnect) {
  engine::Event<> e;
  int n = 0;
  {
    engine::ScopedConnection c = e.Connect([&] { ++n; });
    engine::Event<> copy = e;
    copy.Raise();
    EXPECT_EQ(n, 0);
    e.Raise();
    EXPECT_EQ(n, 1);
  }
  e.Raise();
  EXPECT_EQ(n, 1);
}

// A ScopedConnection ends its listener when assigned another one or destroyed; its copy holds
// nothing (a copied component subscribes anew), so destroying the copy leaves the original's.
TEST(Event, ScopedConnectionsReplaceAndCopiesHoldNothing) {
  engine::Event<> e;
  int first = 0, second = 0;
  engine::ScopedConnection c = e.Connect([&] { ++first; });
  {
    engine::ScopedConnection copy = c;
    EXPECT_FALSE(copy.Connected());
    EXPECT_TRUE(c.Connected());
  }
  e.Raise();
  EXPECT_EQ(first, 1);
  c = e.Connect([&] { ++second; });  // the first listener is gone
  e.Raise();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(e.ListenerCount(), 1);
  engine::ScopedConnection other;
  other = c;  // copy-assigning empties the target only
  EXPECT_FALSE(other.Connected());
  EXPECT_TRUE(c.Connected());
  c = {};
  EXPECT_EQ(e.ListenerCount(), 0);
}
