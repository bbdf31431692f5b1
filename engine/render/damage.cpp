/*
 * Finds the pixel rectangle that differs between two successive draw lists. Update reduces each
 * visible item to a piece, a hash of its batch state and geometry plus its pixel bounds, and
 * matches the pieces against those of the previous call in drawing order. Unmatched pieces from
 * either side are joined into one rectangle, and the new pieces become the baseline for the next
 * call. No value means there is no comparable baseline; an empty rectangle means nothing changed.
 */
#include "engine/render/damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine::render {
namespace {

// FNV-1a style over 32-bit words: keys only need to tell pieces apart.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Word(uint32_t w) { h = (h ^ w) * 1099511628211ull; }
  template <class T>
  void Value(const T& v) {
    // Hashes the bit pattern, so 0.0 and -0.0 count as different. Other sizes go in byte by byte,
    // one Word each.
    if constexpr (sizeof(T) == 4) {
      uint32_t w;
      std::memcpy(&w, &v, 4);
      Word(w);
    } else {
      unsigned char bytes[sizeof(T)];
      std::memcpy(bytes, &v, sizeof(T));
      for (unsigned char c : bytes) Word(c);
    }
  }
};

uint64_t BatchKey(const DrawBatch& b) {
  Hasher h;
  const media::Texture* t = b.texture.get();
  // The address identifies the texture, and Revision() below gives a new key when the same object
  // reports a new revision.
  h.Value(t);
  if (t) {
    h.Value(t->Revision());
    h.Value(int(t->Wrap()));
    h.Value(t->IsDestroyed());
  }
  h.Value(int(b.stencil.func));
  h.Value(b.stencil.ref);
  h.Value(int(b.stencil.op));
  h.Value(b.stencil.colorWrite);
  h.Value(b.opaque);
  h.Value(b.clip.has_value());
  if (b.clip) {
    h.Value(b.clip->x);
    h.Value(b.clip->y);
    h.Value(b.clip->width);
    h.Value(b.clip->height);
  }
  return h.h;
}

}  // namespace

// Makes the next Update return no value, whatever its list holds, and lets go of the baseline's
// textures.
void DamageTracker::Reset() {
  valid_ = false;
  last_.clear();
  lastTextures_.clear();
}

