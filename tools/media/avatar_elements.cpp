/*
 * Draws avatar parts from ellipses and rectangles on transparent frames, and writes each one as a
 * layer PNG and a small icon PNG. WriteAvatarElements walks the genders, variants and skin
 * colours, gets each layer from its drawing function and passes it to WritePng, directly and
 * through Icon. Shapes are composed over what the frame already holds, so the order of calls
 * within a drawing function decides what covers what. Rows stay top first until WritePng flips
 * them.
 */
#include "tools/media/avatar_elements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "avatar_palette_json.h"
#include "engine/media/image.h"

using engine::media::Color32;
using engine::media::Image;

namespace tools {
namespace {

// All layers share one 256 x 256 frame, top row first while drawing: the head is centred at
// (128, 112), the shoulders come up from the bottom edge.
constexpr int kSize = 256;
constexpr int kIcon = 96;

void Blend(Image& img, int x, int y, Color32 c, float coverage) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height || coverage <= 0) return;
  const Color32 d = img.At(x, y);
  const float a = std::min(1.0f, coverage) * c.a / 255.0f;
  const float outA = a + d.a / 255.0f * (1 - a);
  auto mix = [&](uint8_t s, uint8_t t) {
    return outA <= 0 ? uint8_t(0) : uint8_t(std::lround((s * a + t * (d.a / 255.0f) * (1 - a)) / outA));
  };
  img.Set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), uint8_t(std::lround(outA * 255))});
}

// Signed distance (in pixels, negative inside) of a pixel centre to an ellipse's edge.
float EllipseDistance(int x, int y, float cx, float cy, float rx, float ry) {
  // Exact for a circle, an approximation for an ellipse: the relative distance is scaled by the
  // smaller radius. With radii 26 and 8, a point 13 pixels outside on the long axis gives (1.5 -
  // 1) * 8 = 4, so the edge is softer there.
  const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
  return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}

// An ellipse, smoothed over one pixel; `keep` limits it to the pixels it accepts.
void Ellipse(Image& img, float cx, float cy, float rx, float ry, Color32 c,
             const std::function<bool(int, int)>& keep = {}) {
  // The box is one pixel larger than the ellipse to take in the smoothed edge. Coverage is 0.5 on
  // the edge itself and reaches 1 half a pixel inside by the distance above; Blend caps larger
  // values.
  for (int y = int(cy - ry - 1); y <= int(cy + ry + 1); ++y)
    for (int x = int(cx - rx - 1); x <= int(cx + rx + 1); ++x)
      if (!keep || keep(x, y)) Blend(img, x, y, c, 0.5f - EllipseDistance(x, y, cx, cy, rx, ry));
}
void Disc(Image& img, float cx, float cy, float r, Color32 c) { Ellipse(img, cx, cy, r, r, c); }

// Clears what lies inside the ellipse (a hole through the layer).
void Erase(Image& img, float cx, float cy, float rx, float ry) {
  // The loop is clamped to the image because At and Set are called directly, without the bounds
  // check that Blend makes.
  for (int y = std::max(0, int(cy - ry - 1)); y <= std::min(img.height - 1, int(cy + ry + 1)); ++y)
    for (int x = std::max(0, int(cx - rx - 1)); x <= std::min(img.width - 1, int(cx + rx + 1)); ++x) {
      // The inverse of the coverage in Ellipse: 0 inside, 0.5 on the edge, 1 outside. Only alpha
      // is scaled, so the colour of the remaining edge stays as it was.
      const float keep = std::clamp(0.5f + EllipseDistance(x, y, cx, cy, rx, ry), 0.0f, 1.0f);
      Color32 p = img.At(x, y);
      p.a = uint8_t(std::lround(p.a * keep));
      img.Set(x, y, p);
    }
}

void Rect(Image& img, int x0, int y0, int w, int h, Color32 c) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) Blend(img, x, y, c, 1);
}

Color32 Hex(uint32_t rgb, uint8_t a = 255) { return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), a}; }
// The factor must keep every product within 0 to 255, since the cast to uint8_t does not clamp.
// Alpha is left alone.
Color32 Shade(Color32 c, float f) {
  return {uint8_t(std::lround(c.r * f)), uint8_t(std::lround(c.g * f)), uint8_t(std::lround(c.b * f)), c.a};
}

// The skin colours of a gender's bases, in the palette's order (the seed's order too).
std::vector<uint32_t> SkinColors(int gender) {
  const auto palette = nlohmann::json::parse(kAvatarPaletteJson);
  std::vector<uint32_t> out;
  for (const auto& c : palette["skin"][gender == 0 ? "male" : "female"])
    out.push_back(static_cast<uint32_t>(std::stoul(c.get<std::string>(), nullptr, 16)));
  return out;
}
// Light greys for the tinted parts: a multiply tint turns them into the element's colour.
const Color32 kTintLight = Hex(0xF2F2F2), kTintMid = Hex(0xCFCFCF), kTintDark = Hex(0x8A8A8A);
const Color32 kInk = Hex(0x1E222B), kBrow = Hex(0x3B2A20);

