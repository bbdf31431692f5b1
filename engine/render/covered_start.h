#pragma once
// Where a frame's visible drawing starts: the last quad that covers the whole canvas in one
// opaque plain colour (a page background) hides everything drawn before it, so the renderer
// clears to that colour and starts after it. Geometry is only skipped while no mask is in
// use (no stencil test or write up to that quad): what it hides could otherwise still leave
// its mark in the stencil.
#include <cstdint>
#include <optional>

#include "engine/render/draw_list.h"

namespace engine::render {

struct CoveredStart {
  size_t batch = 0;       // first batch still drawn
  uint32_t index = 0;     // first index of that batch still drawn
  Color32 clearColor;     // the covering quad's colour
};

// Nothing when no quad covers the canvas (canvasWidth x canvasHeight from the origin).
std::optional<CoveredStart> FindCoveredStart(const DrawList& list, float canvasWidth, float canvasHeight);

}  // namespace engine::render
