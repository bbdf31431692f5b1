#pragma once
// Masks. Both clip drawing and raycasts of the subtree below their object.
// - Mask: stencil mask shaped by the Graphic on the same object (an Image's sprite alpha
//   shapes it when drawn; raycasts use the rectangle). showMaskGraphic false: the shape
//   only masks, it is not visible. Without a Graphic on its object it masks nothing out.
// - RectMask: clips to its rectangle with a scissor (cheap, axis-aligned bounds).
// Disabling the component switches the clipping off.
#include "engine/scene/component.h"

namespace engine::ui {

class Mask : public Component {
  ENGINE_COMPONENT(Mask)
 public:
  bool showMaskGraphic = true;
};

class RectMask : public Component {
  ENGINE_COMPONENT(RectMask)
};

}  // namespace engine::ui
