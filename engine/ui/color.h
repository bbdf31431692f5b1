#pragma once
// Colours of the UI: RGBA floats 0..1, straight alpha (not premultiplied).
// HTML colour strings:
//   ParseHtmlColor accepts "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" and the same without
//   the '#' ("RRGGBBAA"), hex digits in either case, surrounding spaces ignored, and the
//   basic colour names (case-insensitive): red, cyan, blue, darkblue, lightblue, purple,
//   yellow, lime, fuchsia, magenta, white, silver, grey, gray, black, orange, brown,
//   maroon, green, olive, navy, teal, aqua, clear/transparent. Names are tried first.
//   Anything else yields no colour (std::nullopt), never a guess.
//   ToHtmlRGB / ToHtmlRGBA give upper-case "RRGGBB" / "RRGGBBAA" without '#'; components
//   are clamped to 0..1 and rounded to the nearest of 0..255.
#include <optional>
#include <string>
#include <string_view>

#include "engine/media/geometry.h"

namespace engine::ui {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color(media::Color c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
  constexpr operator media::Color() const { return {r, g, b, a}; }

  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr bool operator==(const Color&) const = default;
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  media::Color32 ToColor32() const { return media::Color32::From(*this); }
  static constexpr Color Lerp(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // From 8-bit components.
  static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }
};

std::optional<Color> ParseHtmlColor(std::string_view text);
inline bool TryParseHtmlColor(std::string_view text, Color& out) {
  auto c = ParseHtmlColor(text);
  if (c) out = *c;
  return c.has_value();
}
std::string ToHtmlRGB(const Color& c);
std::string ToHtmlRGBA(const Color& c);
// Within 1/512 per component (one 8-bit step rounds the same way).
bool ApproxEqual(const Color& a, const Color& b, float eps = 1.0f / 512.0f);

}  // namespace engine::ui