std::optional<PixelRect> DamageTracker::Update(const DrawList& list, float canvasW, float canvasH, int pixelW,
                                               int pixelH) {
  // canvasW and canvasH must not be zero, since both are divisors.
  const float sx = float(pixelW) / canvasW, sy = float(pixelH) / canvasH;
  const auto& batches = list.Batches();
  const auto& vertices = list.Vertices();
  const auto& indices = list.Indices();
  std::vector<uint64_t> batchKeys(batches.size());
  nextTextures_.clear();
  for (size_t i = 0; i < batches.size(); ++i) {
    batchKeys[i] = BatchKey(batches[i]);
    if (batches[i].texture && (nextTextures_.empty() || nextTextures_.back() != batches[i].texture))
      nextTextures_.push_back(batches[i].texture);
  }
  next_.clear();
  next_.reserve(list.Items().size());
  for (const DrawItem& it : list.Items()) {
    const DrawBatch& b = batches[it.batch];
    float x0 = it.bounds.x, y0 = it.bounds.y, x1 = it.bounds.XMax(), y1 = it.bounds.YMax();
    if (b.clip) {
      x0 = std::max(x0, b.clip->x), y0 = std::max(y0, b.clip->y);
      x1 = std::min(x1, b.clip->XMax()), y1 = std::min(y1, b.clip->YMax());
    }
    // Rounds outward and adds a pixel on each side, then clamps to the target. At scale 2, x from
    // 10.2 to 20.5 gives pixels 19 to 42.
    int px0 = std::max(0, int(std::floor(x0 * sx)) - 1), py0 = std::max(0, int(std::floor(y0 * sy)) - 1);
    int px1 = std::min(pixelW, int(std::ceil(x1 * sx)) + 1), py1 = std::min(pixelH, int(std::ceil(y1 * sy)) + 1);
    if (px1 <= px0 || py1 <= py0) continue;  // touches no pixel
    Hasher h;
    h.Value(batchKeys[it.batch]);
    for (uint32_t v = 0; v < it.vertexCount; ++v) {
      const Vertex& vx = vertices[it.firstVertex + v];
      h.Value(vx.x);
      h.Value(vx.y);
      h.Value(vx.u);
      h.Value(vx.v);
      h.Value(vx.color);
    }
    // Indices are hashed relative to the item's first vertex, so geometry inserted earlier in the
    // list doesn't change the key: index 42 from vertex 40 and index 46 from vertex 44 both hash
    // as 2.
    for (uint32_t i = 0; i < it.indexCount; ++i) h.Value(uint32_t(indices[it.firstIndex + i] - it.firstVertex));
    next_.push_back({h.h, PixelRect{px0, py0, px1 - px0, py1 - py0}});
  }

  std::optional<PixelRect> result;
  if (valid_ && canvasW == canvasW_ && canvasH == canvasH_ && pixelW == pixelW_ && pixelH == pixelH_) {
    // Starts inside out, so without a call to `add` the result below is the empty rectangle.
    int x0 = pixelW, y0 = pixelH, x1 = 0, y1 = 0;
    auto add = [&](const PixelRect& r) {
      x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
      x1 = std::max(x1, r.x + r.width), y1 = std::max(y1, r.y + r.height);
    };
    const std::vector<Piece>& a = last_;
    const std::vector<Piece>& b = next_;
    auto same = [](const Piece& p, const Piece& q) { return p.key == q.key && p.bounds == q.bounds; };
    // Trimming the equal start and end leaves little to match. For old A B C and new A X B C, only
    // X remains and only its bounds are damage.
    size_t start = 0;
    while (start < a.size() && start < b.size() && same(a[start], b[start])) ++start;
    size_t endA = a.size(), endB = b.size();
    while (endA > start && endB > start && same(a[endA - 1], b[endB - 1])) --endA, --endB;
    // The middle: each old piece, in order, matches the first equal new piece after the last
    // match; what either side leaves unmatched is damage.
    if (start < endA && start < endB) {
      std::unordered_multimap<uint64_t, size_t> where;
      where.reserve(endB - start);
      for (size_t j = start; j < endB; ++j) where.emplace(b[j].key, j);
      std::vector<char> matchedB(endB - start, 0);
      // Matches may only move forward, because paint order matters where pieces overlap. For old A
      // B and new B A, A matches at position 1, B no longer can, and B's bounds become damage.
      size_t cursor = start;
      for (size_t i = start; i < endA; ++i) {
        size_t best = endB;
        // Equal keys come in no useful order, so the loop searches for the lowest position from
        // cursor on; endB stands for no match.
        auto [lo, hi] = where.equal_range(a[i].key);
        for (auto it = lo; it != hi; ++it)
          if (it->second >= cursor && it->second < best && b[it->second].bounds == a[i].bounds) best = it->second;
        if (best == endB) {
          add(a[i].bounds);
          continue;
        }
        matchedB[best - start] = 1;
        cursor = best + 1;
      }
      for (size_t j = start; j < endB; ++j)
        if (!matchedB[j - start]) add(b[j].bounds);
    } else {
      // One side is empty here: pieces were only added, only removed, or neither.
      for (size_t i = start; i < endA; ++i) add(a[i].bounds);
      for (size_t j = start; j < endB; ++j) add(b[j].bounds);
    }
    result = x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
  }
  last_.swap(next_);
  // Holding these textures until the next comparison keeps their addresses from being reused by
  // new ones, which could otherwise produce a matching key.
  lastTextures_.swap(nextTextures_);
  valid_ = true;
  canvasW_ = canvasW, canvasH_ = canvasH, pixelW_ = pixelW, pixelH_ = pixelH;
  return result;
}

}  // namespace engine::render
