#pragma once
// DDS files holding DXT1 or DXT5 (FourCC "DXT1" / "DXT5", or a DX10 header with
// BC1 / BC3). Only the first level is used (no mip chain).
//
// The header's 32-bit height (byte 12) and width (byte 16) are read whole; a size that
// TextureSizeAllowed refuses, or data shorter than the first level, fails before anything
// is allocated, with a reason.
//
// DDS stores rows top-down. On load the data is turned bottom-up, like every
// texture of the engine: when the height is a multiple of 4 the blocks are
// flipped in place (block rows reversed, and the rows inside each block), so
// the data stays compressed; otherwise a flip cannot be done on blocks, and
// the level is decoded to RGBA8 on the CPU and its rows flipped.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/texture.h"

namespace engine::media {

struct DdsLevel {
  TextureFormat format = TextureFormat::DXT1;  // RGBA8 when decoded because of the height
  int width = 0;
  int height = 0;
  std::vector<uint8_t> data;  // bottom-up
};

std::optional<DdsLevel> ParseDds(const uint8_t* data, size_t size, std::string* error = nullptr);

// Writes a DDS file (legacy header, FourCC DXT1/DXT5, no mips) from blocks stored
// top-down, as a DDS file holds them. For tools and tests.
std::vector<uint8_t> EncodeDds(TextureFormat format, int width, int height, const std::vector<uint8_t>& topDownBlocks);

}  // namespace engine::media
