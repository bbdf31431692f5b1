/*
 * Draws the gallery's pictures pixel by pixel and wraps them as sprites. Single-colour shapes give
 * Shape a function from a point to its coverage, which becomes the alpha; the avatar and coin
 * choose a colour per pixel themselves. Make turns each finished image into a texture and a
 * sprite. Sprites() runs all of this on its first call and afterwards returns the same object.
 */
#include "engine/testing/gallery_sprites.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/media/image.h"
#include "engine/media/texture.h"
#include "engine/ui/rich_text.h"

namespace engine::testing::gallery {

namespace {

using media::Color32;
using media::Image;

// Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Coverage of a pixel by a disc (one-pixel soft edge).
float DiscCoverage(float x, float y, float cx, float cy, float r) {
  float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
  // The edge is centred on the radius: coverage is 1 up to r - 0.5, 0.5 at r and 0 from r + 0.5.
  return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

// alphaAt is sampled at pixel centres, hence the half-pixel offsets. The colour is the same for
// every pixel, even where alpha is 0.
Image Shape(int size, const auto& alphaAt, Color32 rgb = {255, 255, 255, 255}) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      img.Set(x, y, {rgb.r, rgb.g, rgb.b, Byte(alphaAt(x + 0.5f, y + 0.5f))});
  return img;
}

media::Sprite Make(const char* name, Image img, media::SpriteBorder border = {}) {
  auto tex = media::Texture::FromImage(name, std::move(img));
  return media::Sprite(tex, {}, {0.5f, 0.5f}, 100, border, name);
}

Image Panel() {
  const int s = 64;
  const float r = 20;
  return Shape(s, [&](float x, float y) {
    // The nearest point of the inner square, 20 to 44 on both axes, acts as the disc centre. At
    // (32, 0.5) that is (32, 20), distance 19.5, coverage 1; at (0.5, 0.5) it is (20, 20),
    // distance about 27.6, coverage 0.
    float cx = std::clamp(x, r, s - r), cy = std::clamp(y, r, s - r);
    return DiscCoverage(x, y, cx, cy, r);
  });
}

Image Avatar() {
  const int s = 256;
  Image img(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      float fy = y / float(s), fx = x / float(s);
      // Sky, a sun, hills.
      Color32 c{Byte(0.35f + 0.4f * fy), Byte(0.6f + 0.3f * fy), 255, 255};
      if (DiscCoverage(x, y, 180, 190, 34) > 0.5f) c = {255, 214, 64, 255};
      // One sine wave across the width, between 60 and 120. Hills fill the rows below it, so row 0
      // is the bottom of the picture.
      float hill = 90 + 30 * std::sin(fx * 6.3f);
      if (y < hill) c = {Byte(0.2f + 0.2f * fx), Byte(0.55f + 0.1f * fy), Byte(0.25f), 255};
      img.Set(x, y, c);
    }
  return img;
}

Image Coin() {
  const int s = 64;
  Image img(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      float a = DiscCoverage(x + 0.5f, y + 0.5f, 32, 32, 30);
      // Used only as a threshold: the two golds meet in a hard line at radius 22, while the outer
      // rim fades through alpha.
      float inner = DiscCoverage(x + 0.5f, y + 0.5f, 32, 32, 22);
      Color32 c = inner > 0.5f ? Color32{255, 200, 40, 255} : Color32{214, 150, 20, 255};
      c.a = Byte(a);
      img.Set(x, y, c);
    }
  return img;
}

// A five-pointed star: inside when the point lies in the polygon (even-odd), 4x supersampled.
Image Star() {
  const int s = 64;
  float px[10], py[10];
  for (int i = 0; i < 10; ++i) {
    float ang = 3.14159265f / 2 + i * 3.14159265f / 5;
    // Vertices lie 36 degrees apart, alternating between tips at radius 30 and notches at 12.
    float rad = (i % 2 == 0) ? 30.0f : 12.0f;
    px[i] = 32 + rad * std::cos(ang);
    py[i] = 32 + rad * std::sin(ang);
  }
  auto inside = [&](float x, float y) {
    bool in = false;
    // j trails i by one and starts at 9, so the closing edge is tested too. Edges with equal y
    // fail the first comparison, which keeps the division away from zero.
    for (int i = 0, j = 9; i < 10; j = i++)
      if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
    return in;
  };
  return Shape(s, [&](float x, float y) {
    int n = 0;
    // x and y are a pixel centre, so the samples fall at 0.125, 0.375, 0.625 and 0.875 of the
    // pixel on each axis. Eight hits of 16 give 0.5.
    for (int sy = 0; sy < 4; ++sy)
      for (int sx = 0; sx < 4; ++sx) n += inside(x - 0.5f + (sx + 0.5f) / 4, y - 0.5f + (sy + 0.5f) / 4) ? 1 : 0;
    return n / 16.0f;
  });
}

}  // namespace

const GallerySprites& Sprites() {
  static const GallerySprites sprites = [] {
    GallerySprites g;
    // The 24 px borders exceed the corner radius of 20, so the round corners lie wholly inside the
    // corner slices.
    g.panel = Make("gallery_panel", Panel(), {24, 24, 24, 24});
    g.disc = Make("gallery_disc", Shape(256, [](float x, float y) { return DiscCoverage(x, y, 128, 128, 126); }));
    g.ring = Make("gallery_ring", Shape(256, [](float x, float y) {
                    // The smaller of "inside 126" and "outside 104" leaves the band between them,
                    // soft on both edges.
                    return std::min(DiscCoverage(x, y, 128, 128, 126), 1 - DiscCoverage(x, y, 128, 128, 104));
                  }));
    g.avatar = Make("gallery_avatar", Avatar());
    g.coin = Make("gallery_coin", Coin());
    g.star = Make("gallery_star", Star());
    auto asset = std::make_shared<ui::SpriteAsset>();
    asset->name = "Default";
    asset->sprites = {g.coin, g.star};
    ui::SpriteAsset::Register(asset);
    return g;
  }();
  return sprites;
}

}  // namespace engine::testing::gallery
