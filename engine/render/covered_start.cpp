#include "engine/render/covered_start.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

// Corner of the rectangle [x0, x1] x [y0, y1] a vertex sits on (bit 0: right, bit 1: top), or -1.
int Corner(const Vertex& v, float x0, float y0, float x1, float y1) {
  int c = 0;
  if (v.x == x1) c |= 1;
  else if (v.x != x0) return -1;
  if (v.y == y1) c |= 2;
  else if (v.y != y0) return -1;
  return c;
}

// The corner a triangle leaves out (its three vertices on three distinct corners), or -1.
int MissingCorner(const Vertex* v[3], float x0, float y0, float x1, float y1) {
  int seen = 0;
  for (int i = 0; i < 3; ++i) {
    int c = Corner(*v[i], x0, y0, x1, y1);
    if (c < 0 || (seen & (1 << c))) return -1;
    seen |= 1 << c;
  }
  for (int c = 0; c < 4; ++c)
    if (!(seen & (1 << c))) return c;
  return -1;
}

struct Box {
  float x0, y0, x1, y1;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Triangles t and t + 1 (indices i .. i + 5) form one opaque, single-colour rectangle;
// its bounds in `box`.
bool IsOpaqueRect(const std::vector<Vertex>& vertices, const uint32_t* idx, Box& box) {
  const Vertex* v[6];
  for (int k = 0; k < 6; ++k) {
    if (idx[k] >= vertices.size()) return false;
    v[k] = &vertices[idx[k]];
    if (v[k]->color.a != 255 || !(v[k]->color == v[0]->color)) return false;
  }
  float x0 = v[0]->x, x1 = v[0]->x, y0 = v[0]->y, y1 = v[0]->y;
  for (const Vertex* p : v) {
    x0 = std::min(x0, p->x), x1 = std::max(x1, p->x);
    y0 = std::min(y0, p->y), y1 = std::max(y1, p->y);
  }
  box = {x0, y0, x1, y1};
  int a = MissingCorner(v, x0, y0, x1, y1), b = MissingCorner(v + 3, x0, y0, x1, y1);
  // Two halves of the rectangle cut along the same diagonal: they leave out opposite corners.
  return a >= 0 && b >= 0 && (a ^ b) == 3;
}

bool Covers(const std::vector<Vertex>& vertices, const uint32_t* idx, const RectF& r) {
  Box box;
  return IsOpaqueRect(vertices, idx, box) && box.x0 <= r.x && box.y0 <= r.y && box.x1 >= r.XMax() &&
         box.y1 >= r.YMax();
}

Box BoundsOf(const std::vector<Vertex>& vertices, const uint32_t* idx, uint32_t count) {
  Box box{0, 0, 0, 0};
  bool any = false;
  for (uint32_t k = 0; k < count; ++k) {
    if (idx[k] >= vertices.size()) continue;
    const Vertex& v = vertices[idx[k]];
    if (!any) box = {v.x, v.y, v.x, v.y};
    box = {std::min(box.x0, v.x), std::min(box.y0, v.y), std::max(box.x1, v.x), std::max(box.y1, v.y)};
    any = true;
  }
  return box;
}

}  // namespace

std::optional<CoveredStart> FindCoveredStart(const DrawList& list, float w, float h) {
  return FindCoveredStart(list, RectF{0, 0, w, h});
}

std::optional<CoveredStart> FindCoveredStart(const DrawList& list, const RectF& r) {
  std::optional<CoveredStart> found;
  const auto& idx = list.Indices();
  const auto& batches = list.Batches();
  for (size_t bi = 0; bi < batches.size(); ++bi) {
    const DrawBatch& b = batches[bi];
    if (!(b.stencil == StencilState{})) break;  // masks from here on
    if (b.texture || b.indexCount < 6) continue;
    if (b.clip && (b.clip->x > r.x || b.clip->y > r.y || b.clip->XMax() < r.XMax() || b.clip->YMax() < r.YMax()))
      continue;
    for (uint32_t i = b.firstIndex; i + 6 <= b.firstIndex + b.indexCount; i += 3) {
      if (Covers(list.Vertices(), &idx[i], r)) {
        found = CoveredStart{bi, i + 6, list.Vertices()[idx[i]].color, i};
        i += 3;  // the next pair starts after this quad
      }
    }
  }
  return found;
}

std::vector<uint32_t> FindClearColourQuads(const DrawList& list, const CoveredStart& start, size_t maxDrawn) {
  std::vector<uint32_t> found;
  std::vector<Box> drawn;  // what has been drawn over the clear so far (bounds)
  const auto& idx = list.Indices();
  const auto& vertices = list.Vertices();
  const auto& batches = list.Batches();
  for (size_t bi = start.batch; bi < batches.size() && drawn.size() <= maxDrawn; ++bi) {
    const DrawBatch& b = batches[bi];
    if (!(b.stencil == StencilState{})) break;  // masks from here on
    const uint32_t first = bi == start.batch ? std::max(start.index, b.firstIndex) : b.firstIndex;
    const uint32_t end = b.firstIndex + b.indexCount;
    if (b.texture) {
      if (first < end) drawn.push_back(BoundsOf(vertices, &idx[first], end - first));
      continue;
    }
    uint32_t i = first;
    while (i < end && drawn.size() <= maxDrawn) {
      Box box;
      if (i + 6 <= end && IsOpaqueRect(vertices, &idx[i], box)) {
        bool over = false;
        for (const Box& d : drawn) over |= d.Overlaps(box);
        if (!over && vertices[idx[i]].color == start.clearColor) {
          found.push_back(i);  // paints the clear colour over the clear
        } else {
          drawn.push_back(box);
        }
        i += 6;
        continue;
      }
      if (i + 3 <= end) drawn.push_back(BoundsOf(vertices, &idx[i], 3));
      i += 3;
    }
  }
  return found;
}

