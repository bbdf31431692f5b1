/*
 * Draws the prize pictures in memory and writes them under games/prizes. A picture starts as a
 * transparent canvas, and Paint blends one signed-distance shape after another onto it, so the
 * order of the calls decides what covers what. WritePrizeIcons builds the whole set; WritePicture
 * flips the rows and encodes PNG, and Write puts the bytes on disk. The gold token is also encoded
 * as DXT5 and goes straight to Write.
 */
#include "tools/media/prize_icons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/media/dds.h"
#include "engine/media/image.h"
#include "tools/media/dxt_encode.h"

using engine::media::Color32;
using engine::media::Image;

namespace tools {
namespace {

// The picture functions place their shapes with literal pixel coordinates around the centre (64,
// 64), so changing this alone moves the drawings off centre instead of scaling them.
constexpr int kSize = 128;

// A shape given by its signed distance (pixels, negative inside), painted over what is there
// with its edge smoothed over one pixel. Pictures are drawn top row first.
using Shape = std::function<float(float x, float y)>;

void Paint(Image& img, const Shape& shape, Color32 c) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // Sampled at the pixel's centre. A distance of 0 gives half cover, half a pixel inside gives
      // full cover and half a pixel outside gives none; a distance of 0.2 with opaque colour gives
      // 0.3.
      const float cover = std::clamp(0.5f - shape(x + 0.5f, y + 0.5f), 0.0f, 1.0f) * c.a / 255.0f;
      // Besides saving work, this keeps outA above zero: an uncovered pixel on the transparent
      // canvas would make mix divide by zero.
      if (cover <= 0) continue;
      const Color32 d = img.At(x, y);
      // Source-over blending with colours stored unmultiplied by alpha, hence the division by outA
      // in mix. White at cover 0.5 over opaque black gives 128 with full alpha; over an empty
      // pixel it stays 255 with alpha 128.
      const float outA = cover + d.a / 255.0f * (1 - cover);
      auto mix = [&](uint8_t s, uint8_t t) {
        return uint8_t(std::lround((s * cover + t * (d.a / 255.0f) * (1 - cover)) / outA));
      };
      img.Set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), uint8_t(std::lround(outA * 255))});
    }
}

Shape Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
// (x0, y0) is the top left corner. The radius must not exceed half the shorter side, or the inner
// rectangle the distance is measured from turns inside out.
Shape Box(float x0, float y0, float w, float h, float radius) {
  return [=](float x, float y) {
    const float qx = std::abs(x - (x0 + w / 2)) - (w / 2 - radius), qy = std::abs(y - (y0 + h / 2)) - (h / 2 - radius);
    // The first term measures outside the inner rectangle, the second is negative within it, and
    // taking off the radius rounds the corners. At the centre of Box(14, 34, 100, 34, 12), qx is
    // -38 and qy is -5, giving -5 - 12 = -17, the distance to the top edge.
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}
// A thick segment from (ax, ay) to (bx, by).
Shape Bar(float ax, float ay, float bx, float by, float half) {
  return [=](float x, float y) {
    const float vx = bx - ax, vy = by - ay;
    // Clamping the projection to the segment gives round ends. The two ends must differ, since the
    // squared length is the divisor. For Bar(64, 40, 64, 88, 7) and the point (64, 100), 1.25 is
    // clamped to 1 and the distance is 12 - 7 = 5.
    const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * vx, y - ay - t * vy) - half;
  };
}

