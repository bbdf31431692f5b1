#pragma once
// How one JSON scalar becomes a property value. Shared by the streaming reader (Read)
// and the document reader (ReadDocument), so both apply the same rules (see read.h).
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/json/traits.h"

namespace engine::json::detail {

struct Scalar {
  enum class Kind { Null, Boolean, Integer, Unsigned, Float, String };
  Kind kind = Kind::Null;
  bool boolean = false;
  int64_t integer = 0;
  uint64_t unsignedInteger = 0;
  double number = 0;
  const std::string* text = nullptr;
};

const char* KindName(Scalar::Kind kind);

// Either fine (both null), a wrong kind (expected set) or another failure (message set).
struct ScalarError {
  const char* expected = nullptr;
  const char* message = nullptr;
  explicit operator bool() const { return expected || message; }
};

// What a property of type X expects, for wrong-kind reasons.
template <class X>
constexpr const char* ExpectedName() {
  if constexpr (std::is_same_v<X, bool>) return "boolean";
  else if constexpr (std::is_enum_v<X> || std::is_integral_v<X>) return "integer";
  else if constexpr (std::is_floating_point_v<X>) return "number";
  else if constexpr (std::is_same_v<X, std::string>) return "string";
  else if constexpr (IsOptional<X>::value) return ExpectedName<typename X::value_type>();
  else if constexpr (IsVector<X>::value) return "array";
  else return "object";
}

template <class X>
inline constexpr bool kIsScalarType = std::is_same_v<X, bool> || std::is_enum_v<X> || std::is_integral_v<X> ||
                                      std::is_floating_point_v<X> || std::is_same_v<X, std::string>;

template <class I>
ScalarError IntegerFromScalar(const Scalar& v, I& out) {
  using Limits = std::numeric_limits<I>;
  constexpr ScalarError kRange{nullptr, "integer out of range"};
  switch (v.kind) {
    case Scalar::Kind::Unsigned:
      if (v.unsignedInteger > static_cast<uint64_t>(Limits::max())) return kRange;
      out = static_cast<I>(v.unsignedInteger);
      return {};
    case Scalar::Kind::Integer:
      if constexpr (std::is_signed_v<I>) {
        if (v.integer < static_cast<int64_t>(Limits::min()) || v.integer > static_cast<int64_t>(Limits::max()))
          return kRange;
      } else {
        if (v.integer < 0 || static_cast<uint64_t>(v.integer) > static_cast<uint64_t>(Limits::max())) return kRange;
      }
      out = static_cast<I>(v.integer);
      return {};
    case Scalar::Kind::Float: {
      // Fractional numbers round to the nearest integer, ties to even.
      const double d = std::nearbyint(v.number);
      // Bounds as doubles: max()+1 is exact for every integer width, max() may not be.
      const double hi = static_cast<double>(Limits::max()) + 1.0;
      const double lo = static_cast<double>(Limits::min());
      if (!std::isfinite(d) || d < lo || d >= hi) return kRange;
      out = static_cast<I>(d);
      return {};
    }
    default:
      return {"integer", nullptr};
  }
}

template <class X>
ScalarError FromScalar(const Scalar& v, X& out) {
  if constexpr (std::is_same_v<X, bool>) {
    if (v.kind != Scalar::Kind::Boolean) return {"boolean", nullptr};
    out = v.boolean;
    return {};
  } else if constexpr (std::is_enum_v<X>) {
    std::underlying_type_t<X> n{};
    if (auto e = IntegerFromScalar(v, n)) return e;
    out = static_cast<X>(n);
    return {};
  } else if constexpr (std::is_integral_v<X>) {
    return IntegerFromScalar(v, out);
  } else if constexpr (std::is_floating_point_v<X>) {
    switch (v.kind) {
      case Scalar::Kind::Float: out = static_cast<X>(v.number); return {};
      case Scalar::Kind::Integer: out = static_cast<X>(v.integer); return {};
      case Scalar::Kind::Unsigned: out = static_cast<X>(v.unsignedInteger); return {};
      default: return {"number", nullptr};
    }
  } else if constexpr (std::is_same_v<X, std::string>) {
    if (v.kind == Scalar::Kind::Null) {
      out.clear();
      return {};
    }
    if (v.kind != Scalar::Kind::String) return {"string", nullptr};
    out = *v.text;
    return {};
  } else {
    static_assert(kUnsupported<X>, "not a scalar property type");
    return {};
  }
}

}  // namespace engine::json::detail
