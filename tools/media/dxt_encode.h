#pragma once
// DXT1/DXT5 block encoding of the demo sheets through libsquish (cluster fit, alpha-weighted for
// DXT5). libsquish works block by block with no state, so the bytes depend on the pixels only and
// two runs write the same file.
#include <cstdint>
#include <vector>

#include "engine/media/image.h"

namespace tools {

// Blocks of a picture given top row first, in the order a DDS file stores them.
// Width and height must be multiples of 4.
std::vector<uint8_t> EncodeDxt5TopDown(const engine::media::Image& topFirst);
// The same for an opaque picture, as DXT1 (colour blocks only, alpha dropped).
std::vector<uint8_t> EncodeDxt1TopDown(const engine::media::Image& topFirst);

}  // namespace tools
