#pragma once
// Where a frame's visible drawing starts: the last quad that covers the whole canvas in one
// opaque plain colour (a page background) hides everything drawn before it, so the renderer
// clears to that colour and starts after it. Geometry is only skipped while no mask is in
// use (no stencil test or write up to that quad): what it hides could otherwise still leave
// its mark in the stencil.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine::render {

struct CoveredStart {
  size_t batch = 0;       // first batch still drawn
  uint32_t index = 0;     // first index of that batch still drawn
  Color32 clearColor;     // the covering quad's colour
  uint32_t quadIndex = 0;  // the covering quad's first index (in `batch`)
};

// Nothing when no quad covers the canvas (canvasWidth x canvasHeight from the origin).
std::optional<CoveredStart> FindCoveredStart(const DrawList& list, float canvasWidth, float canvasHeight);
// The same for a part of the canvas: the last such quad covering all of `region`.
std::optional<CoveredStart> FindCoveredStart(const DrawList& list, const RectF& region);

// Quads from `start` on that paint the clear colour, opaque, where nothing has been drawn
// since the clear (a page background over a clear of the same colour): drawing them
// changes no pixel. Returns the first index of each, in order. Looks only until a mask is
// used or `maxDrawn` pieces of other geometry have been drawn.
std::vector<uint32_t> FindClearColourQuads(const DrawList& list, const CoveredStart& start, size_t maxDrawn = 64);

// Opaque plain-colour rectangles partly hidden by opaque plain-colour rectangles drawn after
// them (a page background under cards) are drawn as the pieces left visible. A later
// rectangle hides the pixels lying wholly inside it and its clip; the cut follows pixel
// edges, so each remaining pixel of the rectangle is covered by exactly one piece (whose outer
// edges are the rectangle's own), and each pixel cut out is painted by the later rectangle
// anyway: the same picture, fewer pixels filled. Looks at the quads from `firstBatch` on
// (that batch from `firstIndex`) until a mask is used; quads in `skip` (ascending first
// indices) are not drawn and count for nothing. pixelsPerUnit: the target's pixels per
// canvas unit.
struct RectCut {
  uint32_t quad = 0;           // the cut quad's first index in the list
  std::vector<Vertex> pieces;  // 4 per piece: bottom-left, bottom-right, top-right, top-left
};
std::vector<RectCut> CutCoveredRects(const DrawList& list, size_t firstBatch, uint32_t firstIndex,
                                     const std::vector<uint32_t>& skip, float pixelsPerUnitX,
                                     float pixelsPerUnitY);

}  // namespace engine::render
