#pragma once
// A small DXT1/DXT5 block encoder for the demo sheets: per 4x4 block, the colour end points are
// the corners of the block's colour box and the alpha end points its extremes; every texel
// takes the nearest of the interpolated values. Deterministic.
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