namespace {

// Cutting stops short of fragmenting: rectangles smaller than kMinCutArea (pixels) stay
// whole, only rectangles hiding kMinHiddenArea pixels or more cut, and a rectangle stops
// being cut once it is in kMaxPieces pieces.
constexpr double kMinCutArea = 4096;
constexpr double kMinHiddenArea = 16384;
constexpr size_t kMaxPieces = 24;

struct PlainRect {
  uint32_t quad;
  Box box;             // canvas units
  Box hides;           // canvas units: the pixels it certainly paints (empty: none)
};

}  // namespace

std::vector<RectCut> CutCoveredRects(const DrawList& list, size_t firstBatch, uint32_t firstIndex,
                                     const std::vector<uint32_t>& skip, float sx, float sy) {
  std::vector<RectCut> cuts;
  if (sx <= 0 || sy <= 0) return cuts;
  const auto& idx = list.Indices();
  const auto& vertices = list.Vertices();
  const auto& batches = list.Batches();
  std::vector<PlainRect> rects;
  size_t nextSkip = 0;
  for (size_t bi = firstBatch; bi < batches.size(); ++bi) {
    const DrawBatch& b = batches[bi];
    if (!(b.stencil == StencilState{})) break;  // masks from here on
    if (b.texture) continue;
    const uint32_t end = b.firstIndex + b.indexCount;
    uint32_t i = bi == firstBatch ? std::max(firstIndex, b.firstIndex) : b.firstIndex;
    // Pixels wholly inside the clip (the renderer's scissor box, rounded the same way).
    float cx0 = -1e30f, cy0 = -1e30f, cx1 = 1e30f, cy1 = 1e30f;
    if (b.clip) {
      cx0 = std::floor(b.clip->x * sx + 0.5f), cy0 = std::floor(b.clip->y * sy + 0.5f);
      cx1 = std::floor(b.clip->XMax() * sx + 0.5f), cy1 = std::floor(b.clip->YMax() * sy + 0.5f);
    }
    while (i < end) {
      Box box;
      if (i + 6 > end || !IsOpaqueRect(vertices, &idx[i], box)) {
        i += 3;
        continue;
      }
      while (nextSkip < skip.size() && skip[nextSkip] < i) ++nextSkip;
      if (nextSkip < skip.size() && skip[nextSkip] == i) {
        i += 6;
        continue;
      }
      // Whole pixels inside: a pixel's centre half a pixel or more inside every edge.
      const float hx0 = std::max(std::ceil(box.x0 * sx), cx0), hy0 = std::max(std::ceil(box.y0 * sy), cy0);
      const float hx1 = std::min(std::floor(box.x1 * sx), cx1), hy1 = std::min(std::floor(box.y1 * sy), cy1);
      Box hides{0, 0, 0, 0};
      if (hx1 > hx0 && hy1 > hy0 && double(hx1 - hx0) * double(hy1 - hy0) >= kMinHiddenArea)
        hides = {hx0 / sx, hy0 / sy, hx1 / sx, hy1 / sy};
      rects.push_back({i, box, hides});
      i += 6;
    }
  }
  // Only the large rectangles hide anything: the cut looks through those alone.
  std::vector<size_t> hiding;
  for (size_t k = 0; k < rects.size(); ++k)
    if (rects[k].hides.x1 > rects[k].hides.x0) hiding.push_back(k);
  std::vector<Box> pieces, next;
  size_t firstHiding = 0;  // the first of `hiding` after rectangle a
  for (size_t a = 0; a < rects.size() && firstHiding < hiding.size(); ++a) {
    while (firstHiding < hiding.size() && hiding[firstHiding] <= a) ++firstHiding;
    const PlainRect& r = rects[a];
    if (double(r.box.x1 - r.box.x0) * sx * double(r.box.y1 - r.box.y0) * sy < kMinCutArea) continue;
    pieces.assign(1, r.box);
    bool cut = false;
    for (size_t n = firstHiding; n < hiding.size() && !pieces.empty(); ++n) {
      const Box& h = rects[hiding[n]].hides;
      if (!(h.x1 > h.x0) || !h.Overlaps(r.box)) continue;
      next.clear();
      bool changed = false;
      for (const Box& p : pieces) {
        if (!p.Overlaps(h)) {
          next.push_back(p);
          continue;
        }
        changed = true;
        const float y0 = std::max(p.y0, h.y0), y1 = std::min(p.y1, h.y1);
        if (h.y0 > p.y0) next.push_back({p.x0, p.y0, p.x1, h.y0});
        if (h.y1 < p.y1) next.push_back({p.x0, h.y1, p.x1, p.y1});
        if (h.x0 > p.x0) next.push_back({p.x0, y0, h.x0, y1});
        if (h.x1 < p.x1) next.push_back({h.x1, y0, p.x1, y1});
      }
      if (next.size() > kMaxPieces) break;  // the pieces so far: cut by the rectangles before this one
      pieces.swap(next);
      cut |= changed;
    }
    if (!cut) continue;
    RectCut c{r.quad, {}};
    const Color32 colour = vertices[idx[r.quad]].color;
    for (const Box& p : pieces) {
      c.pieces.push_back({p.x0, p.y0, 0, 0, colour});
      c.pieces.push_back({p.x1, p.y0, 0, 0, colour});
      c.pieces.push_back({p.x1, p.y1, 0, 0, colour});
      c.pieces.push_back({p.x0, p.y1, 0, 0, colour});
    }
    cuts.push_back(std::move(c));
  }
  return cuts;
}

}  // namespace engine::render
