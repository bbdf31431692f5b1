/*
 * Converts between colours and HTML-style strings. ParseHtmlColor trims the text, tries the name
 * table unless there is a leading '#', then reads hex digits into four bytes. The two writers go
 * the other way through Byte and AppendHex, ToHtmlRGBA extending the result of ToHtmlRGB. No
 * function here changes shared state.
 */
#include "engine/ui/color.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine::ui {

namespace {
struct Named {
  const char* name;
  Color color;
};
// Names must be lower case, because the look-up lowers only the caller's text before comparing.
constexpr Named kNames[] = {
    {"red", Color::FromBytes(255, 0, 0)},         {"cyan", Color::FromBytes(0, 255, 255)},
    {"blue", Color::FromBytes(0, 0, 255)},        {"darkblue", Color::FromBytes(0, 0, 160)},
    {"lightblue", Color::FromBytes(173, 216, 230)}, {"purple", Color::FromBytes(128, 0, 128)},
    {"yellow", Color::FromBytes(255, 255, 0)},    {"lime", Color::FromBytes(0, 255, 0)},
    {"fuchsia", Color::FromBytes(255, 0, 255)},   {"magenta", Color::FromBytes(255, 0, 255)},
    {"white", Color::FromBytes(255, 255, 255)},   {"silver", Color::FromBytes(192, 192, 192)},
    {"grey", Color::FromBytes(128, 128, 128)},    {"gray", Color::FromBytes(128, 128, 128)},
    {"black", Color::FromBytes(0, 0, 0)},         {"orange", Color::FromBytes(255, 165, 0)},
    {"brown", Color::FromBytes(165, 42, 42)},     {"maroon", Color::FromBytes(128, 0, 0)},
    {"green", Color::FromBytes(0, 128, 0)},       {"olive", Color::FromBytes(128, 128, 0)},
    {"navy", Color::FromBytes(0, 0, 128)},        {"teal", Color::FromBytes(0, 128, 128)},
    {"aqua", Color::FromBytes(0, 255, 255)},      {"clear", Color::FromBytes(0, 0, 0, 0)},
    {"transparent", Color::FromBytes(0, 0, 0, 0)},
};

int Hex(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Clamps before rounding, so the result stays within 0..255: 0.5 gives 127.5, which rounds to 128.
int Byte(float v) {
  if (!(v > 0)) return 0;  // NaN too
  if (v >= 1) return 255;
  return static_cast<int>(std::lround(v * 255.0f));
}

// Expects v in 0..255 and writes the high digit first: 165 is 10 and 5, giving "A5".
void AppendHex(std::string& s, int v) {
  static const char* digits = "0123456789ABCDEF";
  s += digits[(v >> 4) & 15];
  s += digits[v & 15];
}
}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  bool hash = text.front() == '#';
  if (!hash) {
    for (auto& n : kNames) {
      std::string_view name = n.name;
      // The sizes are compared first because std::equal reads as many characters from text as the
      // name has.
      if (name.size() == text.size() &&
          std::equal(name.begin(), name.end(), text.begin(),
                     [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
        return n.color;
    }
  } else {
    text.remove_prefix(1);
  }
  int digits[8];
  size_t n = text.size();
  // This check also keeps the loop below inside digits[8], and rejects a lone '#', which leaves n
  // at 0.
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  for (size_t i = 0; i < n; ++i)
    if ((digits[i] = Hex(text[i])) < 0) return std::nullopt;
  // Alpha starts at 255, so the forms with three or six digits come out opaque.
  int c[4] = {0, 0, 0, 255};
  if (n <= 4) {
    // Multiplying by 17 repeats the digit: A is 10, and 10 * 17 = 170, the same as AA.
    for (size_t i = 0; i < n; ++i) c[i] = digits[i] * 17;
  } else {
    for (size_t i = 0; i < n / 2; ++i) c[i] = digits[2 * i] * 16 + digits[2 * i + 1];
  }
  return Color::FromBytes(c[0], c[1], c[2], c[3]);
}

std::string ToHtmlRGB(const Color& c) {
  std::string s;
  AppendHex(s, Byte(c.r));
  AppendHex(s, Byte(c.g));
  AppendHex(s, Byte(c.b));
  return s;
}

std::string ToHtmlRGBA(const Color& c) {
  std::string s = ToHtmlRGB(c);
  AppendHex(s, Byte(c.a));
  return s;
}

// A NaN component makes its comparison false, so such colours are unequal even to themselves.
bool ApproxEqual(const Color& a, const Color& b, float eps) {
  return std::fabs(a.r - b.r) <= eps && std::fabs(a.g - b.g) <= eps && std::fabs(a.b - b.b) <= eps &&
         std::fabs(a.a - b.a) <= eps;
}

}  // namespace engine::ui
