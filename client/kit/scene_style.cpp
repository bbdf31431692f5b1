/*
 * Draws the interface's pictures in code instead of loading them. Small functions give the
 * coverage of a shape at a point, from 0 to 1, and the image builders sample them at pixel centres
 * to fill the alpha. Shapes are joined with max, intersected by multiplying, and cut by
 * multiplying with one minus the coverage. Make then wraps an image in a texture and a sprite.
 * RegisterTextSprites and Sprites are the two ways in; both keep their result in a local static,
 * so the drawing happens once, on the first call.
 */
#include "client/kit/scene_style.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/media/image.h"
#include "engine/media/texture.h"
#include "engine/ui/rich_text.h"

namespace scene {
namespace {

using engine::media::Color32;
using engine::media::Image;

constexpr float kPi = 3.14159265f;

// Clamping first keeps the cast in range, and the added half rounds to nearest: 0.5 gives 127.5 +
// 0.5, so 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Coverage of a pixel centre by a disc, with a one-pixel soft edge.
float Disc(float x, float y, float cx, float cy, float r) {
  // With a radius of 46, a centre 45.5 away is fully covered, one at 46 is half covered and one at
  // 46.5 is empty.
  return std::clamp(r - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f);
}

template <class F>
Image Shape(int size, F alphaAt) {
  // Only the alpha varies. The white pixels let the colour of the image that shows the sprite
  // decide the tint.
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) img.Set(x, y, {255, 255, 255, Byte(alphaAt(x + 0.5f, y + 0.5f))});
  return img;
}

engine::media::Sprite Make(const char* name, Image img, float border = 0) {
  auto tex = engine::media::Texture::FromImage(name, std::move(img));
  return engine::media::Sprite(tex, {}, {0.5f, 0.5f}, 100, {border, border, border, border}, name);
}

// Measures from the nearest point of an inner rectangle inset by the radius, so sides come out
// straight and corners round. The size must be at least twice the radius, or the clamp bounds
// cross.
Image RoundedRect(int size, float radius) {
  return Shape(size, [&](float x, float y) {
    float cx = std::clamp(x, radius, size - radius), cy = std::clamp(y, radius, size - radius);
    return Disc(x, y, cx, cy, radius);
  });
}

Image Arc() {
  const int s = 128;
  const float outer = 60, inner = 46;
  return Shape(s, [&](float x, float y) {
    float dx = x - 64, dy = y - 64;
    float d = std::hypot(dx, dy);
    float ring = std::clamp(outer - d + 0.5f, 0.f, 1.f) * std::clamp(d - inner + 0.5f, 0.f, 1.f);
    float angle = std::atan2(dy, dx);  // -pi..pi
    // Maps the angle to 0..1, starting and ending on the left side. The fade is 0 up to 0.25, 0.5
    // at 0.625 and 1 at the end, so the bright head stops sharply where the turn wraps.
    float t = (angle + kPi) / (2 * kPi);
    // A tail that fades in over three quarters of the turn.
    float fade = t < 0.25f ? 0.f : (t - 0.25f) / 0.75f;
    return ring * fade;
  });
}

Image Gear() {
  const int s = 128;
  return Shape(s, [&](float x, float y) {
    float dx = x - 64, dy = y - 64;
    float d = std::hypot(dx, dy);
    float a = std::atan2(dy, dx);
    // Eight teeth: the outer radius swings between 46 and 58.
    float tooth = 0.5f + 0.5f * std::tanh(6 * std::cos(8 * a));
    float outer = 46 + 12 * tooth;
    float body = std::clamp(outer - d + 0.5f, 0.f, 1.f);
    float hole = std::clamp(d - 20 + 0.5f, 0.f, 1.f);
    return body * hole;
  });
}

Image Token() {
  const int s = 96;
  Image img(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      float a = Disc(fx, fy, 48, 48, 46);
      // The disc of 36 minus the disc of 31 leaves a band 5 pixels wide, darkened to 0.72, which
      // is a grey of 184; the rest stays white so the token can be tinted.
      float ring = Disc(fx, fy, 48, 48, 36) * (1 - Disc(fx, fy, 48, 48, 31));
      uint8_t v = Byte(1.0f - 0.28f * ring);
      img.Set(x, y, Color32{v, v, v, Byte(a)});
    }
  return img;
}

template <class F>
Image Tinted(int w, int h, Color32 c, F alphaAt) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.Set(x, y, {c.r, c.g, c.b, static_cast<uint8_t>(c.a * (alphaAt(x + 0.5f, y + 0.5f)))});
  return img;
}

