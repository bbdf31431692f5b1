/*
 * Converts float colours to bytes by clamping to 0..1 and rounding: 0.5 becomes 128.
 */
#include "engine/media/geometry.h"

#include <algorithm>
#include <cmath>

namespace engine::media {

Color32 Color32::From(const Color& c) {
  auto q = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

}  // namespace engine::media
