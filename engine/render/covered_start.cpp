#include "engine/render/covered_start.h"

#include <algorithm>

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

// Triangles t and t + 1 (indices i .. i + 5) form one opaque, single-colour rectangle
// covering [0, w] x [0, h].
bool CoversCanvas(const std::vector<Vertex>& vertices, const uint32_t* idx, float w, float h) {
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
  if (x0 > 0 || y0 > 0 || x1 < w || y1 < h) return false;
  int a = MissingCorner(v, x0, y0, x1, y1), b = MissingCorner(v + 3, x0, y0, x1, y1);
  // Two halves of the rectangle cut along the same diagonal: they leave out opposite corners.
  return a >= 0 && b >= 0 && (a ^ b) == 3;
}

}  // namespace

std::optional<CoveredStart> FindCoveredStart(const DrawList& list, float w, float h) {
  std::optional<CoveredStart> found;
  const auto& idx = list.Indices();
  const auto& batches = list.Batches();
  for (size_t bi = 0; bi < batches.size(); ++bi) {
    const DrawBatch& b = batches[bi];
    if (!(b.stencil == StencilState{})) break;  // masks from here on
    if (b.texture || b.indexCount < 6) continue;
    if (b.clip && (b.clip->x > 0 || b.clip->y > 0 || b.clip->XMax() < w || b.clip->YMax() < h)) continue;
    for (uint32_t i = b.firstIndex; i + 6 <= b.firstIndex + b.indexCount; i += 3) {
      if (CoversCanvas(list.Vertices(), &idx[i], w, h)) {
        found = CoveredStart{bi, i + 6, list.Vertices()[idx[i]].color};
        i += 3;  // the next pair starts after this quad
      }
    }
  }
  return found;
}

}  // namespace engine::render
