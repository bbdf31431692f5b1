// The DDS reader: a header that lies about its size, format or mip count is refused.
#include <string>

#include "engine/media/dds.h"
#include "engine/media/s3tc.h"
#include "fuzz/fuzz_target.h"

PALMARES_FUZZ_TARGET(dds) {
  std::string error;
  auto level = engine::media::ParseDds(data, size, &error);
  return 0;
}