// The shoulder ellipse is centred below the frame and its top is at 272 - 78 = 194. The neck runs
// down to row 205, so the two overlap without a gap.
Image Body(int gender, Color32 skin) {
  Image img(kSize, kSize, {0, 0, 0, 0});
  Rect(img, 110, 150, 36, 56, Shade(skin, 0.92f));  // neck
  Ellipse(img, 128, 272, gender == 0 ? 100.f : 86.f, 78, skin);
  return img;
}

// The ears are drawn first so that the face covers their inner part: the left ear spans 67 to 91
// and the face of gender 0 begins at 78.
Image Head(int gender, Color32 skin) {
  Image img(kSize, kSize, {0, 0, 0, 0});
  Disc(img, 79, 118, 12, Shade(skin, 0.9f));
  Disc(img, 177, 118, 12, Shade(skin, 0.9f));
  Ellipse(img, 128, 112, gender == 0 ? 50.f : 47.f, 58, skin);
  Ellipse(img, 128, 160, 26, 8, Shade(skin, 0.95f));  // chin shadow
  return img;
}

// The short hair every body has under its hair element, a darker shade of its skin.
Image BaseHair(int gender, Color32 skin) {
  Image img(kSize, kSize, {0, 0, 0, 0});
  const Color32 c = Shade(skin, 0.45f);
  // Keeps only the rows above 74, which turns the ellipse into a cap with a straight lower edge.
  auto top = [](int, int y) { return y < 74; };
  Ellipse(img, 128, 76, 50, 26, c, top);
  if (gender == 1) Ellipse(img, 128, 70, 44, 18, Shade(skin, 0.4f), top);
  return img;
}

// Variant 2 has raised, thicker brows, and variant 3 has freckles. The cheeks appear on variant 2
// and on every face of gender 1.
Image Face(int gender, int n) {
  Image img(kSize, kSize, {0, 0, 0, 0});
  const float lift = n == 2 ? 3.f : 0.f;
  for (float x : {106.f, 150.f}) Ellipse(img, x, 96 - lift, 13, n == 2 ? 4.f : 3.f, kBrow);
  Ellipse(img, 128, 132, 6, 9, Hex(0x7A4A30, 70));  // nose
  if (n == 2 || gender == 1)
    for (float x : {96.f, 160.f}) Ellipse(img, x, 138, 12, 7, Hex(0xE0707A, 90));
  // Three freckles on each side, in a zigzag: i = 4 lands at x = 150 + 6 = 156 and y = 134.
  if (n == 3)
    for (int i = 0; i < 6; ++i) Disc(img, (i < 3 ? 94.f : 150.f) + (i % 3) * 6, 134.f + (i % 2) * 4, 1.6f, Hex(0x8A5A3A, 180));
  return img;
}

// Each eye is stacked from the outside in: light ellipse, iris, pupil, highlight. Variant 2 is
// larger, and variant 3 is flattened to three quarters of its height.
Image Eyes(int gender, int n) {
  Image img(kSize, kSize, {0, 0, 0, 0});
  const float r = n == 2 ? 9.f : 7.5f;
  for (float x : {107.f, 149.f}) {
    Ellipse(img, x, 114, r, n == 3 ? r * 0.75f : r, kTintLight);
    Ellipse(img, x, 114, r * 0.55f, r * 0.55f, kTintMid);
    Disc(img, x, 114, r * 0.35f, kInk);
    Disc(img, x + r * 0.3f, 114 - r * 0.3f, 1.6f, Hex(0xFFFFFF));
    // Three lashes that end just above a round eye: with r = 7.5 they fill rows 101 to 105 and the
    // eye begins at 106.5.
    if (gender == 1)
      for (int k = -1; k <= 1; ++k) Rect(img, int(x + k * 5) - 1, int(114 - r - 5), 2, 5, kInk);
  }
  return img;
}

Image Mouth(int n) {
  Image img(kSize, kSize, {0, 0, 0, 0});
  if (n == 1) {
    // Keeping only the rows from the centre down leaves the lower half of the ellipse, a smile
    // with a straight top.
    Ellipse(img, 128, 146, 18, 9, kTintLight, [](int, int y) { return y >= 146; });
  } else if (n == 2) {
    Ellipse(img, 128, 150, 8, 7, kTintMid);
    Ellipse(img, 128, 151, 4, 3, kTintDark);
  } else {
    Ellipse(img, 128, 144, 22, 13, kTintLight, [](int, int y) { return y >= 144; });
    Rect(img, 108, 144, 40, 2, kTintDark);
  }
  return img;
}

