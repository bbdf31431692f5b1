/*
 * Appends JSON text to one growing string as the calls arrive, so they must be made in document
 * order. Every value passes through Separate(), which decides whether a comma is due from a stack
 * of flags, one per open object or array, and from afterKey_, set once a key has been written.
 * Nothing checks the nesting: each Begin needs its End, and inside an object each value needs a
 * Key() first.
 */
#include "server/src/json_writer.h"

#include <charconv>
#include <cmath>

namespace palmares::server {

// In [1,2] the flag is true before 1, so no comma is written, and false before 2, so one is. A
// value right after a key skips this, since the comma already went before the key.
void JsonWriter::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (first_.empty()) return;
  if (!first_.back()) out_.push_back(',');
  first_.back() = false;
}

JsonWriter& JsonWriter::BeginObject() {
  // Runs before the push, so the comma and the flag change belong to the enclosing container.
  Separate();
  out_.push_back('{');
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  out_.push_back('}');
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Separate();
  out_.push_back('[');
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  out_.push_back(']');
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  String(key);
  out_.push_back(':');
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
  Separate();
  // The longest int64_t text is 20 characters, so the conversion can't run out of room.
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, end);
  return *this;
}

JsonWriter& JsonWriter::Double(double value) {
  Separate();
  if (!std::isfinite(value)) {  // as nlohmann: no JSON number for these
    out_ += "null";
    return *this;
  }
  char buffer[64];
  const double magnitude = std::fabs(value);
  // nlohmann writes plain digits from 1e-4 up to 1e15 and an exponent outside.
  const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 plain ? std::chars_format::fixed : std::chars_format::scientific);
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  out_ += text;
  // The shortest text of 5.0 is "5", which becomes "5.0"; 1e15 gives "1e+15", whose e already
  // marks it as floating point.
  if (text.find_first_of(".e") == std::string_view::npos) out_ += ".0";
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
  Separate();
  out_.push_back('"');
  static const char* hex = "0123456789abcdef";
  size_t i = 0;
  while (i < value.size()) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\b': out_ += "\\b"; break;
        case '\f': out_ += "\\f"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        default:
          if (c < 0x20) {
            out_ += "\\u00";
            out_.push_back(hex[c >> 4]);
            out_.push_back(hex[c & 15]);
          } else {
            out_.push_back(static_cast<char>(c));
          }
      }
      ++i;
      continue;
    }
    // A whole, shortest, non-surrogate UTF-8 sequence is copied; anything else is one U+FFFD.
    size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    // Lead bytes from 0xF5 up got length 3 above and are refused here; the size test keeps the
    // loop from reading past the end of a cut sequence.
    bool valid = length > 0 && c < 0xF5 && i + length <= value.size();
    for (size_t k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(value[i + k]) & 0xC0) == 0x80;
    }
    if (valid && length >= 3) {
      const unsigned char c1 = static_cast<unsigned char>(value[i + 1]);
      if (c == 0xE0 && c1 < 0xA0) valid = false;   // overlong
      if (c == 0xED && c1 >= 0xA0) valid = false;  // surrogate
      if (c == 0xF0 && c1 < 0x90) valid = false;   // overlong
      if (c == 0xF4 && c1 >= 0x90) valid = false;  // past U+10FFFF
    }
    if (valid) {
      out_.append(value.data() + i, length);
      i += length;
    } else {
      out_ += "\xEF\xBF\xBD";
      ++i;
    }
  }
  out_.push_back('"');
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separate();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
  // The text goes in unchecked, so it must be one complete value.
  Separate();
  out_ += json;
  return *this;
}

}  // namespace palmares::server
