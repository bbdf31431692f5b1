// palmares-media OUT_DIR: draws the demo pictures the reference server serves under /media/.
// Everything is computed from fixed numbers (no clock, no randomness), so two runs write
// the same bytes.
//   avatars/thumbnail_1..12.png   player thumbnails (the seed's avatar_thumbnail)
//   icons/center.png, unit.png, team.png, gauge_1..12.png
//   themes/<demo|forest|sun|amethyst>/: sheet.png and sheet.dds (DXT5, 2048 x 2048) with the
//     fifteen skin frames, atlas.json, background.png and background.dds (DXT1, 1080 x 1920),
//     background.jpg for the themes that show a JPEG, icon.png
//   avatars/<element>.png, avatars/icons/<element>.png: the avatar catalogue (avatar_elements.h)
//   games/prizes/*.png and token_gold.dds: the prize pictures (prize_icons.h)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/media/dds.h"
#include "engine/media/image.h"
#include "tools/media/avatar_elements.h"
#include "tools/media/dxt_encode.h"
#include "tools/media/jpeg_encode.h"
#include "tools/media/prize_icons.h"

using engine::media::Color32;
using engine::media::Image;

namespace {

// Pictures are drawn top row first and flipped when written as PNG (the engine's images
// keep the bottom row first).
void Blend(Image& img, int x, int y, Color32 c, float coverage) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height || coverage <= 0) return;
  Color32 d = img.At(x, y);
  float a = std::min(1.0f, coverage) * c.a / 255.0f;
  float outA = a + d.a / 255.0f * (1 - a);
  auto mix = [&](uint8_t s, uint8_t t) {
    return outA <= 0 ? uint8_t(0) : uint8_t(std::lround((s * a + t * (d.a / 255.0f) * (1 - a)) / outA));
  };
  img.Set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), uint8_t(std::lround(outA * 255))});
}

// An ellipse centred at (cx, cy) with radii rx, ry, edges smoothed over one pixel.
void Ellipse(Image& img, float cx, float cy, float rx, float ry, Color32 c) {
  for (int y = int(cy - ry - 1); y <= int(cy + ry + 1); ++y)
    for (int x = int(cx - rx - 1); x <= int(cx + rx + 1); ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      float d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
      Blend(img, x, y, c, 0.5f - d);
    }
}
void Disc(Image& img, float cx, float cy, float r, Color32 c) { Ellipse(img, cx, cy, r, r, c); }

// A rounded rectangle from (x, y), top-left, with a vertical gradient from top to bottom.
void RoundRect(Image& img, int x0, int y0, int w, int h, float radius, Color32 top, Color32 bottom) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float qx = std::max({x0 + radius - px, px - (x0 + w - radius), 0.0f});
      float qy = std::max({y0 + radius - py, py - (y0 + h - radius), 0.0f});
      float d = std::sqrt(qx * qx + qy * qy) - radius;
      float t = h > 1 ? float(y - y0) / float(h - 1) : 0;
      Color32 c{uint8_t(top.r + (bottom.r - top.r) * t), uint8_t(top.g + (bottom.g - top.g) * t),
                uint8_t(top.b + (bottom.b - top.b) * t), uint8_t(top.a + (bottom.a - top.a) * t)};
      Blend(img, x, y, c, 0.5f - d);
    }
}

// Keeps what lies inside the disc (cx, cy, r), smoothed at the edge.
void ClipToDisc(Image& img, float cx, float cy, float r) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float keep = std::clamp(0.5f - (std::sqrt(dx * dx + dy * dy) - r), 0.0f, 1.0f);
      Color32 c = img.At(x, y);
      c.a = uint8_t(std::lround(c.a * keep));
      img.Set(x, y, c);
    }
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(f);
}