// The strands come last in both branches so that they show on top of the lighter hair. For gender
// 0, variant 1 is the plain shape and the others add to it.
Image Hair(int gender, int n) {
  Image img(kSize, kSize, {0, 0, 0, 0});
  auto strands = [&](float cy) {
    for (int i = 0; i < 5; ++i) Ellipse(img, 96 + i * 16.f, cy, 4, 10, kTintMid);
  };
  if (gender == 0) {
    Ellipse(img, 128, 68, 54, 26, kTintLight, [](int, int y) { return y < 84; });
    Ellipse(img, 79, 96, 8, 20, kTintLight);
    Ellipse(img, 177, 96, 8, 20, kTintLight);
    if (n == 2) Ellipse(img, 108, 48, 34, 18, kTintLight);
    if (n == 3)
      for (int i = 0; i < 6; ++i) Ellipse(img, 86 + i * 17.f, 46, 8, 16, kTintLight);
    strands(64);
  } else {
    Ellipse(img, 128, 70, 56, 30, kTintLight, [](int, int y) { return y < 90; });
    // The side pieces set the length: variant 1 reaches row 204 and variant 2 row 156. Variant 3
    // has a bun and a tail on one side only.
    if (n == 1) {
      Ellipse(img, 76, 140, 16, 64, kTintLight);
      Ellipse(img, 180, 140, 16, 64, kTintLight);
    } else if (n == 2) {
      Ellipse(img, 78, 116, 15, 40, kTintLight);
      Ellipse(img, 178, 116, 15, 40, kTintLight);
    } else {
      Disc(img, 186, 70, 20, kTintMid);
      Ellipse(img, 198, 112, 12, 36, kTintLight);
    }
    strands(66);
  }
  return img;
}

Image Cloth(int gender, int n) {
  static const uint32_t kColors[2][3] = {{0x3A7BD5, 0x2E8B57, 0xC0392B}, {0x8E5CD9, 0xE08283, 0xF2B134}};
  // gender must be 0 or 1 and n 1 to 3; the table is indexed without a check.
  const Color32 c = Hex(kColors[gender][n - 1]);
  Image img(kSize, kSize, {0, 0, 0, 0});
  Ellipse(img, 128, 276, gender == 0 ? 104.f : 90.f, 76, c);
  if (n == 3) Rect(img, 0, 236, kSize, 12, Shade(c, 0.8f));
  // Cut after the stripe and before the collar. The collar ellipses reach into the hole, so
  // erasing later would remove part of them.
  Erase(img, 128, 198, 20, 12);  // the neckline
  if (n == 2) {
    Ellipse(img, 112, 206, 14, 7, Hex(0xFFFFFF));
    Ellipse(img, 144, 206, 14, 7, Hex(0xFFFFFF));
  }
  return img;
}

Image Gadget(int n) {
  Image img(kSize, kSize, {0, 0, 0, 0});
  if (n == 1) {  // glasses
    for (float x : {107.f, 149.f}) {
      Disc(img, x, 114, 17, kInk);
      // The hole leaves a rim 4 pixels wide. The translucent lens has to follow it, or it would be
      // erased too.
      Erase(img, x, 114, 13, 13);
      Disc(img, x, 114, 13, Hex(0xBFD9F2, 60));
    }
    // The bridge fills columns 124 to 131, exactly between the rims: 107 + 17 = 124 and 149 - 17 =
    // 132.
    Rect(img, 124, 110, 8, 3, kInk);
  } else if (n == 2) {  // a cap
    Ellipse(img, 128, 64, 56, 30, Hex(0xD64545), [](int, int y) { return y < 68; });
    Ellipse(img, 152, 68, 50, 8, Shade(Hex(0xD64545), 0.75f));
  } else {  // headphones
    Ellipse(img, 128, 104, 60, 64, kInk, [](int, int y) { return y < 104; });
    // Hollows the half ellipse into a band. The ear cups are drawn afterwards because they overlap
    // the hole.
    Erase(img, 128, 104, 53, 57);
    Ellipse(img, 74, 116, 13, 20, Hex(0x4C5566));
    Ellipse(img, 182, 116, 13, 20, Hex(0x4C5566));
  }
  return img;
}

