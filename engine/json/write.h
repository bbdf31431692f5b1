#pragma once
// Writing records as JSON. Keys come out in declaration order; an empty optional is
// written as null; enums as their number; strings that are not valid UTF-8 have the
// bad bytes replaced (U+FFFD) rather than failing the write.
#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/json/traits.h"

namespace engine::json {

using OrderedJson = nlohmann::ordered_json;

namespace detail {

double FloatAsShortestDouble(float f);

template <class X>
OrderedJson ToJsonValue(const X& value);

struct WriteVisitor {
  OrderedJson& object;
  template <class X>
  void operator()(std::string_view, std::string_view key, X& member) {
    object[std::string(key)] = ToJsonValue(member);
  }
};

template <class X>
OrderedJson ToJsonValue(const X& value) {
  if constexpr (std::is_same_v<X, bool>) {
    return OrderedJson(value);
  } else if constexpr (std::is_enum_v<X>) {
    return OrderedJson(static_cast<std::underlying_type_t<X>>(value));
  } else if constexpr (std::is_integral_v<X>) {
    return OrderedJson(value);
  } else if constexpr (std::is_same_v<X, float>) {
    // 0.1f would otherwise come out as 0.10000000149011612.
    return OrderedJson(FloatAsShortestDouble(value));
  } else if constexpr (std::is_floating_point_v<X>) {
    return OrderedJson(static_cast<double>(value));
  } else if constexpr (std::is_same_v<X, std::string>) {
    return OrderedJson(value);
  } else if constexpr (IsOptional<X>::value) {
    if (!value) return OrderedJson(nullptr);
    return ToJsonValue(*value);
  } else if constexpr (IsVector<X>::value) {
    OrderedJson array = OrderedJson::array();
    for (const auto& element : value) array.push_back(ToJsonValue(element));
    return array;
  } else if constexpr (IsStringMap<X>::value) {
    OrderedJson object = OrderedJson::object();
    for (const auto& [key, element] : value) object[key] = ToJsonValue(element);
    return object;
  } else if constexpr (Record<X>) {
    OrderedJson object = OrderedJson::object();
    WriteVisitor visitor{object};
    // Visit is non-const by convention; the write visitor only reads.
    const_cast<X&>(value).Visit(visitor);
    return object;
  } else {
    static_assert(kUnsupported<X>, "engine::json cannot write this property type");
    return {};
  }
}

}  // namespace detail

template <class T>
OrderedJson ToDocument(const T& value) {
  return detail::ToJsonValue(value);
}

// Compact JSON text of a record (or any supported value).
template <class T>
std::string Write(const T& value) {
  return ToDocument(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine::json
