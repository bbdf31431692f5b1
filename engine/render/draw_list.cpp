/*
 * Turns geometry calls into flat vertex and index arrays, with the batches and items that point
 * into them. AddQuad feeds AddTriangles, which keeps a copy of the geometry while a mask is being
 * written and passes it to Append; PopMask later sends those copies through Append again to undo
 * the mask. Clip, mask depth and cutout depth are read at the moment geometry is added, so
 * changing them affects later geometry and not what is already recorded.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine::render {

// The vectors keep their capacity for the next frame. showMaskGraphic_ can stay as it is: it is
// read only while writingMask_ is set, and BeginMask sets both.
void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  items_.clear();
  clipStack_.clear();
  masks_.clear();
  maskDepth_ = 0;
  writingMask_ = false;
  cutoutDepth_ = 0;
}

// Writing a mask takes precedence over a cutout, and a cutout over plain masked content. With two
// masks closed, a third one's shape tests Equal 2 and increments to 3; after EndMask content tests
// Equal 3, and a cutout NotEqual 3.
StencilState DrawList::CurrentStencil() const {
  StencilState s;
  auto ref = uint8_t(std::clamp(maskDepth_, 0, 255));
  if (writingMask_) {
    s.func = maskDepth_ == 0 ? StencilFunc::Always : StencilFunc::Equal;
    s.ref = ref;
    s.op = StencilOp::Increment;
    s.colorWrite = showMaskGraphic_;
  } else if (cutoutDepth_ > 0) {
    s.func = StencilFunc::NotEqual;
    s.ref = ref;
  } else if (maskDepth_ > 0) {
    s.func = StencilFunc::Equal;
    s.ref = ref;
  }
  return s;
}

void DrawList::Append(const std::shared_ptr<media::Texture>& texture, std::span<const Vertex> vertices,
                      std::span<const uint32_t> indices, const StencilState& stencil) {
  if (vertices.empty() || indices.empty()) return;
  if (texture && texture->IsDestroyed()) return;
  std::optional<RectF> clip;
  if (!clipStack_.empty()) clip = clipStack_.back();
  if (clip && (clip->width <= 0 || clip->height <= 0)) return;  // clipped away entirely
  // Geometry that cannot change a pixel is dropped before it costs a fragment: every vertex
  // fully transparent (blending leaves colour and alpha as they were; a mask shape discards
  // it), or bounds wholly outside the clip (the scissor would reject all of it).
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false, visible = false, opaque = !texture || texture->IsOpaque();
  // Walks the indices rather than the vertices, so a vertex that no triangle uses affects neither
  // the bounds nor the visible and opaque flags.
  for (uint32_t i : indices) {
    if (i >= vertices.size()) continue;
    const Vertex& v = vertices[i];
    if (!any) {
      x0 = x1 = v.x;
      y0 = y1 = v.y;
      any = true;
    } else {
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
      y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    visible |= v.color.a != 0;
    opaque &= v.color.a == 255;
  }
  if (!any || !visible) return;
  // The comparisons are strict: geometry that just touches the clip's edge is kept.
  if (clip && (x1 < clip->x || x0 > clip->XMax() || y1 < clip->y || y0 > clip->YMax())) return;
  // Only the last batch is a candidate, since joining an earlier one would change the painting
  // order.
  bool joins = !batches_.empty() && batches_.back().texture == texture && batches_.back().stencil == stencil &&
               batches_.back().clip.has_value() == clip.has_value() &&
               (!clip || (batches_.back().clip->x == clip->x && batches_.back().clip->y == clip->y &&
                          batches_.back().clip->width == clip->width && batches_.back().clip->height == clip->height));
  if (!joins) {
    DrawBatch b;
    b.texture = texture;
    b.stencil = stencil;
    b.clip = clip;
    b.firstIndex = uint32_t(indices_.size());
    b.opaque = opaque;
    batches_.push_back(std::move(b));
  } else {
    // One translucent piece makes the whole batch blend.
    batches_.back().opaque &= opaque;
  }
  // Taken before the insertions below, so the current sizes are where this piece starts.
  auto base = uint32_t(vertices_.size());
  items_.push_back({uint32_t(batches_.size() - 1), uint32_t(indices_.size()), uint32_t(indices.size()), base,
                    uint32_t(vertices.size()), RectF{x0, y0, x1 - x0, y1 - y0}});
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  for (uint32_t i : indices) {
    // Rebases to the shared array: with 8 vertices already stored, a quad's 0,1,2,0,2,3 becomes
    // 8,9,10,8,10,11.
    if (i < vertices.size()) indices_.push_back(base + i);
    else indices_.push_back(base);  // an out-of-range index degenerates instead of reading outside
  }
  batches_.back().indexCount = uint32_t(indices_.size()) - batches_.back().firstIndex;
}

void DrawList::AddTriangles(const std::shared_ptr<media::Texture>& texture, std::span<const Vertex> vertices,
                            std::span<const uint32_t> indices) {
  // The clip is not stored with the shape. The replay is cut by the clip in force at PopMask,
  // which must match the one used here for the stencil to be restored exactly.
  if (writingMask_ && !masks_.empty() && !(texture && texture->IsDestroyed())) {
    MaskShape shape;
    shape.vertices.assign(vertices.begin(), vertices.end());
    shape.indices.assign(indices.begin(), indices.end());
    shape.texture = texture;
    masks_.back().shapes.push_back(std::move(shape));
  }
  Append(texture, vertices, indices, CurrentStencil());
}

void DrawList::AddQuad(const std::shared_ptr<media::Texture>& texture, const Vertex corners[4]) {
  static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  AddTriangles(texture, std::span<const Vertex>(corners, 4), kQuad);
}

void DrawList::AddQuad(const std::shared_ptr<media::Texture>& texture, RectF r, RectF uv, Color32 color) {
  Vertex v[4] = {
      {r.x, r.y, uv.x, uv.y, color},
      {r.x + r.width, r.y, uv.x + uv.width, uv.y, color},
      {r.x + r.width, r.y + r.height, uv.x + uv.width, uv.y + uv.height, color},
      {r.x, r.y + r.height, uv.x, uv.y + uv.height, color},
  };
  AddQuad(texture, v);
}

void DrawList::PushClipRect(RectF r) {
  // Intersects with the enclosing clip: {80,50,40,20} inside {0,0,100,100} gives {80,50,20,20}.
  // Disjoint rectangles give a zero width or height, and Append then drops everything until the
  // pop.
  if (!clipStack_.empty()) {
    const RectF& c = clipStack_.back();
    float x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
    float x1 = std::min(r.XMax(), c.XMax()), y1 = std::min(r.YMax(), c.YMax());
    r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clipStack_.push_back(r);
}

void DrawList::PopClipRect() {
  if (!clipStack_.empty()) clipStack_.pop_back();
}

void DrawList::BeginMask(bool showGraphic) {
  masks_.emplace_back();
  writingMask_ = true;
  showMaskGraphic_ = showGraphic;
}

void DrawList::EndMask() {
  // Without a BeginMask before it this does nothing, so the depth is not raised for a mask that
  // was never opened.
  if (!writingMask_) return;
  writingMask_ = false;
  ++maskDepth_;
}

void DrawList::PopMask() {
  // A mask still being written is closed first, so that maskDepth_ counts it and the reference
  // below is the value its shape left in the stencil.
  if (writingMask_) EndMask();
  if (masks_.empty() || maskDepth_ == 0) return;
  MaskRecord record = std::move(masks_.back());
  masks_.pop_back();
  StencilState s;
  s.func = StencilFunc::Equal;
  s.ref = uint8_t(std::clamp(maskDepth_, 0, 255));
  s.op = StencilOp::Decrement;
  s.colorWrite = false;
  // Calls Append directly: AddTriangles would use the current stencil state instead of the
  // decrementing one.
  for (auto& shape : record.shapes) Append(shape.texture, shape.vertices, shape.indices, s);
  --maskDepth_;
}

void DrawList::BeginCutout() { ++cutoutDepth_; }
void DrawList::EndCutout() {
  if (cutoutDepth_ > 0) --cutoutDepth_;
}

}  // namespace engine::render
