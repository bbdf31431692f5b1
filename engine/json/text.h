#pragma once
// The text form of a record (what a record's ToString gives):
//   "\n" then, per property in declaration order, " - " + name + " : " + value text + "\n".
// Value texts:
//   bool             "true" / "false"
//   integers, enums  plain decimal (enums by their number)
//   float, double    shortest text that reads back to the same value, '.' as separator
//   string           as is
//   optional         the value's text, nothing when empty
//   list             the elements' texts joined by ", " (nothing for an empty list)
//   map              "key: value" pairs joined by ", "
//   nested record    its own multi-line text (so it starts on the next line)
#include <string>

#include "engine/json/traits.h"

namespace engine::json {

namespace detail {

void AppendNumberText(std::string& out, double value);
void AppendNumberText(std::string& out, float value);
void AppendIntegerText(std::string& out, long long value);
void AppendIntegerText(std::string& out, unsigned long long value);

template <class X>
void AppendText(std::string& out, const X& value);

struct TextVisitor {
  std::string& out;
  template <class X>
  void operator()(std::string_view name, std::string_view, X& member) {
    out += " - ";
    out += name;
    out += " : ";
    AppendText(out, member);
    out += '\n';
  }
};

template <class X>
void AppendText(std::string& out, const X& value) {
  if constexpr (std::is_same_v<X, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_enum_v<X>) {
    AppendText(out, static_cast<std::underlying_type_t<X>>(value));
  } else if constexpr (std::is_integral_v<X> && std::is_signed_v<X>) {
    AppendIntegerText(out, static_cast<long long>(value));
  } else if constexpr (std::is_integral_v<X>) {
    AppendIntegerText(out, static_cast<unsigned long long>(value));
  } else if constexpr (std::is_same_v<X, float>) {
    AppendNumberText(out, value);
  } else if constexpr (std::is_floating_point_v<X>) {
    AppendNumberText(out, static_cast<double>(value));
  } else if constexpr (std::is_same_v<X, std::string>) {
    out += value;
  } else if constexpr (IsOptional<X>::value) {
    if (value) AppendText(out, *value);
  } else if constexpr (IsVector<X>::value) {
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ", ";
      first = false;
      AppendText(out, element);
    }
  } else if constexpr (IsStringMap<X>::value) {
    bool first = true;
    for (const auto& [key, element] : value) {
      if (!first) out += ", ";
      first = false;
      out += key;
      out += ": ";
      AppendText(out, element);
    }
  } else if constexpr (Record<X>) {
    out += '\n';
    TextVisitor visitor{out};
    // Visit is non-const by convention; the text visitor only reads.
    const_cast<X&>(value).Visit(visitor);
  } else {
    static_assert(kUnsupported<X>, "engine::json has no text form for this property type");
  }
}

}  // namespace detail

template <Record T>
std::string ToText(const T& record) {
  std::string out;
  detail::AppendText(out, record);
  return out;
}

}  // namespace engine::json