// zlibLevel: the theme sheets use 1 (inflated twice as fast by the client, at twice the size).
bool WritePng(const std::filesystem::path& path, const Image& topFirst, int zlibLevel = -1) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!engine::media::EncodePng(topFirst.FlippedRows(), bytes, &error, zlibLevel)) {
    std::fprintf(stderr, "palmares-media: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

const Color32 kBackgrounds[] = {{0x3A, 0x7B, 0xD5, 255}, {0x2E, 0xA0, 0x6B, 255}, {0xE0, 0x8A, 0x2C, 255},
                                {0x8E, 0x5B, 0xC9, 255}, {0xD2, 0x4D, 0x57, 255}, {0x1F, 0x9E, 0xB0, 255}};
const Color32 kSkins[] = {{0xF2, 0xC9, 0xA0, 255}, {0xE0, 0xAC, 0x7E, 255}, {0xC6, 0x8E, 0x5E, 255},
                          {0x9A, 0x64, 0x3C, 255}, {0x6B, 0x42, 0x26, 255}};
const Color32 kHair[] = {{0x2C, 0x1B, 0x10, 255}, {0x6A, 0x3E, 0x1F, 255}, {0xC8, 0x9B, 0x4A, 255},
                         {0x1A, 0x1A, 0x1A, 255}, {0x9C, 0x3B, 0x1E, 255}};
const Color32 kCloth[] = {{0xFF, 0xFF, 0xFF, 255}, {0x23, 0x2F, 0x45, 255}, {0xF4, 0xD3, 0x5E, 255},
                          {0x4C, 0x55, 0x66, 255}};
const Color32 kWhite{255, 255, 255, 255};
const Color32 kInk{0x1E, 0x22, 0x2B, 255};

Image Thumbnail(int n) {
  const int s = 256;
  Image img(s, s, {0, 0, 0, 0});
  Disc(img, 128, 128, 124, kBackgrounds[n % 6]);
  Ellipse(img, 128, 262, 96, 80, kCloth[n % 4]);                 // shoulders
  Disc(img, 128, 112, 62, kHair[n % 5]);                         // hair behind the head
  if (n % 2) Ellipse(img, 128, 150, 66, 56, kHair[n % 5]);       // long hair
  Ellipse(img, 128, 122, 52, 58, kSkins[n % 5]);                 // face
  Ellipse(img, 128, 80, 54, 22, kHair[n % 5]);                   // fringe
  Disc(img, 108, 124, 6, kInk);
  Disc(img, 148, 124, 6, kInk);
  Ellipse(img, 128, 152, 14, 6, {0xB0, 0x4A, 0x4A, 255});
  ClipToDisc(img, 128, 128, 124);
  return img;
}

Image EntityIcon(const std::string& kind) {
  Image img(256, 256, {0, 0, 0, 0});
  Disc(img, 128, 128, 124, kind == "center" ? kBackgrounds[0] : kind == "unit" ? kBackgrounds[3] : kBackgrounds[1]);
  if (kind == "center") {
    RoundRect(img, 78, 70, 100, 120, 6, kWhite, kWhite);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) RoundRect(img, 92 + c * 26, 84 + r * 30, 16, 18, 3, kBackgrounds[0], kBackgrounds[0]);
    RoundRect(img, 116, 170, 24, 20, 3, kBackgrounds[0], kBackgrounds[0]);
  } else if (kind == "unit") {
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) RoundRect(img, 72 + c * 60, 72 + r * 60, 52, 52, 10, kWhite, kWhite);
  } else {
    for (int i = 0; i < 3; ++i) {
      float cx = 78 + i * 50.0f;
      float cy = i == 1 ? 100 : 112;
      Disc(img, cx, cy, 20, kWhite);
      Ellipse(img, cx, cy + 56, 30, 26, kWhite);
    }
  }
  ClipToDisc(img, 128, 128, 124);
  return img;
}

Image GaugeIcon(int n) {
  Image img(128, 128, {0, 0, 0, 0});
  Disc(img, 64, 64, 62, kBackgrounds[(n + 2) % 6]);
  for (int b = 0; b < 4; ++b) {
    int h = 14 + ((n * 7 + b * 11) % 5) * 10;
    RoundRect(img, 28 + b * 19, 96 - h, 13, h, 3, kWhite, kWhite);
  }
  return img;
}

struct Frame {
  const char* name;
  int x, y, w, h;
  bool round;
  Color32 top, bottom;
};

