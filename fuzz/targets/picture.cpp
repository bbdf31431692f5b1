// Pictures from the server through the texture path (PNG, JPEG, DDS by their magic).
#include <string>

#include "engine/media/image_decode.h"
#include "fuzz/fuzz_target.h"

PALMARES_FUZZ_TARGET(picture) {
  auto texture = engine::media::DecodeTexture("fuzz", data, size);
  std::string error;
  auto image = engine::media::DecodeImage(data, size, &error);
  return 0;
}
