/*
 * Builds query strings and form bodies by joining percent-encoded pairs, and counts characters in
 * UTF-8 text.
 */
#include "engine/net/query.h"

namespace engine::net {

std::string PercentEncode(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Worst case: each byte becomes three characters.
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first: '/' is 0x2F, so 2 and then F give "%2F".
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string EncodeForm(const FieldList& fields) {
  std::string out;
  for (const auto& [key, value] : fields) {
    // Even an empty pair writes '=', so out is empty only before the first pair.
    if (!out.empty()) out += '&';
    out += PercentEncode(key);
    out += '=';
    out += PercentEncode(value);
  }
  return out;
}

std::string BuildQuery(std::string_view url, const FieldList& fields) {
  std::string out(url);
  if (fields.empty()) return out;
  out += url.find('?') == std::string_view::npos ? '?' : '&';
  out += EncodeForm(fields);
  return out;
}

// Skips continuation bytes (10xxxxxx): "é" is C3 A9, where C3 counts and A9 does not, giving 1.
size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace engine::net