// A theme's colours: its tint, a darker shade, two pale ones and an accent pair; whether its
// background is also written as JPEG (the one the seeded theme names).
struct Palette {
  const char* folder;
  Color32 a, b, light, mid, gold, goldDark;
  bool jpegBackground;
};

const Palette kThemes[] = {
    {"demo", {0x3A, 0x7B, 0xD5, 255}, {0x23, 0x4E, 0x94, 255}, {0xEE, 0xF3, 0xFA, 255}, {0xC9, 0xD8, 0xEE, 255},
     {0xF4, 0xC4, 0x30, 255}, {0xC8, 0x8F, 0x12, 255}, false},
    {"forest", {0x2E, 0xA0, 0x6B, 255}, {0x1B, 0x63, 0x41, 255}, {0xEE, 0xF7, 0xF1, 255}, {0xC6, 0xE6, 0xD3, 255},
     {0xE9, 0x7A, 0x3A, 255}, {0xB8, 0x52, 0x1B, 255}, false},
    {"sun", {0xE0, 0x8A, 0x2C, 255}, {0xA6, 0x5A, 0x12, 255}, {0xFC, 0xF4, 0xEA, 255}, {0xF6, 0xDB, 0xBA, 255},
     {0x3A, 0x7B, 0xD5, 255}, {0x23, 0x4E, 0x94, 255}, true},
    {"amethyst", {0x8E, 0x5B, 0xC9, 255}, {0x5C, 0x36, 0x8C, 255}, {0xF4, 0xEF, 0xFA, 255}, {0xDD, 0xCD, 0xF0, 255},
     {0x2E, 0xC4, 0xB6, 255}, {0x1A, 0x8C, 0x82, 255}, false},
};

// The full-screen background, 1080 x 1920: a pale gradient with a few soft discs of the tint.
Image Background(const Palette& p) {
  Image img(1080, 1920, kWhite);
  RoundRect(img, 0, 0, 1080, 1920, 0, p.light, p.mid);
  Disc(img, 180, 260, 240, {p.a.r, p.a.g, p.a.b, 40});
  Disc(img, 940, 900, 320, {p.b.r, p.b.g, p.b.b, 30});
  Disc(img, 300, 1650, 360, {p.gold.r, p.gold.g, p.gold.b, 28});
  return img;
}

// The selector's icon, 128 x 128: the tint with a sample of the sheet's accent.
Image ThemeIcon(const Palette& p) {
  Image img(128, 128, {0, 0, 0, 0});
  Disc(img, 64, 64, 62, p.b);
  Disc(img, 64, 64, 54, p.a);
  RoundRect(img, 30, 44, 68, 18, 6, p.light, p.mid);
  RoundRect(img, 30, 70, 44, 14, 5, p.gold, p.goldDark);
  return img;
}

