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

}  // namespace engine::render
