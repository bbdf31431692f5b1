#pragma once
// Frame damage: the part of the target where this frame's draw list can paint different
// pixels from the last one's. Each piece of geometry (DrawItem) is reduced to a key (its
// vertices relative to their first, its indices, its batch's texture with the texture's
// content revision and wrap, clip, stencil state and blending) and its pixel bounds (clip
// applied, widened by a pixel). The two frames' keys are matched in order (common start,
// common end, then in-order look-ups in the middle); the damage is the bounding box of
// every piece left unmatched, old ones at their old place and new ones at their new place.
// Outside it every pixel is touched by the same pieces in the same order in both frames,
// so redrawing only the damage gives the pixels of a full redraw.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine::render {

// Pixels, origin bottom-left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  long long Area() const { return Empty() ? 0 : (long long)width * height; }
  bool operator==(const PixelRect&) const = default;
};

class DamageTracker {
 public:
  // Compares the list with the last one given and keeps it for the next call. Returns the
  // damage (empty when nothing differs), or nullopt when there is no usable last frame
  // (the first call, after Reset, or a different target size or canvas).
  std::optional<PixelRect> Update(const DrawList& list, float canvasWidth, float canvasHeight, int pixelWidth,
                                  int pixelHeight);
  void Reset();

 private:
  struct Piece {
    uint64_t key = 0;
    PixelRect bounds;
  };
  std::vector<Piece> last_, next_;
  // Holds the last frame's textures so their addresses are not reused by new ones.
  std::vector<std::shared_ptr<media::Texture>> lastTextures_, nextTextures_;
  bool valid_ = false;
  float canvasW_ = 0, canvasH_ = 0;
  int pixelW_ = 0, pixelH_ = 0;
};

}  // namespace engine::render