bool WriteJpeg(const std::filesystem::path& path, const Image& topFirst) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tools::EncodeJpeg(topFirst, bytes, &error)) {
    std::fprintf(stderr, "palmares-media: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// The theme sheet: 2048 x 2048, frames laid out on a 512-pixel plan scaled by 4 (so on 4-pixel
// boundaries, and DXT blocks never straddle two frames). The filter buttons are nine-sliced with
// borders of 20 x 13 pixels: their corners stay inside those borders.
constexpr int kSheetSize = 2048;
constexpr int kSheetScale = kSheetSize / 512;

bool WriteTheme(const std::filesystem::path& dir, const Palette& p) {
  const Color32 a = p.a, b = p.b, light = p.light, mid = p.mid, gold = p.gold, goldDark = p.goldDark;
  const Frame frames[] = {
      {"Background", 0, 0, 128, 228, false, light, mid},
      {"Title_Background", 132, 0, 248, 60, false, a, b},
      {"Date_Background", 132, 64, 248, 60, false, mid, light},
      {"Footer_Background", 132, 128, 248, 48, false, b, a},
      {"Header_Background", 132, 180, 248, 48, false, a, b},
      {"Gauge_Circle", 384, 0, 124, 124, true, gold, goldDark},
      {"Player_Circle", 384, 128, 124, 124, true, a, b},
      {"Button_Generic_01", 0, 256, 160, 64, false, a, b},
      {"Button_Generic_02", 164, 256, 160, 64, false, gold, goldDark},
      {"Button_Generic_03", 328, 256, 160, 64, false, mid, light},
      {"Button_Filter_01_Idle", 0, 324, 160, 60, false, light, mid},
      {"Button_Filter_01_Selected", 164, 324, 160, 60, false, a, b},
      {"Button_Filter_02_Idle", 328, 324, 160, 60, false, light, mid},
      {"Button_Filter_02_Selected", 0, 388, 160, 60, false, gold, goldDark},
      {"Button_Swipe", 164, 388, 120, 120, true, b, a},
  };
  Image sheet(kSheetSize, kSheetSize, {0, 0, 0, 0});
  std::string json = "{\"frames\":[";
  bool first = true;
  for (const Frame& plan : frames) {
    const int s = kSheetScale, x = plan.x * s, y = plan.y * s, w = plan.w * s, h = plan.h * s;
    const bool sliced = std::string(plan.name).rfind("Button_Filter_01_", 0) == 0;
    if (plan.round) Disc(sheet, x + w / 2.0f, y + h / 2.0f, w / 2.0f - s, plan.top);
    else RoundRect(sheet, x, y, w, h, sliced ? 12.0f : std::min(w, h) / 4.0f, plan.top, plan.bottom);
    char entry[512];
    std::snprintf(entry, sizeof entry,
                  "%s{\"filename\":\"%s.png\",\"frame\":{\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d},\"rotated\":false,"
                  "\"trimmed\":false,\"spriteSourceSize\":{\"x\":0,\"y\":0,\"w\":%d,\"h\":%d},"
                  "\"sourceSize\":{\"w\":%d,\"h\":%d},\"pivot\":{\"x\":0.5,\"y\":0.5}}",
                  first ? "" : ",", plan.name, x, y, w, h, w, h, w, h);
    json += entry;
    first = false;
  }
  json += "],\"meta\":{\"app\":\"palmares-tools\",\"version\":1.0,\"image\":\"sheet.png\",\"format\":\"RGBA8888\","
          "\"size\":{\"w\":" + std::to_string(kSheetSize) + ",\"h\":" + std::to_string(kSheetSize) +
          "},\"scale\":1.0,\"smartupdate\":\"\"}}\n";
  auto dds = engine::media::EncodeDds(engine::media::TextureFormat::DXT5, kSheetSize, kSheetSize,
                                      tools::EncodeDxt5TopDown(sheet));
  const Image background = Background(p);
  auto backgroundDds = engine::media::EncodeDds(engine::media::TextureFormat::DXT1, background.width,
                                                background.height, tools::EncodeDxt1TopDown(background));
  return WritePng(dir / "sheet.png", sheet, 1) && WriteFile(dir / "sheet.dds", std::string(dds.begin(), dds.end())) &&
         WriteFile(dir / "atlas.json", json) && WritePng(dir / "background.png", background) &&
         WriteFile(dir / "background.dds", std::string(backgroundDds.begin(), backgroundDds.end())) &&
         (!p.jpegBackground || WriteJpeg(dir / "background.jpg", background)) && WritePng(dir / "icon.png", ThemeIcon(p));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: palmares-media OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  bool ok = true;
  for (int n = 1; n <= 12; ++n) ok = WritePng(out / "avatars" / ("thumbnail_" + std::to_string(n) + ".png"), Thumbnail(n)) && ok;
  for (const char* kind : {"center", "unit", "team"}) ok = WritePng(out / "icons" / (std::string(kind) + ".png"), EntityIcon(kind)) && ok;
  for (int n = 1; n <= 12; ++n) ok = WritePng(out / "icons" / ("gauge_" + std::to_string(n) + ".png"), GaugeIcon(n)) && ok;
  for (const Palette& theme : kThemes) ok = WriteTheme(out / "themes" / theme.folder, theme) && ok;
  ok = tools::WriteAvatarElements(out) && ok;
  ok = tools::WritePrizeIcons(out) && ok;
  return ok ? 0 : 1;
}
