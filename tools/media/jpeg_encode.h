#pragma once
// JPEG writing for the demo backgrounds through libjpeg(-turbo), with fixed settings: quality 88,
// 4:2:0, the exact integer DCT, standard Huffman tables, a plain JFIF header (no time, no comment),
// so the bytes depend on the pixels only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/image.h"

namespace tools {

// `topFirst` is an opaque picture, top row first; its alpha is dropped. False + reason on failure.
bool EncodeJpeg(const engine::media::Image& topFirst, std::vector<uint8_t>& out, std::string* error = nullptr);

}  // namespace tools
