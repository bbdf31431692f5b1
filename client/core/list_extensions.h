#pragma once
// Two list operations: safe indexed access and a random element. One shared
// generator serves every Random call; it is seeded from the clock at first
// use, and tests seed it with Seed. Main loop only (the generator is not
// guarded).
#include <chrono>
#include <cstdint>
#include <iterator>
#include <random>
#include <ranges>
#include <stdexcept>

class ListExtensions {
 public:
  // A pointer to the element, or nullptr when the list is null or empty or
  // the index is outside 0 .. count - 1.
  template <std::ranges::random_access_range List>
  static auto GetElementAt(List& _list, int64_t _index) -> decltype(&*std::ranges::begin(_list)) {
    const auto count = static_cast<int64_t>(std::ranges::size(_list));
    if (_index < 0 || _index >= count) return nullptr;
    return &*(std::ranges::begin(_list) + _index);
  }
  template <std::ranges::random_access_range List>
  static auto GetElementAt(List* _list, int64_t _index) -> decltype(&*std::ranges::begin(*_list)) {
    if (_list == nullptr) return nullptr;
    return GetElementAt(*_list, _index);
  }

  // An element drawn uniformly; std::out_of_range for an empty list or array.
  template <std::ranges::random_access_range List>
  static decltype(auto) Random(List& list) {
    const auto count = std::ranges::size(list);
    if (count == 0) throw std::out_of_range("Cannot take random element from an empty list");
    std::uniform_int_distribution<std::size_t> pick(0, static_cast<std::size_t>(count) - 1);
    return *(std::ranges::begin(list) + static_cast<std::ptrdiff_t>(pick(Generator())));
  }

  static std::mt19937& Generator() {
    static std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    return generator;
  }
  static void Seed(std::mt19937::result_type seed) { Generator().seed(seed); }
};