// Coverage of a triangle, edges softened over a pixel. Image rows count from the bottom
// (as textures do): y grows upwards.
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  // The cross product tells the winding, so corners may come in either order. The wheel's pointer
  // gives 18 * -16 = -288, hence a sign of -1.
  const float sign = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) < 0 ? -1.f : 1.f;
  auto inside = [&](float x0, float y0, float x1, float y1) {
    const float ex = x1 - x0, ey = y1 - y0;
    // Dividing by the edge length turns the cross product into a distance in pixels, positive
    // inside. Two equal corners would divide by zero.
    return sign * (ex * (y - y0) - ey * (x - x0)) / std::hypot(ex, ey);
  };
  const float d = std::min({inside(ax, ay, bx, by), inside(bx, by, cx, cy), inside(cx, cy, ax, ay)});
  return std::clamp(d + 0.5f, 0.f, 1.f);
}

float Box(float x, float y, float x0, float y0, float x1, float y1) {
  return std::clamp(std::min({x - x0, x1 - x, y - y0, y1 - y}) + 0.5f, 0.f, 1.f);
}

Image CoinIcon() {
  const int s = 64;
  Image img(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float fx = x + 0.5f, fy = y + 0.5f;
      const float a = Disc(fx, fy, 32, 32, 30);
      const float ring = Disc(fx, fy, 32, 32, 23) * (1 - Disc(fx, fy, 32, 32, 19));
      img.Set(x, y, Color32{Byte(0.95f - 0.25f * ring), Byte(0.69f - 0.2f * ring), Byte(0.20f), Byte(a)});
    }
  return img;
}

// The page pictograms, drawn on a 96 px square (rows from the bottom, y grows upwards).
constexpr int kGlyph = 96;

float Ring(float x, float y, float cx, float cy, float outer, float inner) {
  return Disc(x, y, cx, cy, outer) * (1 - Disc(x, y, cx, cy, inner));
}

// Coverage of a segment of the given half width, rounded ends.
float Segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
  const float ex = bx - ax, ey = by - ay;
  // The projection on the segment, held to its ends; beyond them the distance is taken from the
  // end point, which rounds the caps. The two ends must differ.
  const float t = std::clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.f, 1.f);
  return std::clamp(halfWidth - std::hypot(x - (ax + t * ex), y - (ay + t * ey)) + 0.5f, 0.f, 1.f);
}

Image WheelGlyph() {
  return Shape(kGlyph, [](float x, float y) {
    float a = Ring(x, y, 48, 46, 40, 31);
    for (int i = 0; i < 4; ++i) {
      // Steps of 45 degrees. Each segment is a full diameter, so four of them make eight spokes,
      // ending at the rim's inner radius of 31.
      const float ang = kPi * i / 4;
      a = std::max(a, Segment(x, y, 48 - 31 * std::cos(ang), 46 - 31 * std::sin(ang), 48 + 31 * std::cos(ang),
                              46 + 31 * std::sin(ang), 3.5f));
    }
    a = std::max(a, Disc(x, y, 48, 46, 9));
    // The pointer over the top of the wheel.
    return std::max(a, Triangle(x, y, 39, 94, 57, 94, 48, 78));
  });
}

Image HouseGlyph() {
  return Shape(kGlyph, [](float x, float y) {
    const float roof = Triangle(x, y, 8, 50, 88, 50, 48, 88);
    const float walls = Box(x, y, 20, 10, 76, 52);
    const float door = Box(x, y, 40, 10, 56, 34);
    // The door is cut from the walls before the roof is joined, so the cut cannot touch the roof.
    return std::max(roof, walls * (1 - door));
  });
}

Image BarsGlyph() {
  return Shape(kGlyph, [](float x, float y) {
    return std::max({Box(x, y, 10, 10, 28, 42), Box(x, y, 39, 10, 57, 62), Box(x, y, 68, 10, 86, 84)});
  });
}

Image BustGlyph() {
  return Shape(kGlyph, [](float x, float y) {
    const float head = Disc(x, y, 48, 64, 20);
    const float shoulders = Disc(x, y, 48, 4, 38) * Box(x, y, 0, 8, 96, 96);
    // The head ends at y = 44 and the shoulders reach 42. Cutting with a radius of 25 lowers them
    // to 39 under the head, widening the gap from 2 to 5 pixels.
    return std::max(head, shoulders * (1 - Disc(x, y, 48, 64, 25)));
  });
}

