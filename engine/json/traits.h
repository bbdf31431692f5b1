#pragma once
// What engine::json can bind. A record is any type with a member template
//   template <class V> void Visit(V& v) { v("PropName", "json_key", Member); ... }
// that names each property once, in declaration order, with its JSON key.
// Supported property types: bool, integral types, enums (as their number),
// float/double, std::string, std::optional<X>, std::vector<X>,
// std::map<std::string, X> and nested records, in any combination.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::json {

namespace detail {
struct ProbeVisitor {
  template <class X>
  void operator()(std::string_view, std::string_view, X&) {}
};
}  // namespace detail

template <class T>
concept Record = std::is_class_v<T> && requires(T& t, detail::ProbeVisitor& v) { t.Visit(v); };

template <class T>
struct IsOptional : std::false_type {};
template <class X>
struct IsOptional<std::optional<X>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class X, class A>
struct IsVector<std::vector<X, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class X, class C, class A>
struct IsStringMap<std::map<std::string, X, C, A>> : std::true_type {};

template <class>
inline constexpr bool kUnsupported = false;

namespace detail {
// Keys a record binds, in declaration order; used to reject a record that binds
// one key twice (the second property would silently win on read).
struct KeyCollector {
  std::vector<std::string_view> keys;
  template <class X>
  void operator()(std::string_view, std::string_view key, X&) {
    keys.push_back(key);
  }
};

// Empty when every key of the list is distinct, else a reason naming the first duplicate.
std::string DuplicateKeyReason(std::vector<std::string_view> keys);

// Checked once per record type.
template <Record T>
const std::string& DuplicateKeyError() {
  static const std::string reason = [] {
    T probe{};
    KeyCollector c;
    probe.Visit(c);
    return DuplicateKeyReason(std::move(c.keys));
  }();
  return reason;
}
}  // namespace detail

}  // namespace engine::json
