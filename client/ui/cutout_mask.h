#pragma once
// CutoutMask: an image that draws only where the enclosing mask is NOT (stencil
// comparison "not equal"): a hole cut out of an overlay, e.g. the ring around a masked
// avatar.
#include "engine/ui/image.h"

namespace Root::Modules::UI {

class CutoutMask : public engine::ui::Image {
  ENGINE_COMPONENT(CutoutMask)
 public:
  CutoutMask() { cutout = true; }
};

}  // namespace Root::Modules::UI