Image BubbleGlyph() {
  return Shape(kGlyph, [](float x, float y) {
    // The same nearest-point method as RoundedRect, with unequal sides: a radius of 20 around this
    // range makes a body from 6 to 90 across and 24 to 86 high.
    const float rx = std::clamp(x, 26.f, 70.f), ry = std::clamp(y, 44.f, 66.f);
    const float body = Disc(x, y, rx, ry, 20);
    const float tail = Triangle(x, y, 24, 34, 42, 30, 18, 10);
    float dots = 0;
    for (int i = -1; i <= 1; ++i) dots = std::max(dots, Disc(x, y, 48 + 16 * i, 55, 5.5f));
    return std::max(body, tail) * (1 - dots);
  });
}

}  // namespace

void RegisterTextSprites() {
  static const std::shared_ptr<engine::ui::SpriteAsset> asset = [] {
    auto a = std::make_shared<engine::ui::SpriteAsset>();
    a->name = "Default";
    const engine::media::Sprite blank = Make("text.blank", Tinted(8, 64, {0, 0, 0, 0}, [](float, float) { return 0.f; }));
    // Text tags pick sprites by index, so all 14 places must exist before the assignments below;
    // those not replaced stay transparent.
    a->sprites.assign(14, blank);
    a->sprites[0] = Make("text.coin", CoinIcon());
    // Rank and value changes: level, fall (orange), rise (cyan).
    a->sprites[8] = Make("text.same", Tinted(64, 64, {255, 255, 255, 255},
                                              [](float x, float y) { return Box(x, y, 12, 27, 52, 37); }));
    a->sprites[9] = Make("text.fall", Tinted(64, 64, {231, 91, 19, 255}, [](float x, float y) {
                           return Triangle(x, y, 8, 46, 56, 46, 32, 14);
                         }));
    a->sprites[10] = Make("text.rise", Tinted(64, 64, {1, 195, 238, 255}, [](float x, float y) {
                            return Triangle(x, y, 32, 50, 56, 18, 8, 18);
                          }));
    // Titles: three bars of a chart in the app's primary colour.
    const Color32 primary{0x1F, 0x4E, 0x79, 255};
    a->sprites[13] = Make("text.chart", Tinted(80, 64, primary, [](float x, float y) {
                            return std::max({Box(x, y, 6, 6, 18, 28), Box(x, y, 26, 6, 38, 42), Box(x, y, 46, 6, 58, 58)});
                          }));
    return a;
  }();
  engine::ui::SpriteAsset::Register(asset);
}

const SceneSprites& Sprites() {
  static const SceneSprites sprites = [] {
    SceneSprites s;
    // The border of 36 contains the 32-pixel corners, so stretching the middle leaves them round.
    s.panel = Make("scene.panel", RoundedRect(96, 32), 36);
    // A radius of half the size makes a circle; borders of 47 leave 2 pixels in the middle to
    // stretch into a pill.
    s.pill = Make("scene.pill", RoundedRect(96, 48), 47);
    s.disc = Make("scene.disc", Shape(128, [](float x, float y) { return Disc(x, y, 64, 64, 62); }));
    // Unlike the white disc above, this one carries its colour in its pixels.
    s.softDisc = Make("scene.soft_disc", Tinted(128, 128, Color32::From(Palette::AccentSoft), [](float x, float y) {
                        return Disc(x, y, 64, 64, 62);
                      }));
    s.arc = Make("scene.arc", Arc());
    s.gear = Make("scene.gear", Gear());
    s.token = Make("scene.token", Token());
    // Glyphs are found by index, so changing this order changes the picture a given index shows.
    s.pageGlyph[0] = Make("scene.glyph_games", WheelGlyph());
    s.pageGlyph[1] = Make("scene.glyph_home", HouseGlyph());
    s.pageGlyph[2] = Make("scene.glyph_performance", BarsGlyph());
    s.pageGlyph[3] = Make("scene.glyph_avatar", BustGlyph());
    s.pageGlyph[4] = Make("scene.glyph_social", BubbleGlyph());
    return s;
  }();
  return sprites;
}

}  // namespace scene
