/*
 * Holds the non-template half of the JSON binding: error paths and messages, the conversion of
 * document nodes to Scalar, parsing, and number formatting. Failures travel as a false return with
 * the text in an optional reason string, so callers can return the result of WrongKind or Fail
 * directly. The reader templates supply the typed half and call in here.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "engine/json/json.h"

namespace engine::json::detail {

std::string DuplicateKeyReason(std::vector<std::string_view> keys) {
  // Sorting puts equal keys side by side, which is all adjacent_find can detect. The vector is
  // taken by value, so the caller's order is untouched.
  std::sort(keys.begin(), keys.end());
  auto it = std::adjacent_find(keys.begin(), keys.end());
  if (it == keys.end()) return {};
  return "the record binds the key \"" + std::string(*it) + "\" twice";
}

namespace {
const char* KindName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean";
    // The parser stores non-negative integers as unsigned and negative ones as signed; messages do
    // not tell them apart.
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer";
    case nlohmann::json::value_t::number_float: return "number";
    case nlohmann::json::value_t::string: return "string";
    case nlohmann::json::value_t::array: return "array";
    case nlohmann::json::value_t::object: return "object";
    default: return "other";
  }
}
}  // namespace

std::string ReadContext::Path() const {
  std::string path;
  // A dot goes only between a key and what precedes it: key results, index 3, key rank give
  // "results[3].rank".
  for (const auto& s : path_) {
    if (s.isKey) {
      if (!path.empty()) path += '.';
      path += s.key;
    } else {
      path += '[';
      path += std::to_string(s.index);
      path += ']';
    }
  }
  return path.empty() ? "(top level)" : path;
}

bool ReadContext::WrongKind(const nlohmann::json& j, const char* expected) {
  return WrongKind(KindName(j), expected);
}

bool ReadContext::WrongKind(const char* got, const char* expected) {
  // The path is formatted now, while the segments are still pushed; the callers pop them as soon
  // as this returns.
  if (reason_) *reason_ = "wrong kind at " + Path() + ": expected " + expected + ", got " + got;
  return false;
}

const char* KindName(Scalar::Kind kind) {
  switch (kind) {
    case Scalar::Kind::Null: return "null";
    case Scalar::Kind::Boolean: return "boolean";
    case Scalar::Kind::Integer:
    case Scalar::Kind::Unsigned: return "integer";
    case Scalar::Kind::Float: return "number";
    case Scalar::Kind::String: return "string";
  }
  return "other";
}

Scalar ScalarOf(const nlohmann::json& j) {
  Scalar v;
  switch (j.type()) {
    case nlohmann::json::value_t::boolean:
      v.kind = Scalar::Kind::Boolean;
      v.boolean = j.get_ref<const nlohmann::json::boolean_t&>();
      break;
    case nlohmann::json::value_t::number_integer:
      v.kind = Scalar::Kind::Integer;
      v.integer = j.get_ref<const nlohmann::json::number_integer_t&>();
      break;
    case nlohmann::json::value_t::number_unsigned:
      v.kind = Scalar::Kind::Unsigned;
      v.unsignedInteger = j.get_ref<const nlohmann::json::number_unsigned_t&>();
      break;
    case nlohmann::json::value_t::number_float:
      v.kind = Scalar::Kind::Float;
      v.number = j.get_ref<const nlohmann::json::number_float_t&>();
      break;
    case nlohmann::json::value_t::string:
      v.kind = Scalar::Kind::String;
      // Borrowed, not copied: the node must outlive the Scalar.
      v.text = &j.get_ref<const nlohmann::json::string_t&>();
      break;
    default:
      break;  // null; containers never reach scalar properties through here
  }
  return v;
}

bool ReadContext::Fail(std::string_view message) {
  if (reason_) *reason_ = std::string(message) + " at " + Path();
  return false;
}

bool Parse(std::string_view body, nlohmann::json& doc, std::string* reason) {
  try {
    // parse throws on malformed text; catching it here turns the error into a reason.
    doc = nlohmann::json::parse(body.begin(), body.end());
    return true;
  } catch (const std::exception& e) {
    SetReason(reason, std::string("the body is not JSON: ") + e.what());
    return false;
  }
}

bool IsBlank(std::string_view body) {
  // These four characters are the whitespace JSON allows. An empty body has no other character
  // either, so it counts as blank.
  return body.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

void SetReason(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
}

// Goes through the shortest text that identifies the float, so 0.1f becomes 0.1 and not
// 0.10000000149011612, which a plain widening gives.
double FloatAsShortestDouble(float f) {
  std::array<char, 32> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), f);
  // The plain widening stays as the result if the text conversion fails.
  double d = f;
  if (ec == std::errc()) std::from_chars(buf.data(), end, d);
  return d;
}

namespace {
template <class N>
void AppendChars(std::string& out, N value) {
  // Ample room: the shortest form of a double takes at most 24 characters and a 64-bit integer at
  // most 20. to_chars ignores the locale, so the decimal separator is always a dot.
  std::array<char, 64> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  if (ec == std::errc()) out.append(buf.data(), end);
}
}  // namespace

void AppendNumberText(std::string& out, double value) { AppendChars(out, value); }
void AppendNumberText(std::string& out, float value) { AppendChars(out, value); }
void AppendIntegerText(std::string& out, long long value) { AppendChars(out, value); }
void AppendIntegerText(std::string& out, unsigned long long value) { AppendChars(out, value); }

}  // namespace engine::json::detail
