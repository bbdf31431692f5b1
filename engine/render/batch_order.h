#pragma once
// Fewer draw calls without changing a pixel: a batch moves back to join an earlier one with
// the same texture, stencil state, clip and blending when nothing drawn in between overlaps
// it (by bounds, clip applied), so it still lands on top of everything it covered before.
// Nothing moves across a batch that writes the stencil (a mask shape or its pop).
#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine::render {

struct MergedDraw {
  size_t batch = 0;         // the first batch of the group: its texture and state
  uint32_t firstIndex = 0;  // into the merged index list
  uint32_t indexCount = 0;
};

// A quad (the 6 indices from `quad` in the list) drawn as indices [first, first + count) of
// another index list instead; count 0 leaves it out.
struct QuadSwap {
  uint32_t quad = 0;
  uint32_t first = 0;
  uint32_t count = 0;
};

// Groups the batches from `firstBatch` on (that one starting at `firstIndex`), writes their
// indices group after group into `indices` and returns the groups in drawing order. The
// quads in `swaps` (ascending) are replaced by their indices in `extra`.
std::vector<MergedDraw> MergeBatches(const DrawList& list, size_t firstBatch, uint32_t firstIndex,
                                     std::vector<uint32_t>& indices, const std::vector<QuadSwap>& swaps = {},
                                     const std::vector<uint32_t>& extra = {});

}  // namespace engine::render
