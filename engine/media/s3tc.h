#pragma once
// S3TC (DXT1 / DXT5) block decoding on the CPU, for contexts without
// GL_EXT_texture_compression_s3tc and for tests. Orientation-neutral: output
// row k is the k-th stored row (block row k/4, row k%4 inside the block).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::media {

enum class S3tcFormat { DXT1, DXT5 };

size_t S3tcBlockBytes(S3tcFormat format);
// Decodes one block into 16 RGBA8 pixels (64 bytes), row by row as stored.
void DecodeDxt1Block(const uint8_t* block, uint8_t* rgba16);
void DecodeDxt5Block(const uint8_t* block, uint8_t* rgba16);
// Decodes a whole level; returns width*height*4 bytes, or empty if the data is too short.
std::vector<uint8_t> DecompressS3tc(S3tcFormat format, int width, int height, const uint8_t* blocks, size_t size);
// Reverses the row order of S3TC data in place: block rows, and the rows inside each block
// (colour indices, and DXT5 alpha indices). Exact only when height is a multiple of 4;
// returns false (data untouched) otherwise.
bool FlipS3tcRows(S3tcFormat format, int width, int height, std::vector<uint8_t>& blocks);

}  // namespace engine::media