// The icon of a layer: the drawn part framed tightly, scaled into a pale disc. A tinted part
// is shown in `tint` (multiplied, as the avatar views draw it).
Image Icon(const Image& layer, Color32 tint) {
  // The bounds start inverted, so x1 stays -1 when no pixel has an alpha above 8; the icon is then
  // just the pale disc.
  int x0 = kSize, y0 = kSize, x1 = -1, y1 = -1;
  for (int y = 0; y < layer.height; ++y)
    for (int x = 0; x < layer.width; ++x)
      if (layer.At(x, y).a > 8) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  Image icon(kIcon, kIcon, {0, 0, 0, 0});
  Disc(icon, kIcon / 2.f, kIcon / 2.f, kIcon / 2.f - 1, Hex(0xEEF1F6));
  if (x1 < 0) return icon;
  // The longer side sets the scale, which keeps the proportions, and 1.15 adds a margin. A part
  // 100 pixels wide and 60 high gives side 115, step 115 / 71.04 = 1.62 and 2 samples each way, so
  // four per icon pixel.
  const float side = float(std::max(x1 - x0, y1 - y0) + 1) * 1.15f;
  const float cx = (x0 + x1 + 1) / 2.f, cy = (y0 + y1 + 1) / 2.f, inner = kIcon * 0.74f;
  const float step = side / inner;
  const int samples = std::max(1, int(std::ceil(step)));
  for (int oy = 0; oy < kIcon; ++oy)
    for (int ox = 0; ox < kIcon; ++ox) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          // Maps the icon's centre to the centre of the part's bounds and takes each sample at the
          // middle of its sub-cell.
          const int x = int(std::floor(cx + ((ox - kIcon / 2.f) + (sx + 0.5f) / samples) * step));
          const int y = int(std::floor(cy + ((oy - kIcon / 2.f) + (sy + 0.5f) / samples) * step));
          if (x < 0 || y < 0 || x >= layer.width || y >= layer.height) continue;
          const Color32 p = layer.At(x, y);
          const float pa = p.a / 255.f;
          // Colours are weighted by alpha and divided by the total later, so transparent samples
          // do not darken the edge.
          r += p.r * tint.r / 255.f * pa, g += p.g * tint.g / 255.f * pa, b += p.b * tint.b / 255.f * pa, a += pa;
        }
      if (a <= 0) continue;
      // Dividing by the full number of samples makes those that fell outside the layer count as
      // transparent.
      Blend(icon, ox, oy, {uint8_t(std::lround(r / a)), uint8_t(std::lround(g / a)), uint8_t(std::lround(b / a)), 255},
            a / float(samples * samples));
    }
  return icon;
}

bool WritePng(const std::filesystem::path& path, const Image& topFirst) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!engine::media::EncodePng(topFirst.FlippedRows(), bytes, &error)) {
    std::fprintf(stderr, "palmares-media: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

}  // namespace

bool WriteAvatarElements(const std::filesystem::path& out) {
  const std::filesystem::path dir = out / "avatars";
  bool ok = true;
  auto write = [&](const std::string& stem, const Image& layer, Color32 iconTint) {
    // The write stands before "&& ok" so that one failure does not skip the remaining files.
    ok = WritePng(dir / (stem + ".png"), layer) && ok;
    ok = WritePng(dir / "icons" / (stem + ".png"), Icon(layer, iconTint)) && ok;
  };
  const Color32 white = Hex(0xFFFFFF);
  // The icons of tinted parts show them in the first colour of the palette.
  const Color32 eyesTint = Hex(0x3A7BD5), hairTint = Hex(0x6B4423), mouthTint = Hex(0xC0392B);
  for (int gender : {0, 1}) {
    const std::string g = std::to_string(gender);
    for (int n = 1; n <= 3; ++n) {
      const std::string k = "_" + g + "_" + std::to_string(n);
      write("cloth" + k, Cloth(gender, n), white);
      write("eyes" + k, Eyes(gender, n), eyesTint);
      write("face" + k, Face(gender, n), white);
      write("hair" + k, Hair(gender, n), hairTint);
      // Mouth does not depend on gender, so the same picture is written under both names.
      write("mouth" + k, Mouth(n), mouthTint);
    }
    const std::vector<uint32_t> skins = SkinColors(gender);
    // The palette's length decides how many bodies, base hairs and heads are written, and the
    // position of a colour becomes the number in the file name.
    for (int n = 1; n <= int(skins.size()); ++n) {
      const std::string k = "_" + g + "_" + std::to_string(n);
      const Color32 skin = Hex(skins[size_t(n - 1)]);
      write("body" + k, Body(gender, skin), white);
      write("basehair" + k, BaseHair(gender, skin), white);
      write("head" + k, Head(gender, skin), white);
    }
  }
  for (int n = 1; n <= 3; ++n) write("gadget_mixed_" + std::to_string(n), Gadget(n), white);
  return ok;
}

}  // namespace tools