// Scales the colour and keeps alpha. The clamp stops bright channels from wrapping: gold's red,
// 244 at 1.2, would be 293 and becomes 255.
Color32 Shade(Color32 c, float k) {
  auto f = [&](uint8_t v) { return uint8_t(std::clamp(std::lround(v * k), 0L, 255L)); };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

const Color32 kWhite{255, 255, 255, 255};
const Color32 kGold{0xF4, 0xC4, 0x30, 255};
const Color32 kPurple{0x8E, 0x5B, 0xC9, 255};
const Color32 kBlue{0x3A, 0x7B, 0xD5, 255};
const Color32 kGreen{0x2E, 0xA0, 0x6B, 255};
const Color32 kRed{0xD2, 0x4D, 0x57, 255};
const Color32 kGrey{0x9A, 0xA1, 0xAC, 255};

Image Blank() { return Image(kSize, kSize, {0, 0, 0, 0}); }

// A token: a rimmed disc with a star-like cross in its middle.
Image Token(Color32 c) {
  Image img = Blank();
  // The discs go from largest to smallest, as each opaque one hides what lies under it; radii 58
  // and 50 leave a dark rim of 8 pixels.
  Paint(img, Circle(64, 64, 58), Shade(c, 0.7f));
  Paint(img, Circle(64, 64, 50), c);
  Paint(img, Circle(64, 64, 36), Shade(c, 1.2f));
  Paint(img, Bar(64, 40, 64, 88, 7), kWhite);
  Paint(img, Bar(40, 64, 88, 64, 7), kWhite);
  return img;
}

// The rim is a fixed 5 pixels, so r must be larger than that. On a coin of radius 14 the slot
// reaches 10 pixels from the centre and the face only 9; slot and rim share a colour, so they
// merge.
void Coin(Image& img, float cx, float cy, float r) {
  Paint(img, Circle(cx, cy, r), Shade(kGold, 0.75f));
  Paint(img, Circle(cx, cy, r - 5), kGold);
  Paint(img, Bar(cx, cy - r / 2, cx, cy + r / 2, 3), Shade(kGold, 0.75f));
}

Image Coins(int size) {
  Image img = Blank();
  if (size == 0) {
    Coin(img, 44, 76, 26);
    Coin(img, 84, 76, 26);
    // Painted last to lie on top of the lower two, whose centres are about 36 pixels away, less
    // than two radii.
    Coin(img, 64, 46, 26);
  } else if (size == 1) {  // a bag
    Paint(img, Circle(64, 80, 40), Color32{0xA0, 0x6B, 0x3A, 255});
    Paint(img, Box(48, 22, 32, 26, 8), Color32{0x8A, 0x5A, 0x2E, 255});
    // The tie covers the seam where the neck, ending at y = 48, overlaps the round bag, which
    // begins at y = 40.
    Paint(img, Bar(46, 46, 82, 46, 4), kGold);
    Coin(img, 64, 82, 18);
  } else {  // a chest
    Paint(img, Box(14, 34, 100, 34, 12), Color32{0x8A, 0x5A, 0x2E, 255});
    Paint(img, Box(14, 62, 100, 50, 6), Color32{0xA0, 0x6B, 0x3A, 255});
    // The coins follow both boxes so that they show in front of the lid; the clasp comes after
    // them and covers the foot of the middle one.
    Coin(img, 40, 50, 14);
    Coin(img, 64, 44, 16);
    Coin(img, 88, 50, 14);
    Paint(img, Box(56, 58, 16, 20, 4), kGold);
  }
  return img;
}

// A shirt (an avatar element); the rare one carries a star.
Image Element(Color32 c, bool rare) {
  Image img = Blank();
  Paint(img, Box(36, 32, 56, 80, 10), c);
  Paint(img, Bar(40, 38, 18, 64, 11), c);
  Paint(img, Bar(88, 38, 110, 64, 11), c);
  // Translucent black darkens the collar and cuts no hole; the part above the shirt's top at y =
  // 32 remains as a faint shadow on the transparent canvas.
  Paint(img, Circle(64, 30, 12), Color32{0, 0, 0, 0x30});
  if (rare) {
    Paint(img, Bar(64, 56, 64, 88, 5), kGold);
    Paint(img, Bar(48, 72, 80, 72, 5), kGold);
  }
  return img;
}

Image Lot() {
  Image img = Blank();
  Paint(img, Box(20, 50, 88, 64, 8), kRed);
  Paint(img, Box(14, 36, 100, 22, 6), Shade(kRed, 1.15f));
  Paint(img, Box(58, 36, 12, 78, 2), kGold);
  Paint(img, Circle(50, 28, 12), kGold);
  Paint(img, Circle(78, 28, 12), kGold);
  return img;
}

Image Nothing() {
  Image img = Blank();
  Paint(img, Circle(64, 64, 56), kGrey);
  Paint(img, Bar(42, 42, 86, 86, 8), kWhite);
  Paint(img, Bar(86, 42, 42, 86, 8), kWhite);
  return img;
}

// A painter's palette with three dots of colour.
Image Theme(Color32 base, Color32 a, Color32 b) {
  Image img = Blank();
  Paint(img, Circle(64, 64, 54), base);
  // Alpha 0x40 lets about three quarters of the base through, so a channel of 224 becomes 168.
  Paint(img, Circle(84, 84, 14), Color32{0, 0, 0, 0x40});
  Paint(img, Circle(44, 44, 12), a);
  Paint(img, Circle(74, 38, 12), b);
  Paint(img, Circle(40, 76, 12), kWhite);
  return img;
}

// A speech bubble with a heart-like pair of dots.
Image Poke(Color32 c) {
  Image img = Blank();
  Paint(img, Box(14, 18, 100, 72, 22), c);
  // The tail starts inside the bubble, whose bottom is at y = 90, and has the same colour, so no
  // seam shows.
  Paint(img, Bar(36, 84, 26, 110, 8), c);
  Paint(img, Circle(50, 54, 11), kWhite);
  Paint(img, Circle(78, 54, 11), kWhite);
  return img;
}

Image Booster() {
  Image img = Blank();
  // Back card first: each following card moves 14 pixels right and 8 up and covers part of the one
  // before.
  Paint(img, Box(22, 30, 56, 80, 8), Shade(kBlue, 0.7f));
  Paint(img, Box(36, 22, 56, 80, 8), kBlue);
  Paint(img, Box(50, 14, 56, 80, 8), kPurple);
  Paint(img, Circle(78, 54, 14), kGold);
  return img;
}

// If the file can't be opened, the stream is already in a failed state, the write does nothing and
// the result is false.
bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

bool WritePicture(const std::filesystem::path& path, const Image& topFirst) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!engine::media::EncodePng(topFirst.FlippedRows(), bytes, &error)) {
    std::fprintf(stderr, "palmares-media: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return Write(path, bytes);
}

}  // namespace

