/*
 * Copies text for a log line, keeping printable ASCII and the multi-byte sequences Utf8Length()
 * accepts, and writing each other byte as a hex escape.
 */
#include "server/src/log_text.h"

namespace palmares::server {

namespace {

// Length of the valid UTF-8 sequence of two bytes or more starting at `i`, else 0.
size_t Utf8Length(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

std::string EscapedForLog(std::string_view text, size_t max) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // The limit applies to the output and is tested between characters: with max 512, out may
    // reach 515 bytes before the dots are added.
    if (out.size() >= max) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (size_t n = c >= 0x80 ? Utf8Length(text, i) : 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      // A line feed becomes \x0A and a backslash \x5C, so an escape typed in the input can't pass
      // for one made here.
      out += "\\x";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
      ++i;
    }
  }
  return out;
}

}  // namespace palmares::server
