#pragma once
// Renderer: executes a DrawList on the GLES3 context that is current when it
// is created (an OffscreenContext, or the SDL host's window context). It draws
// into whatever framebuffer is bound: a RenderTarget, or the window (0). The
// context must have an 8-bit stencil buffer for masks; the stencil's contents
// mean nothing between frames.
//
// Textures are uploaded lazily at their first draw (and again when their
// Revision() changes): RGBA8 as is; DXT1/DXT5 compressed when the context has
// GL_EXT_texture_compression_s3tc, otherwise decoded to RGBA8 on the CPU.
// After upload the CPU copy is dropped unless the texture keeps it. GPU
// textures are freed when their Texture is destroyed or freed; the deletion is
// carried out at the renderer's next Render (or its destruction).
//
// Render the frame as: renderer.Render(list, {canvasW, canvasH, targetW, targetH}, clearColour).
// The canvas (origin bottom-left, y up, in canvas units) fills the whole viewport.
//
// Partial redraw (RenderKept): the frame is drawn into a kept target (a RenderTarget, colour
// and stencil) that still holds the last frame RenderKept drew there. The renderer compares
// the list with that frame's (damage.h: every piece of geometry with its place, texture and
// texture revision, colour, clip, stencil state and order) and draws again only the bounding
// box of what differs, old and new places, with the scissor on it: the clear, the stencil
// clear and every batch are cut to it, so the kept target ends with the pixels a full redraw
// would give. Nothing differs: nothing is drawn. It redraws everything when the damage
// covers more than half the target, on the first frame into a target, when the target is
// another one (RenderTarget::Serial) or its size, the canvas or the clear colour changed,
// and after InvalidateKept (call it when something else drew into the target). A texture
// whose content changes (a glyph atlas growing, a new upload) changes its revision, so
// everything drawn with it counts as damage. Present then copies the kept target to the
// window's framebuffer; with SetShowRedraws on, it tints the redrawn rectangle there, on the
// presented picture only (never in the kept target).
#include <memory>
#include <optional>
#include <string>

#include "engine/render/damage.h"
#include "engine/render/draw_list.h"

namespace engine::render {

struct Viewport {
  float canvasWidth = 1080;   // canvas units mapped onto the target's full width
  float canvasHeight = 1920;
  int pixelWidth = 1080;      // size of the bound framebuffer, pixels
  int pixelHeight = 1920;
};

struct RendererOptions {
  // False forces the CPU S3TC path even when the context could take the blocks.
  bool allowCompressedTextures = true;
  // False draws opaque rectangles whole even where later ones hide them (covered_start.h).
  bool cutCoveredRects = true;
};

struct RenderStats {
  int drawCalls = 0;
  int batches = 0;
  int triangles = 0;
  int textureUploads = 0;
  int skippedBatches = 0;  // on destroyed or unreadable textures
  // RenderKept: whether only part was drawn, and the rectangle drawn (the whole target for a
  // full redraw, empty when nothing changed). Render: false and the whole target.
  bool partial = false;
  PixelRect redrawn;
  // Fill, in pixels (triangle areas cut to their clip, a measure of the rasteriser's work;
  // a quad's covered area counts in full even where the stencil rejects it): everything
  // drawn, the part drawn with blending, the part reading a texture. And glBindTexture calls.
  double shadedPixels = 0;
  double blendedPixels = 0;
  double texturedPixels = 0;
  int textureBinds = 0;
  int cutRects = 0;  // rectangles drawn as the pieces later opaque ones leave visible
};

class RenderTarget;

class Renderer {
 public:
  // Null + reason when no usable GLES3 context is current.
  static std::unique_ptr<Renderer> Create(const RendererOptions& options = {}, std::string* error = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // True when DXT blocks are uploaded compressed.
  bool UsesCompressedTextures() const;
  // Clears colour (if given) and, when the list uses masks, the stencil; then draws the list.
  // A canvas-wide opaque plain-colour quad drawn with no mask in use hides everything before
  // it: the target is cleared to its colour instead (even with no clear given) and drawing
  // starts after it (covered_start.h); quads painting that colour where nothing else has
  // been drawn yet are left out, and opaque plain rectangles partly hidden by later opaque
  // ones are drawn as the pieces left visible. Batches that can join an earlier one of the same
  // state without a pixel changing are drawn with it (batch_order.h). Same pixels as
  // drawing it all in order.
  void Render(const DrawList& list, const Viewport& viewport, std::optional<media::Color> clear = media::Color::Black());
  const RenderStats& LastStats() const;

  // Draws the frame into `kept`, only where it differs from the last frame drawn there
  // (see above). Leaves `kept` bound.
  void RenderKept(const DrawList& list, const Viewport& viewport, media::Color clear, RenderTarget& kept);
  // The next RenderKept redraws everything.
  void InvalidateKept();
  // Copies `kept` onto the framebuffer `framebuffer` (0: the window's) of the same size, then
  // tints the last RenderKept's redrawn rectangle when SetShowRedraws is on.
  void Present(const RenderTarget& kept, unsigned framebuffer);
  void SetShowRedraws(bool show);
  bool ShowRedraws() const;

  // Makes sure the texture is on the GPU (normally done at first draw). False if it cannot be.
  bool Upload(media::Texture& texture);

 private:
  Renderer() = default;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine::render
