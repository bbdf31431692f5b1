#include "tools/media/dxt_encode.h"

#include <algorithm>
#include <array>

namespace tools {
namespace {

uint16_t To565(int r, int g, int b) {
  return uint16_t((r * 31 + 127) / 255 << 11 | (g * 63 + 127) / 255 << 5 | (b * 31 + 127) / 255);
}
std::array<int, 3> From565(uint16_t c) {
  int r = c >> 11 & 31, g = c >> 5 & 63, b = c & 31;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

// Colour: four-value ramp between the corners of the block's colour box (c0 > c1, the
// four-colour mode in DXT1 as well).
void PushColourBlock(const engine::media::Color32 (&px)[16], const int (&lo)[4], const int (&hi)[4],
                     std::vector<uint8_t>& out) {
  uint16_t c0 = To565(hi[0], hi[1], hi[2]), c1 = To565(lo[0], lo[1], lo[2]);
  if (c0 < c1) std::swap(c0, c1);
  auto e0 = From565(c0), e1 = From565(c1);
  std::array<std::array<int, 3>, 4> ramp{e0, e1, {}, {}};
  for (int k = 0; k < 3; ++k) {
    ramp[2][k] = (2 * e0[k] + e1[k]) / 3;
    ramp[3][k] = (e0[k] + 2 * e1[k]) / 3;
  }
  uint32_t indices = 0;
  if (c0 != c1) {
    for (int i = 0; i < 16; ++i) {
      int best = 0, bestDistance = 1 << 30;
      for (int k = 0; k < 4; ++k) {
        int dr = ramp[k][0] - px[i].r, dg = ramp[k][1] - px[i].g, db = ramp[k][2] - px[i].b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) best = k, bestDistance = d;
      }
      indices |= uint32_t(best) << (2 * i);
    }
  }
  out.push_back(uint8_t(c0));
  out.push_back(uint8_t(c0 >> 8));
  out.push_back(uint8_t(c1));
  out.push_back(uint8_t(c1 >> 8));
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(indices >> (8 * k)));
}

// The 4 x 4 block at (bx, by) and the per-channel minimum and maximum of r, g, b, a.
void GatherBlock(const engine::media::Image& img, int bx, int by, engine::media::Color32 px[16], int lo[4], int hi[4]) {
  for (int k = 0; k < 4; ++k) lo[k] = 255, hi[k] = 0;
  for (int i = 0; i < 16; ++i) {
    px[i] = img.At(bx * 4 + i % 4, by * 4 + i / 4);
    const int ch[4] = {px[i].r, px[i].g, px[i].b, px[i].a};
    for (int k = 0; k < 4; ++k) lo[k] = std::min(lo[k], ch[k]), hi[k] = std::max(hi[k], ch[k]);
  }
}

}  // namespace

std::vector<uint8_t> EncodeDxt5TopDown(const engine::media::Image& img) {
  std::vector<uint8_t> out;
  out.reserve(size_t(img.width / 4) * (img.height / 4) * 16);
  for (int by = 0; by < img.height / 4; ++by) {
    for (int bx = 0; bx < img.width / 4; ++bx) {
      engine::media::Color32 px[16];
      int lo[4], hi[4];
      GatherBlock(img, bx, by, px, lo, hi);
      // Alpha: a0 > a1 selects the eight-value ramp.
      uint8_t a0 = uint8_t(hi[3]), a1 = uint8_t(lo[3]);
      uint64_t alphaBits = 0;
      if (a0 != a1) {
        int ramp[8] = {a0, a1};
        for (int k = 1; k < 7; ++k) ramp[k + 1] = ((7 - k) * a0 + k * a1) / 7;
        for (int i = 0; i < 16; ++i) {
          int best = 0;
          for (int k = 1; k < 8; ++k)
            if (std::abs(ramp[k] - px[i].a) < std::abs(ramp[best] - px[i].a)) best = k;
          alphaBits |= uint64_t(best) << (3 * i);
        }
      }
      out.push_back(a0);
      out.push_back(a1);
      for (int k = 0; k < 6; ++k) out.push_back(uint8_t(alphaBits >> (8 * k)));
      PushColourBlock(px, lo, hi, out);
    }
  }
  return out;
}

std::vector<uint8_t> EncodeDxt1TopDown(const engine::media::Image& img) {
  std::vector<uint8_t> out;
  out.reserve(size_t(img.width / 4) * (img.height / 4) * 8);
  for (int by = 0; by < img.height / 4; ++by) {
    for (int bx = 0; bx < img.width / 4; ++bx) {
      engine::media::Color32 px[16];
      int lo[4], hi[4];
      GatherBlock(img, bx, by, px, lo, hi);
      PushColourBlock(px, lo, hi, out);
    }
  }
  return out;
}

}  // namespace tools
