#pragma once
// Process-wide state (per-type singleton registrations and the like) registers a
// reset here; every new engine::Loop runs them, so each test's loop starts clean.
#include <functional>

namespace engine {

class StaticResets {
 public:
  static void Add(std::function<void()> reset);
  static void RunAll();
};

}  // namespace engine
