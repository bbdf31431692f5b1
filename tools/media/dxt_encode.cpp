#include "tools/media/dxt_encode.h"

#include <squish.h>

namespace tools {
namespace {

std::vector<uint8_t> Encode(const engine::media::Image& img, int flags) {
  std::vector<uint8_t> out(size_t(squish::GetStorageRequirements(img.width, img.height, flags)));
  squish::CompressImage(img.rgba.data(), img.width, img.height, out.data(), flags);
  return out;
}

}  // namespace

// The image's rows are handed over as they are: the caller's picture is top row first, which is
// the block order of a DDS file.
std::vector<uint8_t> EncodeDxt5TopDown(const engine::media::Image& img) {
  return Encode(img, squish::kDxt5 | squish::kColourClusterFit | squish::kWeightColourByAlpha);
}

std::vector<uint8_t> EncodeDxt1TopDown(const engine::media::Image& img) {
  return Encode(img, squish::kDxt1 | squish::kColourClusterFit);
}

}  // namespace tools