bool WritePrizeIcons(const std::filesystem::path& out) {
  const std::filesystem::path dir = out / "games" / "prizes";
  const std::pair<const char*, Image> pictures[] = {
      {"token_green", Token(kGreen)},   {"token_blue", Token(kBlue)},
      {"token_red", Token(kRed)},       {"token_purple", Token(kPurple)},
      {"token_gold", Token(kGold)},     {"coins_small", Coins(0)},
      {"coins_bag", Coins(1)},          {"coins_chest", Coins(2)},
      {"element", Element(kBlue, false)}, {"element_rare", Element(kPurple, true)},
      {"lot", Lot()},                   {"nothing", Nothing()},
      {"theme", Theme(Color32{0xE0, 0x8A, 0x2C, 255}, kBlue, kGreen)},
      {"theme_rare", Theme(kPurple, kGold, kRed)},
      {"poke", Poke(kGreen)},           {"poke_rare", Poke(kBlue)},
      {"booster", Booster()},
  };
  bool ok = true;
  // WritePicture stands left of && so that it still runs after an earlier failure; swapping the
  // operands would skip the remaining pictures.
  for (const auto& [name, image] : pictures) ok = WritePicture(dir / (std::string(name) + ".png"), image) && ok;
  const Image gold = Token(kGold);
  // The encoder takes the rows as drawn, without the flip that the PNG files get.
  ok = Write(dir / "token_gold.dds", engine::media::EncodeDds(engine::media::TextureFormat::DXT5, gold.width,
                                                              gold.height, EncodeDxt5TopDown(gold))) &&
       ok;
  return ok;
}

}  // namespace tools
