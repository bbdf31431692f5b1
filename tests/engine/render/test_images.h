#pragma once
// Helpers that build small images and S3TC blocks for the media and render tests.
#include <cstdint>
#include <vector>

#include "engine/media/image.h"

namespace rendertest {

// RGB565 from 8-bit components.
inline uint16_t Rgb565(int r, int g, int b) { return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

// One DXT1 block: two endpoint colours and the 2-bit index of each row (4 per row, column 0 first).
inline std::vector<uint8_t> Dxt1Block(uint16_t c0, uint16_t c1, const int idx[4][4]) {
  std::vector<uint8_t> b = {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), 0, 0, 0, 0};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) b[size_t(4 + r)] |= uint8_t((idx[r][c] & 3) << (2 * c));
  return b;
}

// One DXT5 block: alpha endpoints + 3-bit indices (16, row by row), then a DXT1-style colour block.
inline std::vector<uint8_t> Dxt5Block(uint8_t a0, uint8_t a1, const int alphaIdx[16], uint16_t c0, uint16_t c1,
                                      const int idx[4][4]) {
  std::vector<uint8_t> b = {a0, a1, 0, 0, 0, 0, 0, 0};
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) bits |= uint64_t(alphaIdx[i] & 7) << (3 * i);
  for (int i = 0; i < 6; ++i) b[size_t(2 + i)] = uint8_t(bits >> (8 * i));
  auto colour = Dxt1Block(c0, c1, idx);
  b.insert(b.end(), colour.begin(), colour.end());
  return b;
}

inline engine::media::Image Solid(int w, int h, engine::media::Color32 c) { return engine::media::Image(w, h, c); }

}  // namespace rendertest
