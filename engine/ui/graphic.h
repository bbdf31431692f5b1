#pragma once
// Graphic: something drawn on a canvas, and a raycast target.
//
// Drawing: the draw pass (draw.h) asks each active, enabled graphic for its geometry in
// its transform's LOCAL space (relative to the pivot, canvas units) with its colour;
// the pass maps it to the target and multiplies alpha by the canvas groups above.
// The base Graphic draws its rectangle in plain colour.
// Colour: `color` is the authored colour; `tint` is a multiplier that Selectable
// transitions drive, so a colour transition never overwrites the authored colour.
// Changes: the setters (SetColor, SetAlpha, SetTint) mark the picture dirty (MarkDirty in
// engine/scene/loop.h), so an idle loop draws them; a field written directly is drawn only
// by a frame that runs for another reason (input, a completion, a task, a tween).
// Stencil: `cutout` switches the material to "draw where the stencil is NOT equal",
// i.e. only outside the innermost enclosing Mask (a cut-out, e.g. a ring around a
// masked avatar).
// Raycasting: a graphic is hit where its rectangle contains the point, when it is
// active and enabled, raycastTarget is set, no CanvasGroup above blocks raycasts off,
// and every Mask / RectMask above contains the point too.
#include "engine/render/draw_list.h"
#include "engine/scene/component.h"
#include "engine/ui/color.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class Canvas;
class Transform;

struct DrawContext {
  float rasterScale = 1;  // target pixels per local unit of the graphic (text rasterises at this scale)
  float canvasScale = 1;  // target pixels per world unit (canvas unit of the root canvas)
};

// A component that is not a Graphic but draws on top of its object's subtree, inside
// the same masks and clipping (an input field's caret and selection highlight). It
// appends WORLD-space geometry (canvas units); the draw pass maps it to the target and
// multiplies alpha by the canvas groups above. Called only while the component is
// active and enabled.
class IOverlayDrawer {
 public:
  virtual ~IOverlayDrawer() = default;
  virtual void PopulateOverlay(render::DrawList& out, const DrawContext& ctx) const = 0;
};

class Graphic : public Component {
  ENGINE_COMPONENT(Graphic)
 public:
  Color color = Color::White();
  Color tint = Color::White();
  bool raycastTarget = true;
  bool cutout = false;

  Color GetColor() const { return color; }
  void SetColor(Color c);
  void SetAlpha(float a);
  void SetTint(Color c);
  // color * tint.
  Color DrawColor() const { return color * tint; }

  Transform* GetTransform() const;
  // Closest canvas at or above this object.
  Canvas* GetCanvas() const;

  // Geometry in local space; appended to `out` (a scratch list that starts empty).
  virtual void PopulateMesh(render::DrawList& out, const DrawContext& ctx) const;
  // True when the canvas point (world) hits this graphic's shape (rectangle by default).
  virtual bool IsRaycastLocationValid(Vector2 world) const;
};

}  // namespace engine::ui
