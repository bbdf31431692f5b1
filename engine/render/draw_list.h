#pragma once
// DrawList: the commands of one frame, recorded by the UI and executed by the
// Renderer. Geometry is given in CANVAS UNITS: origin at the canvas's
// bottom-left corner, y up; the renderer maps the canvas onto the target's
// pixels. Colours are straight (not premultiplied) RGBA8; blending is "alpha
// over". A null texture draws in plain vertex colour (a white texture).
//
// Batching: consecutive geometry with the same texture, clip rectangle and
// stencil state is merged into one draw call. Geometry on a destroyed texture
// is dropped when it is added (it draws nothing), and so is geometry that cannot touch a
// pixel: all its vertices at alpha 0, or its bounds wholly outside the current clip.
//
// Clipping: PushClipRect / PopClipRect (nested rectangles intersect).
//
// Masks (stencil), for the UI's Mask component, at mask depth d (0 at start):
//   BeginMask(showGraphic)  geometry that follows is the mask's shape: it adds 1
//                           to the stencil where it covers pixels already inside
//                           the d enclosing masks (fragments with alpha < 0.01 do
//                           not count); drawn in colour only when showGraphic
//   EndMask()               d becomes d + 1: later geometry draws only where
//                           the stencil equals d, i.e. inside every open mask
//   PopMask()               replays the shape of the innermost mask, taking the
//                           1 back out, and d becomes d - 1
//   BeginCutout/EndCutout   geometry between them draws where the stencil is NOT
//                           EQUAL to d: outside the innermost mask (a cut-out)
// Masks must be popped in reverse order; PopMask with no open mask does nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/media/geometry.h"
#include "engine/media/texture.h"

namespace engine::render {

using media::Color32;
using media::RectF;
using media::Vec2;

struct Vertex {
  float x = 0;  // canvas units
  float y = 0;
  float u = 0;  // texture coordinates, v = 0 at the texture's bottom row
  float v = 0;
  Color32 color;
};

enum class StencilFunc : uint8_t { Always, Equal, NotEqual };
enum class StencilOp : uint8_t { Keep, Increment, Decrement };

struct StencilState {
  StencilFunc func = StencilFunc::Always;
  uint8_t ref = 0;
  StencilOp op = StencilOp::Keep;  // applied where the test passes
  bool colorWrite = true;
  bool operator==(const StencilState&) const = default;
};

// One draw call: indices [firstIndex, firstIndex + indexCount) of the list.
struct DrawBatch {
  std::shared_ptr<media::Texture> texture;  // null: plain colour
  StencilState stencil;
  std::optional<RectF> clip;  // canvas units
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  // Plain colour or an opaque texture (Texture::IsOpaque), every vertex at alpha 255: drawn
  // without blending (same result, and software GL can then skip what lies beneath).
  bool opaque = false;
};

// One piece of geometry as it was added (a quad, a mesh, a mask shape's replay), in drawing
// order: what the renderer compares between frames to find what changed (damage.h).
struct DrawItem {
  uint32_t batch = 0;        // index into Batches()
  uint32_t firstIndex = 0;   // its indices: [firstIndex, firstIndex + indexCount)
  uint32_t indexCount = 0;
  uint32_t firstVertex = 0;  // its vertices: [firstVertex, firstVertex + vertexCount)
  uint32_t vertexCount = 0;
  RectF bounds;              // of its vertices, canvas units, before the clip
};

class DrawList {
 public:
  void Clear();

  // An axis-aligned quad; uv is (u0, v0, width, height) in texture coordinates.
  void AddQuad(const std::shared_ptr<media::Texture>& texture, RectF rect, RectF uv, Color32 color);
  void AddRect(RectF rect, Color32 color) { AddQuad(nullptr, rect, {0, 0, 1, 1}, color); }
  // Any quad: corners in order bottom-left, bottom-right, top-right, top-left.
  void AddQuad(const std::shared_ptr<media::Texture>& texture, const Vertex corners[4]);
  // A triangle mesh; indices refer to `vertices` (0-based).
  void AddTriangles(const std::shared_ptr<media::Texture>& texture, std::span<const Vertex> vertices,
                    std::span<const uint32_t> indices);

  void PushClipRect(RectF rect);
  void PopClipRect();

  void BeginMask(bool showGraphic);
  void EndMask();
  void PopMask();
  int MaskDepth() const { return maskDepth_; }
  void BeginCutout();
  void EndCutout();

  const std::vector<Vertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  const std::vector<DrawBatch>& Batches() const { return batches_; }
  const std::vector<DrawItem>& Items() const { return items_; }
  bool Empty() const { return indices_.empty(); }

 private:
  struct MaskShape {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::shared_ptr<media::Texture> texture;
  };
  struct MaskRecord {
    std::vector<MaskShape> shapes;
  };

  StencilState CurrentStencil() const;
  void Append(const std::shared_ptr<media::Texture>& texture, std::span<const Vertex> vertices,
              std::span<const uint32_t> indices, const StencilState& stencil);

  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawBatch> batches_;
  std::vector<DrawItem> items_;
  std::vector<RectF> clipStack_;
  std::vector<MaskRecord> masks_;  // open masks; back() is being written between BeginMask and EndMask
  int maskDepth_ = 0;
  bool writingMask_ = false;
  bool showMaskGraphic_ = false;
  int cutoutDepth_ = 0;
};

}  // namespace engine::render
