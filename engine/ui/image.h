#pragma once
// Image: a Graphic that draws a sprite.
// - No sprite (no texture): the rectangle in plain colour. A sprite whose texture is
//   destroyed draws nothing (media/sprite.h).
// - Simple: the sprite stretched over the rectangle (preserveAspect: the largest
//   rectangle of the sprite's aspect, centred). Sliced: nine-slice with the sprite's
//   borders (border pixels * 100 / sprite pixels-per-unit / pixelsPerUnitMultiplier
//   canvas units); fillCenter false leaves the centre out. Tiled draws as Sliced (as
//   Simple without borders). Filled draws fillAmount (0..1) of the sprite from the
//   fillOrigin edge, horizontally or vertically; other fill methods fill horizontally.
// - cutout (graphic.h): the stencil switch a cut-out needs.
#include "engine/media/sprite.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Image : public Graphic {
  ENGINE_COMPONENT(Image)
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  media::Sprite sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // 0: left / bottom, 1: right / top
  float fillAmount = 1;
  float pixelsPerUnitMultiplier = 1;

  bool HasSprite() const { return sprite.GetTexture() != nullptr; }
  void SetSprite(media::Sprite s) { sprite = std::move(s); }
  // Sizes the rectangle to the sprite's pixel size (times 100 / pixels per unit).
  void SetNativeSize();

  void PopulateMesh(render::DrawList& out, const DrawContext& ctx) const override;
};

}  // namespace engine::ui
