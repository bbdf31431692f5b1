/*
 * Expands S3TC blocks to RGBA8 on the CPU and can turn stored block data upside down without
 * decoding it. The single-block decoders share one colour routine, and the level decoder runs them
 * block by block, cutting off the padding texels at the right and last-row edges. The flip only
 * moves index bits and block rows, so no colour or alpha value is recomputed. There is no shared
 * state; results depend on the arguments alone.
 */
#include "engine/media/s3tc.h"

#include <algorithm>
#include <cstring>

namespace engine::media {
namespace {

// Scales by 255/31 or 255/63 with truncation, so the ends map exactly (0 to 0, 31 to 255) and a
// middle value rounds down: red 16 gives 4080/31 = 131.
void Rgb565(uint16_t c, int& r, int& g, int& b) {
  r = ((c >> 11) & 31) * 255 / 31;
  g = ((c >> 5) & 63) * 255 / 63;
  b = (c & 31) * 255 / 31;
}

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Colour part shared by DXT1 and DXT5. In DXT5 the four-colour mode is always used.
void DecodeColour(const uint8_t* block, uint8_t* out, bool allowPunchThrough) {
  // Builds a four-entry palette from the two stored endpoints, then looks up each texel's 2-bit
  // index. It writes the alpha byte too, which the DXT5 path relies on being replaced afterwards.
  uint16_t c0 = Le16(block), c1 = Le16(block + 2);
  int r[4], g[4], b[4], a[4] = {255, 255, 255, 255};
  Rgb565(c0, r[0], g[0], b[0]);
  Rgb565(c1, r[1], g[1], b[1]);
  // The order of the raw 565 values selects the mode. Red 0xF800 over blue 0x001F is four-colour,
  // and entry 2 becomes (170, 0, 85). Equal values fall into the other branch when punch-through
  // is allowed.
  if (c0 > c1 || !allowPunchThrough) {
    r[2] = (2 * r[0] + r[1]) / 3; g[2] = (2 * g[0] + g[1]) / 3; b[2] = (2 * b[0] + b[1]) / 3;
    r[3] = (r[0] + 2 * r[1]) / 3; g[3] = (g[0] + 2 * g[1]) / 3; b[3] = (b[0] + 2 * b[1]) / 3;
  } else {
    r[2] = (r[0] + r[1]) / 2; g[2] = (g[0] + g[1]) / 2; b[2] = (b[0] + b[1]) / 2;
    r[3] = g[3] = b[3] = 0;
    a[3] = 0;
  }
  for (int row = 0; row < 4; ++row) {
    // One byte per row, leftmost texel in the lowest two bits: 0xE4 reads as indices 0, 1, 2, 3.
    uint8_t bits = block[4 + row];
    for (int col = 0; col < 4; ++col) {
      int idx = (bits >> (2 * col)) & 3;
      uint8_t* p = out + (row * 4 + col) * 4;
      p[0] = uint8_t(r[idx]); p[1] = uint8_t(g[idx]); p[2] = uint8_t(b[idx]); p[3] = uint8_t(a[idx]);
    }
  }
}

// Joins bytes 2 to 7 into a 48-bit little-endian number, so texel i has its 3-bit index at bit 3 *
// i, whatever the host's byte order.
uint64_t AlphaBits(const uint8_t* block) {
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
  return bits;
}

}  // namespace

size_t S3tcBlockBytes(S3tcFormat format) { return format == S3tcFormat::DXT1 ? 8 : 16; }

void DecodeDxt1Block(const uint8_t* block, uint8_t* rgba16) { DecodeColour(block, rgba16, true); }

void DecodeDxt5Block(const uint8_t* block, uint8_t* rgba16) {
  // Colour goes first because it sets each alpha to 255; run after the alpha loop it would wipe
  // the result.
  DecodeColour(block + 8, rgba16, false);
  int a0 = block[0], a1 = block[1];
  int alpha[8] = {a0, a1};
  // With a0 = 200 and a1 = 60, six values lie between them, from 180 down to 80. Otherwise only
  // four do, and the last two entries are fixed at 0 and 255.
  if (a0 > a1) {
    for (int i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    for (int i = 1; i < 5; ++i) alpha[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    alpha[6] = 0;
    alpha[7] = 255;
  }
  uint64_t bits = AlphaBits(block);
  for (int i = 0; i < 16; ++i) rgba16[i * 4 + 3] = uint8_t(alpha[(bits >> (3 * i)) & 7]);
}

std::vector<uint8_t> DecompressS3tc(S3tcFormat format, int width, int height, const uint8_t* blocks, size_t size) {
  if (width <= 0 || height <= 0) return {};
  // Partial blocks count as whole ones: a width of 5 needs 2 blocks per row.
  int bw = (width + 3) / 4, bh = (height + 3) / 4;
  size_t bb = S3tcBlockBytes(format);
  if (size < size_t(bw) * size_t(bh) * bb) return {};
  std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
  uint8_t px[64];
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      const uint8_t* blk = blocks + (size_t(by) * bw + bx) * bb;
      if (format == S3tcFormat::DXT1) DecodeDxt1Block(blk, px); else DecodeDxt5Block(blk, px);
      for (int r = 0; r < 4; ++r) {
        int y = by * 4 + r;
        if (y >= height) break;
        // For width 5 the second block contributes one column; copying four would spill into the
        // next row.
        int cols = std::min(4, width - bx * 4);
        std::memcpy(&out[(size_t(y) * width + bx * 4) * 4], px + r * 16, size_t(cols) * 4);
      }
    }
  }
  return out;
}

bool FlipS3tcRows(S3tcFormat format, int width, int height, std::vector<uint8_t>& blocks) {
  if (width <= 0 || height <= 0 || height % 4 != 0) return false;
  int bw = (width + 3) / 4, bh = height / 4;
  size_t bb = S3tcBlockBytes(format);
  if (blocks.size() < size_t(bw) * bh * bb) return false;
  // Reverses the rows inside one block. The endpoints stay put, since they do not depend on row
  // order.
  auto flipBlock = [&](uint8_t* blk) {
    uint8_t* colour = format == S3tcFormat::DXT1 ? blk : blk + 8;
    std::swap(colour[4], colour[7]);
    std::swap(colour[5], colour[6]);
    if (format == S3tcFormat::DXT5) {
      uint64_t bits = AlphaBits(blk), flipped = 0;
      // A row of alpha indices is 4 * 3 = 12 bits, so row 0 moves from bit 0 to bit 36.
      for (int row = 0; row < 4; ++row) flipped |= ((bits >> (12 * row)) & 0xFFF) << (12 * (3 - row));
      for (int i = 0; i < 6; ++i) blk[2 + i] = uint8_t(flipped >> (8 * i));
    }
  };
  size_t rowBytes = size_t(bw) * bb;
  // With an odd number of block rows the middle one stays in place; the per-block pass below still
  // flips its contents.
  for (int by = 0; by < bh / 2; ++by) {
    std::swap_ranges(blocks.begin() + by * rowBytes, blocks.begin() + (by + 1) * rowBytes,
                     blocks.begin() + (bh - 1 - by) * rowBytes);
  }
  for (size_t i = 0; i < size_t(bw) * bh; ++i) flipBlock(blocks.data() + i * bb);
  return true;
}

}  // namespace engine::media
