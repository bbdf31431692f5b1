#pragma once
// Geometry of sprites for the DrawList. Rectangles are in canvas units.
// A sprite that cannot draw (no texture, destroyed texture) adds nothing.
#include "engine/media/sprite.h"
#include "engine/render/draw_list.h"

namespace engine::render {

// The whole sprite stretched over rect. When its middle is opaque white (the inside of a
// disc), that part is drawn in plain colour, as below: the same pixels, cheaper to fill.
void AppendSprite(DrawList& list, const media::Sprite& sprite, RectF rect, Color32 color);

// Nine-slice: the corners keep their size (border pixels * unitsPerPixel canvas
// units), edges stretch along one axis, the centre along both (omitted when
// fillCenter is false). When rect is smaller than two borders, the borders
// shrink in proportion so they meet. A sprite without borders draws as simple.
// Where the sprite is opaque white (the centre, and the edges up to their rim, on a
// rounded panel, and between the caps of a pill) the geometry is plain colour instead of
// textured: the same pixels,
// cheaper to fill. That needs the texture's CPU pixels the first time a sprite is seen
// (they are there until the first upload); without them everything is textured.
void AppendSlicedSprite(DrawList& list, const media::Sprite& sprite, RectF rect, Color32 color,
                        float unitsPerPixel = 1.0f, bool fillCenter = true);

// Canvas units per sprite pixel for sliced borders: referencePixelsPerUnit / sprite's pixels per unit
// (the canvas's reference pixels per unit is 100 by default).
float SlicedUnitsPerPixel(const media::Sprite& sprite, float referencePixelsPerUnit = 100.0f);

}  // namespace engine::render
