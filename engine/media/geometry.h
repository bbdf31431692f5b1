#pragma once
// Small value types shared by media, render and the UI toolkit.
// Conventions: y points up; a rectangle's (x, y) is its bottom-left corner.
#include <cstdint>

namespace engine::media {

struct Vec2 {
  float x = 0;
  float y = 0;
};

struct RectF {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// Linear colour, components 0..1 (not premultiplied).
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  static Color White() { return {1, 1, 1, 1}; }
  static Color Black() { return {0, 0, 0, 1}; }
  static Color Clear() { return {0, 0, 0, 0}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

// 8-bit colour as stored in vertices and pixels.
struct Color32 {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;
  static Color32 From(const Color& c);
  bool operator==(const Color32&) const = default;
};

}  // namespace engine::media
