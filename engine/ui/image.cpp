/*
 * Turns an Image's settings into draw-list geometry and sizes its transform to the sprite.
 * PopulateMesh works on a local copy of the rectangle, narrows it by aspect or fill, and passes
 * the result to the draw list or to a sprite-mesh helper picked by type. The Image's own fields
 * are only read; SetNativeSize writes to the transform alone.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/render/sprite_mesh.h"
#include "engine/ui/transform.h"

namespace engine::ui {

void Image::SetNativeSize() {
  auto* t = GetTransform();
  if (!t || !HasSprite()) return;
  // The floor keeps a zero pixels-per-unit from dividing by zero. At 50 pixels per unit k is 2, so
  // a sprite 200 pixels wide becomes 400 units.
  float k = 100.0f / std::max(1e-6f, sprite.PixelsPerUnit());
  t->SetSizeWithCurrentAnchors(Transform::Axis::Horizontal, sprite.Rect().width * k);
  t->SetSizeWithCurrentAnchors(Transform::Axis::Vertical, sprite.Rect().height * k);
}

void Image::PopulateMesh(render::DrawList& out, const DrawContext&) const {
  auto* t = GetTransform();
  if (!t) return;
  Rect rect = t->GetRect();
  auto c = DrawColor().ToColor32();
  if (!HasSprite()) {
    if (type == Type::Filled) {
      float f = std::clamp(fillAmount, 0.0f, 1.0f);
      bool vertical = fillMethod == FillMethod::Vertical;
      if (vertical) {
        float h = rect.height * f;
        // Height 80 at f = 0.25 leaves h = 20, starting at y, or at YMax() - 20 when fillOrigin is
        // set.
        rect = {rect.x, fillOrigin ? rect.YMax() - h : rect.y, rect.width, h};
      } else {
        float w = rect.width * f;
        rect = {fillOrigin ? rect.XMax() - w : rect.x, rect.y, w, rect.height};
      }
    }
    if (rect.width > 0 && rect.height > 0) out.AddRect(rect, c);
    return;
  }
  if (!sprite.CanDraw()) return;
  if (preserveAspect && (type == Type::Simple || type == Type::Filled)) {
    float sw = sprite.Rect().width, sh = sprite.Rect().height;
    float aspect = sw / sh;
    // A 200 x 100 rectangle is wider than a square sprite (2 > 1), so height limits: w = 100 and x
    // moves right by 50.
    if (rect.width / rect.height > aspect) {
      float w = rect.height * aspect;
      rect = {rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height};
    } else {
      float h = rect.width / aspect;
      rect = {rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
    }
  }
  switch (type) {
    case Type::Sliced:
    case Type::Tiled: {
      // A multiplier of 2 halves the units per pixel, so the borders come out half as thick.
      float upp = render::SlicedUnitsPerPixel(sprite) / std::max(1e-6f, pixelsPerUnitMultiplier);
      render::AppendSlicedSprite(out, sprite, rect, c, upp, fillCenter);
      return;
    }
    case Type::Filled: {
      float f = std::clamp(fillAmount, 0.0f, 1.0f);
      if (f <= 0) return;
      Rect uv = sprite.UvRect();
      bool vertical = fillMethod == FillMethod::Vertical;
      if (vertical) {
        // The same fraction is cut from rectangle and UVs at the same edge, so the sprite is
        // cropped, not squeezed.
        float h = rect.height * f, vh = uv.height * f;
        rect = {rect.x, fillOrigin ? rect.YMax() - h : rect.y, rect.width, h};
        uv = {uv.x, fillOrigin ? uv.YMax() - vh : uv.y, uv.width, vh};
      } else {
        float w = rect.width * f, uw = uv.width * f;
        rect = {fillOrigin ? rect.XMax() - w : rect.x, rect.y, w, rect.height};
        uv = {fillOrigin ? uv.XMax() - uw : uv.x, uv.y, uw, uv.height};
      }
      out.AddQuad(sprite.GetTexture(), rect, uv, c);
      return;
    }
    case Type::Simple:
      render::AppendSprite(out, sprite, rect, c);
      return;
  }
}

}  // namespace engine::ui
