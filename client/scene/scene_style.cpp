/*
 * Draws the scene's basic shapes pixel by pixel and wraps them as sprites, with no image files.
 * The drawing functions work out how much of each pixel a shape covers and store that as alpha
 * over white; the token also varies its grey level. Sprites builds the whole set on its first call
 * and returns that same set afterwards.
 */
#include "client/scene/scene_style.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/media/image.h"
#include "engine/media/texture.h"

namespace scene {
namespace {

using engine::media::Color32;
using engine::media::Image;

constexpr float kPi = 3.14159265f;

// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128, and 1 becomes 255.5, cut to 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Coverage of a pixel centre by a disc, with a one-pixel soft edge.
float Disc(float x, float y, float cx, float cy, float r) {
  // The value is 0.5 exactly on the radius, 1 from half a pixel inside and 0 from half a pixel
  // outside.
  return std::clamp(r - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f);
}

template <class F>
Image Shape(int size, F alphaAt) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) img.Set(x, y, {255, 255, 255, Byte(alphaAt(x + 0.5f, y + 0.5f))});
  return img;
}

engine::media::Sprite Make(const char* name, Image img, float border = 0) {
  auto tex = engine::media::Texture::FromImage(name, std::move(img));
  return engine::media::Sprite(tex, {}, {0.5f, 0.5f}, 100, {border, border, border, border}, name);
}

Image RoundedRect(int size, float radius) {
  return Shape(size, [&](float x, float y) {
    // The nearest point of the inner rectangle acts as the disc's centre: with size 96 and radius
    // 32, the point (10, 50) clamps to (32, 50), 22 away, and is fully covered. The radius must
    // not exceed half the size, or the clamp bounds would cross.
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
    // Maps the angle to 0..1, so angle 0 gives t = 0.5 and a fade of 1/3. The fade is strongest
    // just before pi and drops to 0 past it, which gives the arc its sharp head.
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
    // The tanh flattens the cosine's peaks and valleys, so the teeth get steep sides instead of a
    // smooth wave.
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
      // A disc times the inverse of a smaller one leaves a band between radii 31 and 36, shaded to
      // 1 - 0.28 = 0.72, a grey of 184.
      float ring = Disc(fx, fy, 48, 48, 36) * (1 - Disc(fx, fy, 48, 48, 31));
      uint8_t v = Byte(1.0f - 0.28f * ring);
      img.Set(x, y, Color32{v, v, v, Byte(a)});
    }
  return img;
}

}  // namespace

const SceneSprites& Sprites() {
  static const SceneSprites sprites = [] {
    SceneSprites s;
    s.panel = Make("scene.panel", RoundedRect(96, 32), 36);
    // The border stops one pixel short of the radius, leaving a middle of 96 - 2 * 47 = 2 pixels
    // to stretch; a border of 48 would leave none.
    s.pill = Make("scene.pill", RoundedRect(96, 48), 47);
    s.disc = Make("scene.disc", Shape(128, [](float x, float y) { return Disc(x, y, 64, 64, 62); }));
    s.arc = Make("scene.arc", Arc());
    s.gear = Make("scene.gear", Gear());
    s.token = Make("scene.token", Token());
    return s;
  }();
  return sprites;
}

}  // namespace scene
