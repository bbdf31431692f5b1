/*
 * Reorders batches into groups that can each be drawn in one call. The first pass walks the
 * batches in order, puts each into an earlier group or a new one, and records only index ranges.
 * The second pass copies those ranges out, because a group's indices must be contiguous and it can
 * still gain members until the last batch has been placed.
 */
#include "engine/render/batch_order.h"

#include <algorithm>
#include <limits>

namespace engine::render {
namespace {

struct Box {
  // Starts inside out, so an empty box overlaps nothing and the first Add simply takes over the
  // other box's bounds.
  float x0 = std::numeric_limits<float>::max(), y0 = x0;
  float x1 = -x0, y1 = -x0;
  // Strict comparisons: boxes that merely share an edge don't overlap.
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  void Add(const Box& o) {
    x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
  }
};

bool SameClip(const std::optional<RectF>& a, const std::optional<RectF>& b) {
  if (a.has_value() != b.has_value()) return false;
  // Both are set or both are empty here, so checking `a` alone is enough before reading either.
  return !a || (a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height);
}

bool SameState(const DrawBatch& a, const DrawBatch& b) {
  return a.texture == b.texture && a.stencil == b.stencil && a.opaque == b.opaque && SameClip(a.clip, b.clip);
}

struct Group {
  size_t batch;
  Box bounds;
  bool barrier;  // writes the stencil: nothing moves across it
  std::vector<std::pair<uint32_t, uint32_t>> ranges;  // (first, count) in the list's indices, or
                                                      // in `extra` with kExtra set on first
};

// How far back a batch looks for a group to join (keeps long lists linear).
constexpr size_t kLookBack = 48;
// The top bit tags a range's source, so positions in both index lists must stay below 2^31.
constexpr uint32_t kExtra = 0x80000000u;

}  // namespace

std::vector<MergedDraw> MergeBatches(const DrawList& list, size_t firstBatch, uint32_t firstIndex,
                                     std::vector<uint32_t>& indices, const std::vector<QuadSwap>& swaps,
                                     const std::vector<uint32_t>& extra) {
  size_t nextSwap = 0;
  const auto& batches = list.Batches();
  const auto& idx = list.Indices();
  const auto& vertices = list.Vertices();
  std::vector<Group> groups;
  for (size_t bi = firstBatch; bi < batches.size(); ++bi) {
    const DrawBatch& b = batches[bi];
    uint32_t first = b.firstIndex, count = b.indexCount;
    if (bi == firstBatch && firstIndex > first) {
      // The min stops the unsigned count from wrapping when firstIndex lies past the batch. With
      // first 12, count 18 and firstIndex 24, count becomes 6.
      count -= std::min(count, firstIndex - first);
      first = firstIndex;
    }
    if (count == 0) continue;
    Box box;
    for (uint32_t i = first; i < first + count; ++i) {
      if (idx[i] >= vertices.size()) continue;
      const Vertex& v = vertices[idx[i]];
      box.x0 = std::min(box.x0, v.x), box.x1 = std::max(box.x1, v.x);
      box.y0 = std::min(box.y0, v.y), box.y1 = std::max(box.y1, v.y);
    }
    // Nothing is painted outside the clip, so the smaller box blocks fewer moves.
    if (b.clip) {
      box.x0 = std::max(box.x0, b.clip->x), box.x1 = std::min(box.x1, b.clip->XMax());
      box.y0 = std::max(box.y0, b.clip->y), box.y1 = std::min(box.y1, b.clip->YMax());
    }
    const bool barrier = b.stencil.op != StencilOp::Keep;
    Group* join = nullptr;
    if (!barrier) {
      // State is compared before overlap because a batch may overlap the group it joins: its
      // indices go after those already there. Only the groups it passes over must be clear of it.
      // For textures A, B, A, the third batch joins the first unless it overlaps the second.
      for (size_t k = groups.size(), looked = 0; k-- > 0 && looked < kLookBack; ++looked) {
        Group& g = groups[k];
        if (!g.barrier && SameState(batches[g.batch], b)) {
          join = &g;
          break;
        }
        if (g.barrier || g.bounds.Overlaps(box)) break;  // would have to pass under it
      }
    }
    if (!join) {
      groups.push_back({bi, {}, barrier, {}});
      join = &groups.back();
    }
    join->bounds.Add(box);
    // The range with the swapped quads inside it replaced.
    const uint32_t end = first + count;
    while (nextSwap < swaps.size() && swaps[nextSwap].quad < first) ++nextSwap;
    // nextSwap carries on from batch to batch, hence the ascending order. For indices 0 to 18 and
    // a swap at quad 6 with count 12, the ranges are (0, 6), 12 indices from `extra`, then (12,
    // 6).
    for (; nextSwap < swaps.size() && swaps[nextSwap].quad + 6 <= end; ++nextSwap) {
      const QuadSwap& q = swaps[nextSwap];
      if (q.quad > first) join->ranges.emplace_back(first, q.quad - first);
      if (q.count > 0) join->ranges.emplace_back(q.first | kExtra, q.count);
      first = q.quad + 6;
    }
    if (end > first) join->ranges.emplace_back(first, end - first);
  }
  std::vector<MergedDraw> draws;
  draws.reserve(groups.size());
  indices.clear();
  for (const Group& g : groups) {
    // A group whose quads were all left out still yields a draw, with indexCount 0.
    MergedDraw d{g.batch, uint32_t(indices.size()), 0};
    for (auto [first, count] : g.ranges) {
      const auto& from = first & kExtra ? extra : idx;
      const uint32_t at = first & ~kExtra;
      indices.insert(indices.end(), from.begin() + at, from.begin() + at + count);
    }
    d.indexCount = uint32_t(indices.size()) - d.firstIndex;
    draws.push_back(d);
  }
  return draws;
}

}  // namespace engine::render
