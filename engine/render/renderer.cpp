/*
 * Draws a DrawList of textured, clipped and masked triangles with OpenGL ES 3 into the framebuffer
 * that is bound. Render and RenderKept choose the area to redraw and pass it to State::Draw, which
 * drops or cuts hidden quads, merges batches, uploads the textures they need and issues the draw
 * calls. RenderKept relies on its target still holding the last frame; Present then copies that
 * target to a window. Textures own their GL objects, but their names return through a shared queue
 * that is emptied at the next draw. Everything that calls GL needs the renderer's context to be
 * current.
 */
#include "engine/render/renderer.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/core/log.h"
#include "engine/media/s3tc.h"
#include "engine/render/batch_order.h"
#include "engine/render/covered_start.h"
#include "engine/render/gl.h"
#include "engine/render/render_target.h"

namespace engine::render {
namespace {

// Maps canvas units to clip space: on a canvas 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5.
// The y axis is not turned over, so canvas y = 0 is the bottom row in GL terms.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_canvas;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos / u_canvas * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Three fragment programs, so the common cases stay simple enough for software GL's fast
// paths: plain colour (no texture fetch), textured (no discard), and mask shapes (discard
// below the alpha clip, so transparent parts of a shape do not count as inside the mask).
const char* kFragmentShaderColor = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  o_color = v_color;
}
)";

const char* kFragmentShaderTextured = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  o_color = texture(u_tex, v_uv) * v_color;
}
)";

// The limit 0.01 lies between two byte values: an alpha of 2 / 255 (0.0078) is discarded, and 3 /
// 255 (0.0118) is kept and changes the stencil.
const char* kFragmentShaderMask = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  vec4 c = texture(u_tex, v_uv) * v_color;
  if (c.a < 0.01) discard;
  o_color = c;
}
)";

// GPU names freed by textures go here; the renderer deletes them with its context current.
struct DeleteQueue {
  // Guards names, since a texture may be destroyed on another thread than the one that draws.
  std::mutex mutex;
  std::vector<GLuint> names;
};

// Textures record this number instead of the renderer's address, so a new renderer at a reused
// address does not take an old one's textures for its own.
std::atomic<uint64_t> gNextRendererId{1};

// The GL side of a media::Texture: a texture name and the id of the renderer that made it. The
// name is valid only in that renderer's context, so Owner has to be compared before Name is used.
class GlTexture final : public media::GpuTexture {
 public:
  GlTexture(GLuint name, uint64_t owner, std::shared_ptr<DeleteQueue> queue)
      : name_(name), owner_(owner), queue_(std::move(queue)) {}
  // Makes no GL call, so it needs no current context. The shared pointer keeps the queue alive
  // even when the renderer has gone first.
  ~GlTexture() override {
    std::lock_guard lock(queue_->mutex);
    queue_->names.push_back(name_);
  }
  GLuint Name() const { return name_; }
  uint64_t Owner() const { return owner_; }

 private:
  GLuint name_;
  uint64_t owner_;
  std::shared_ptr<DeleteQueue> queue_;
};

// Returns 0 on failure, with the compiler's message in log, cut to what fits in the buffer. On
// success the caller owns the shader.
GLuint Compile(GLenum type, const char* src, std::string& log) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log = buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The order has to match the fragments array in Create, which fills programs by index.
// kProgramCount stays last, because it sizes both arrays.
enum ProgramKind { kColorProgram, kTexturedProgram, kMaskProgram, kProgramCount };

struct Program {
  GLuint name = 0;
  // A location stays -1 when the program has no such uniform, as u_tex in the plain-colour
  // program; Draw tests uTex for that.
  GLint uCanvas = -1, uTex = -1;
};

}  // namespace

// Holds the GL objects, the statistics and what is remembered of the kept frame. The index and
// vertex vectors live here so that their storage is reused from frame to frame.
struct Renderer::State {
  uint64_t id = 0;
  RendererOptions options;
  bool s3tc = false;
  Program programs[kProgramCount];
  GLuint vao = 0, vbo = 0, ibo = 0, white = 0;
  std::shared_ptr<DeleteQueue> deletes = std::make_shared<DeleteQueue>();
  RenderStats stats;
  std::vector<uint32_t> mergedIndices;  // this frame's indices in drawing order
  std::vector<Vertex> extraVertices;    // the pieces of cut rectangles, after the list's vertices
  // Indices of those pieces, already counted from the start of the joined vertex buffer, so they
  // need no further offset.
  std::vector<uint32_t> extraIndices;
  // Partial redraw: the frame last drawn by RenderKept and where.
  DamageTracker damage;
  // 0 matches no RenderTarget, as serials start at 1, so the first RenderKept resets the tracker.
  uint64_t keptSerial = 0;
  std::optional<media::Color> keptClear;
  bool showRedraws = false;

  void CountFill(const DrawList& list, const Viewport& vp, size_t firstBatch, uint32_t firstIndex,
                 const std::vector<uint32_t>& hidden, const PixelRect* only);
  void DiscountCuts(const DrawList& list, const Viewport& vp, const std::vector<RectCut>& cuts, const PixelRect* only);
  void Draw(const DrawList& list, const Viewport& vp, std::optional<media::Color> clear, const PixelRect* only,
            Renderer& r);

  // Takes the names out under the lock and deletes them after it is released, so a texture
  // destroyed meanwhile on another thread does not wait for GL. Needs the renderer's context to be
  // current.
  void FlushDeletes() {
    std::vector<GLuint> names;
    {
      std::lock_guard lock(deletes->mutex);
      names.swap(deletes->names);
    }
    if (!names.empty()) glDeleteTextures(GLsizei(names.size()), names.data());
  }
};

std::unique_ptr<Renderer> Renderer::Create(const RendererOptions& options, std::string* error) {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // The version string is null when no context is current. The test accepts 3.0 and later 3.x
  // contexts, and refuses desktop GL and ES 2.
  if (!version || std::strstr(version, "OpenGL ES 3") == nullptr) {
    if (error) *error = std::string("renderer: no OpenGL ES 3 context is current (") + (version ? version : "none") + ")";
    return nullptr;
  }
  std::unique_ptr<Renderer> r(new Renderer());
  r->state_ = std::make_unique<State>();
  State& s = *r->state_;
  s.id = gNextRendererId++;
  s.options = options;
  const auto* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  // Compressed upload needs both the option and the driver's extension; otherwise Upload unpacks
  // DXT data to RGBA8 on the CPU.
  s.s3tc = options.allowCompressedTextures && ext && std::strstr(ext, "GL_EXT_texture_compression_s3tc") != nullptr;

  std::string log;
  const char* fragments[kProgramCount] = {kFragmentShaderColor, kFragmentShaderTextured, kFragmentShaderMask};
  for (int i = 0; i < kProgramCount; ++i) {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, log);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragments[i], log) : 0;
    if (!vs || !fs) {
      if (vs) glDeleteShader(vs);
      if (error) *error = "renderer: shader compile failed: " + log;
      return nullptr;
    }
    Program& prog = s.programs[i];
    // The name is stored in the state before linking, so if this or a later program fails, the
    // destructor deletes it along with the earlier ones.
    prog.name = glCreateProgram();
    glAttachShader(prog.name, vs);
    glAttachShader(prog.name, fs);
    glLinkProgram(prog.name);
    // The program keeps its attached shaders alive; these calls only mark them, and they go when
    // the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(prog.name, GL_LINK_STATUS, &linked);
    if (!linked) {
      if (error) *error = "renderer: shader link failed";
      return nullptr;
    }
    prog.uCanvas = glGetUniformLocation(prog.name, "u_canvas");
    prog.uTex = glGetUniformLocation(prog.name, "u_tex");
  }

  glGenVertexArrays(1, &s.vao);
  glGenBuffers(1, &s.vbo);
  glGenBuffers(1, &s.ibo);
  // The vertex array object records the attribute layout and the index buffer binding, so Draw
  // only has to bind it. The GL_ARRAY_BUFFER binding is not part of it, which is why Draw binds
  // vbo itself before filling it.
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  // Four normalised bytes: 255 reaches the shader as 1.0. The pointer arguments here are byte
  // offsets into vbo, which has to be bound at this point.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);

  GLint maxTextureSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSide);
  media::SetMaxTextureSide(maxTextureSide);  // decoders refuse larger pictures from here on

  // The mask program always samples a texture. A mask shape without one samples this white texel,
  // which leaves its vertex colour unchanged.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.white);
  glBindTexture(GL_TEXTURE_2D, s.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return r;
}

// Has to run with the context current. Queued names are deleted first, since no later draw will
// empty the queue.
Renderer::~Renderer() {
  if (!state_) return;
  State& s = *state_;
  s.FlushDeletes();
  // Textures still holding our GPU objects keep queueing into the (now orphaned) queue;
  // those names go away with the context.
  if (s.white) glDeleteTextures(1, &s.white);
  if (s.vbo) glDeleteBuffers(1, &s.vbo);
  if (s.ibo) glDeleteBuffers(1, &s.ibo);
  if (s.vao) glDeleteVertexArrays(1, &s.vao);
  for (auto& p : s.programs)
    if (p.name) glDeleteProgram(p.name);
}

bool Renderer::UsesCompressedTextures() const { return state_->s3tc; }
const RenderStats& Renderer::LastStats() const { return state_->stats; }

// Makes sure the texture has an up-to-date GL object of this renderer, and returns whether it can
// be drawn. Draw calls it for each textured batch it reaches, so the unchanged case returns before
// any GL call.
bool Renderer::Upload(media::Texture& texture) {
  State& s = *state_;
  if (texture.IsDestroyed()) return false;
  auto* gpu = dynamic_cast<GlTexture*>(texture.Gpu());
  // The cast gives null for a texture with no GPU object or one of another class, and both then
  // count as not ours.
  bool mine = gpu && gpu->Owner() == s.id;
  if (mine && texture.GpuRevision() == texture.Revision()) return true;
  if (!texture.HasCpuData()) {
    // Uploaded by another renderer (or its data was dropped): nothing to upload from.
    return mine;
  }
  // A texture that is already ours keeps its GL name and only gets new contents, so nothing is
  // queued for deletion.
  GLuint name = mine ? gpu->Name() : 0;
  if (!name) glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows are tightly packed. With the default alignment of 4, an A8 picture 3 texels wide would be
  // read as if each row took 4 bytes, and would come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const auto& data = texture.CpuData();
  int w = texture.Width(), h = texture.Height();
  if (texture.Format() == media::TextureFormat::RGBA8) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
  } else if (texture.Format() == media::TextureFormat::A8) {
    // One byte a texel, sampled as (1, 1, 1, coverage): the same shader as RGBA8.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, data.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  } else if (s.s3tc) {
    // Only the compressed formats reach this branch and the next: what is not DXT1 is handled as
    // DXT5 in both.
    GLenum fmt = texture.Format() == media::TextureFormat::DXT1 ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                                                                : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, fmt, w, h, 0, GLsizei(data.size()), data.data());
  } else {
    auto rgba = media::DecompressS3tc(
        texture.Format() == media::TextureFormat::DXT1 ? media::S3tcFormat::DXT1 : media::S3tcFormat::DXT5, w, h,
        data.data(), data.size());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  GLint wrap = texture.Wrap() == media::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    // A GL error is only logged. The revision is still recorded below, so the upload is not
    // repeated, nor the warning, until the contents change.
    Log::Warning("renderer: upload of texture \"" + texture.Name() + "\" failed (GL error " + std::to_string(err) + ")");
  }
  if (mine) {
    texture.SetGpuRevision(texture.Revision());  // same GL name, new contents
  } else {
    // The texture takes ownership of the GL object, which holds a share of the delete queue for
    // when it is destroyed.
    texture.AttachGpu(std::make_unique<GlTexture>(name, s.id, s.deletes), texture.Revision());
  }
  ++s.stats.textureUploads;
  texture.OnUploaded();
  return true;
}

// Redraws the whole viewport into whichever framebuffer is bound. Without a clear colour the old
// pixels stay underneath. The damage tracker is not touched.
void Renderer::Render(const DrawList& list, const Viewport& vp, std::optional<media::Color> clear) {
  State& s = *state_;
  s.stats = {};
  s.stats.redrawn = {0, 0, vp.pixelWidth, vp.pixelHeight};
  s.Draw(list, vp, clear, nullptr, *this);
}

// For when the kept pixels can no longer be relied on: the same reset that RenderKept does after a
// change of target or clear colour.
void Renderer::InvalidateKept() { state_->damage.Reset(); }
void Renderer::SetShowRedraws(bool show) { state_->showRedraws = show; }
bool Renderer::ShowRedraws() const { return state_->showRedraws; }

// Draws the list into a target that still holds the previous frame, so only what changed has to be
// redrawn. It ends in one of three ways: nothing drawn, a redraw cut to the damaged rectangle, or
// a full redraw. LastStats tells which, and Present takes its tint rectangle from there.
void Renderer::RenderKept(const DrawList& list, const Viewport& vp, media::Color clear, RenderTarget& kept) {
  State& s = *state_;
  s.stats = {};
  kept.Bind();
  // Compares the serial, not the address, because a new target may sit where the old one was. A
  // different clear colour changes pixels that no item covers, so it also rules out a partial
  // redraw.
  const bool sameTarget = kept.Serial() == s.keptSerial && s.keptClear && s.keptClear->r == clear.r &&
                          s.keptClear->g == clear.g && s.keptClear->b == clear.b && s.keptClear->a == clear.a;
  if (!sameTarget) s.damage.Reset();
  s.keptSerial = kept.Serial();
  s.keptClear = clear;
  const PixelRect whole{0, 0, vp.pixelWidth, vp.pixelHeight};
  std::optional<PixelRect> damage;
  // The tracker's rectangle is only usable when the viewport fills the target exactly; otherwise
  // it is reset and the whole frame is drawn.
  if (vp.canvasWidth > 0 && vp.canvasHeight > 0 && vp.pixelWidth == kept.Width() && vp.pixelHeight == kept.Height())
    damage = s.damage.Update(list, vp.canvasWidth, vp.canvasHeight, vp.pixelWidth, vp.pixelHeight);
  else
    s.damage.Reset();
  if (damage && damage->Empty()) {
    s.stats.partial = true;
    s.stats.redrawn = {};
    // Draw would have done this; without it, names freed during a still scene would pile up.
    s.FlushDeletes();
    return;
  }
  // A partial redraw is used up to half the area. On a 1000 x 1000 target, damage of 700 x 700
  // (490000, doubled 980000) is drawn alone, while 710 x 710 (504100, doubled 1008200) redraws
  // everything. No rectangle at all also means a full redraw.
  if (damage && damage->Area() * 2 <= whole.Area()) {
    s.stats.partial = true;
    s.stats.redrawn = *damage;
    s.Draw(list, vp, clear, &*damage, *this);
  } else {
    s.stats.redrawn = whole;
    s.Draw(list, vp, clear, nullptr, *this);
  }
}

// Copies the kept target to the given framebuffer one pixel to one, and leaves that framebuffer
// bound for both reading and drawing. The tint goes on the copy, never into kept, where it would
// stay in later frames.
void Renderer::Present(const RenderTarget& kept, unsigned framebuffer) {
  State& s = *state_;
  const int w = kept.Width(), h = kept.Height();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, kept.Framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  // A blit is cut by the scissor, so one left on would copy only part of the picture.
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  const PixelRect& d = s.stats.redrawn;
  if (!s.showRedraws || d.Empty()) return;
  // A translucent tint over the redrawn rectangle, in pixels (canvas = target).
  DrawList tint;
  tint.AddRect({float(d.x), float(d.y), float(d.width), float(d.height)}, Color32{255, 0, 160, 70});
  // Draw adds to the statistics, so they are put back afterwards and LastStats goes on describing
  // the real frame.
  const RenderStats stats = s.stats;
  s.Draw(tint, {float(w), float(h), w, h}, std::nullopt, nullptr, *this);
  s.stats = stats;
}

// Estimates how many pixels the items fill, from geometry alone and without asking GL. It skips
// what lies before the starting point and the quads in hidden. Rectangles that are cut later count
// here in full; DiscountCuts takes the difference off again.
void Renderer::State::CountFill(const DrawList& list, const Viewport& vp, size_t firstBatch, uint32_t firstIndex,
                                const std::vector<uint32_t>& hidden, const PixelRect* only) {
  const float sx = float(vp.pixelWidth) / vp.canvasWidth, sy = float(vp.pixelHeight) / vp.canvasHeight;
  const auto& vs = list.Vertices();
  const auto& is = list.Indices();
  size_t nextHidden = 0;
  for (const DrawItem& it : list.Items()) {
    if (it.batch < firstBatch || (it.batch == firstBatch && it.firstIndex < firstIndex)) continue;
    while (nextHidden < hidden.size() && hidden[nextHidden] < it.firstIndex) ++nextHidden;
    // One pass is enough because hidden is walked forward alongside the items, which relies on
    // both being in rising index order.
    if (nextHidden < hidden.size() && hidden[nextHidden] == it.firstIndex) continue;
    const DrawBatch& b = list.Batches()[it.batch];
    float x0 = it.bounds.x * sx, y0 = it.bounds.y * sy, x1 = it.bounds.XMax() * sx, y1 = it.bounds.YMax() * sy;
    // The area of the bounds before clipping, the divisor for the share that is left. A zero here
    // is skipped below, before the division.
    const float whole = (x1 - x0) * (y1 - y0);
    if (b.clip) {
      x0 = std::max(x0, b.clip->x * sx), y0 = std::max(y0, b.clip->y * sy);
      x1 = std::min(x1, b.clip->XMax() * sx), y1 = std::min(y1, b.clip->YMax() * sy);
    }
    if (only) {
      x0 = std::max(x0, float(only->x)), y0 = std::max(y0, float(only->y));
      x1 = std::min(x1, float(only->x + only->width)), y1 = std::min(y1, float(only->y + only->height));
    }
    if (x1 <= x0 || y1 <= y0 || whole <= 0) continue;
    double area = 0;
    for (uint32_t i = it.firstIndex; i + 3 <= it.firstIndex + it.indexCount; i += 3) {
      const Vertex &a = vs[is[i]], &c = vs[is[i + 1]], &d = vs[is[i + 2]];
      // Half the cross product is the triangle's area in canvas units, and sx * sy turns it into
      // pixels. The absolute value makes the winding irrelevant.
      area += std::abs((c.x - a.x) * (d.y - a.y) - (d.x - a.x) * (c.y - a.y)) * 0.5 * sx * sy;
    }
    // Scales by the share of the bounds that is left: a 100 x 50 rectangle clipped to half its
    // width counts 5000 * 2500 / 5000 = 2500. This is exact for upright rectangles and an estimate
    // for other shapes.
    area *= (x1 - x0) * (y1 - y0) / whole;  // the part the clip leaves
    stats.shadedPixels += area;
    if (!b.opaque && b.stencil.colorWrite) stats.blendedPixels += area;
    if (b.texture) stats.texturedPixels += area;
  }
}

// What the cut rectangles no longer fill: their whole area (cut to clip and damage) less
// their pieces'.
void Renderer::State::DiscountCuts(const DrawList& list, const Viewport& vp, const std::vector<RectCut>& cuts,
                                   const PixelRect* only) {
  if (cuts.empty()) return;
  const float sx = float(vp.pixelWidth) / vp.canvasWidth, sy = float(vp.pixelHeight) / vp.canvasHeight;
  // Moves only forward from cut to cut, so the cuts have to come in rising quad order, like the
  // batches.
  size_t bi = 0;
  const auto& batches = list.Batches();
  for (const RectCut& c : cuts) {
    while (bi + 1 < batches.size() && batches[bi].firstIndex + batches[bi].indexCount <= c.quad) ++bi;
    // The huge limits stand for "no clip", so the min and max below need no special case.
    float cx0 = -1e30f, cy0 = -1e30f, cx1 = 1e30f, cy1 = 1e30f;
    if (batches[bi].clip) {
      const RectF& k = *batches[bi].clip;
      cx0 = k.x * sx, cy0 = k.y * sy, cx1 = k.XMax() * sx, cy1 = k.YMax() * sy;
    }
    if (only) {
      cx0 = std::max(cx0, float(only->x)), cy0 = std::max(cy0, float(only->y));
      cx1 = std::min(cx1, float(only->x + only->width)), cy1 = std::min(cy1, float(only->y + only->height));
    }
    // Takes corners in canvas units and returns the pixels left inside the clip and the damage, or
    // 0 when nothing is left.
    auto area = [&](float x0, float y0, float x1, float y1) {
      x0 = std::max(x0 * sx, cx0), y0 = std::max(y0 * sy, cy0), x1 = std::min(x1 * sx, cx1), y1 = std::min(y1 * sy, cy1);
      return x1 > x0 && y1 > y0 ? double(x1 - x0) * double(y1 - y0) : 0.0;
    };
    const Vertex& a = list.Vertices()[list.Indices()[c.quad]];
    float x0 = a.x, y0 = a.y, x1 = a.x, y1 = a.y;
    // The six indices of a quad may start at any corner, so its rectangle is found as the extent
    // of all of them.
    for (uint32_t k = c.quad; k < c.quad + 6; ++k) {
      const Vertex& v = list.Vertices()[list.Indices()[k]];
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    double saved = area(x0, y0, x1, y1);
    // Each piece is four vertices, with 0 and 2 at opposite corners. If a 100 x 100 rectangle
    // keeps a single piece of 100 x 60, then saved is 10000 - 6000 = 4000.
    for (size_t v = 0; v + 4 <= c.pieces.size(); v += 4) saved -= area(c.pieces[v].x, c.pieces[v].y, c.pieces[v + 2].x, c.pieces[v + 2].y);
    stats.shadedPixels -= saved;
    if (!batches[bi].opaque) stats.blendedPixels -= saved;
    ++stats.cutRects;
  }
}

// Draws the list into the bound framebuffer, the whole of it or only the rectangle in only.
// Clearing comes first, then the vertex and index buffers are filled, and then the merged draws
// run with as few state changes as possible. It sets the GL state it depends on itself, so the
// host may change that between frames.
void Renderer::State::Draw(const DrawList& list, const Viewport& vp, std::optional<media::Color> clear,
                           const PixelRect* only, Renderer& r) {
  State& s = *this;
  s.FlushDeletes();

  glViewport(0, 0, vp.pixelWidth, vp.pixelHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // A partial redraw cuts everything, the clears included, to the damaged rectangle.
  if (only) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(only->x, only->y, only->width, only->height);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glDisable(GL_STENCIL_TEST);
  // glClear obeys the colour mask, so a mask left partly off would keep the clear from reaching
  // some channels.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // A canvas-wide opaque quad hides what comes before it: clear to its colour instead
  // (the same pixels, without shading the whole target twice).
  // In a partial redraw, a quad covering the whole damaged rectangle is drawn instead of
  // the clear: with the scissor on, GL clears by drawing a quad anyway.
  std::optional<CoveredStart> start;
  if (!list.Empty() && vp.canvasWidth > 0 && vp.canvasHeight > 0) {
    if (only) {
      // Turns the damage from pixels back into canvas units: with 1600 pixels for a canvas of 800,
      // sx is 2 and a pixel x of 100 becomes 50.
      const float sx = float(vp.pixelWidth) / vp.canvasWidth, sy = float(vp.pixelHeight) / vp.canvasHeight;
      start = FindCoveredStart(list, RectF{only->x / sx, only->y / sy, only->width / sx, only->height / sy});
    } else {
      start = FindCoveredStart(list, vp.canvasWidth, vp.canvasHeight);
    }
  }
  // A partial redraw draws the covering quad itself and needs no clear; a full one replaces the
  // quad with the clear. firstIndex below follows the same choice.
  if (start && only) {
    clear.reset();
  } else if (start) {
    const Color32 c = start->clearColor;
    clear = media::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
  }
  // The stencil only matters inside a frame that uses masks, so it is cleared only then.
  bool stencil = false;
  for (const DrawBatch& b : list.Batches()) stencil |= !(b.stencil == StencilState{});
  GLbitfield mask = 0;
  if (stencil) {
    // The stencil clear obeys the write mask too, so all eight bits are opened first.
    glStencilMask(0xFF);
    glClearStencil(0);
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  if (clear) {
    glClearColor(clear->r, clear->g, clear->b, clear->a);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (mask) glClear(mask);
  // The clear has already happened, so an empty list still gives an empty picture. Leaving here
  // also keeps a zero canvas size out of the divisions below.
  if (list.Empty() || vp.canvasWidth <= 0 || vp.canvasHeight <= 0) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }

  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
  // With the colour factors it would stay at 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Uniforms belong to a program, so each one needs the canvas size, which may differ from the
  // last call.
  for (auto& p : s.programs) {
    glUseProgram(p.name);
    glUniform2f(p.uCanvas, vp.canvasWidth, vp.canvasHeight);
    if (p.uTex >= 0) glUniform1i(p.uTex, 0);
  }
  // From here to stencilState the variables mirror the GL state, and they have to start out equal
  // to what was set above. Values such as -1 and ~0u match nothing real, so the first draw sets
  // its program, texture and box.
  int current = -1;
  bool opaqueState = false;  // blending is on
  GLuint boundTexture = ~0u;
  bool scissorOn = only != nullptr, stencilOn = false, stencilSet = false, colorWrite = true;
  std::array<int, 4> scissorBox{-1, -1, -1, -1};
  if (only) scissorBox = {only->x, only->y, only->width, only->height};
  StencilState stencilState;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(s.vao);
  const size_t firstBatch = start ? start->batch : 0;
  // Quads painting the clear colour where only the clear is are left out, rectangles partly
  // hidden by later opaque ones are drawn as their visible pieces (covered_start.h); batches
  // that can join an earlier one without a pixel changing do (batch_order.h).
  const std::vector<uint32_t> hidden = start ? FindClearColourQuads(list, *start) : std::vector<uint32_t>{};
  // A partial redraw starts at the covering quad, which it has to draw; a full one starts at
  // start->index, since the clear stands in for the quad.
  const uint32_t firstIndex = !start ? 0 : only ? start->quadIndex : start->index;
  const float sx = float(vp.pixelWidth) / vp.canvasWidth, sy = float(vp.pixelHeight) / vp.canvasHeight;
  const std::vector<RectCut> cuts =
      s.options.cutCoveredRects ? CutCoveredRects(list, firstBatch, firstIndex, hidden, sx, sy) : std::vector<RectCut>{};
  std::vector<QuadSwap> swaps;
  s.extraVertices.clear();
  s.extraIndices.clear();
  {
    // Merges the hidden quads and the cuts into one list in rising quad order: hidden 6 and 30
    // with a cut at 12 give 6, 12, 30. A swap with count 0 replaces its quad with nothing.
    size_t h = 0, c = 0;
    const auto base = uint32_t(list.Vertices().size());
    while (h < hidden.size() || c < cuts.size()) {
      if (c == cuts.size() || (h < hidden.size() && hidden[h] < cuts[c].quad)) {
        swaps.push_back({hidden[h++], 0, 0});
        continue;
      }
      const RectCut& cut = cuts[c++];
      QuadSwap q{cut.quad, uint32_t(s.extraIndices.size()), 0};
      for (size_t v = 0; v + 4 <= cut.pieces.size(); v += 4) {
        // extraVertices grows only after this loop, so its size is the same for each piece of the
        // cut. With 400 list vertices and 8 extra ones, the piece at v = 4 starts at 412 and uses
        // 412, 413, 414, 412, 414, 415.
        const uint32_t bl = base + uint32_t(s.extraVertices.size() + v);
        for (uint32_t k : {bl, bl + 1, bl + 2, bl, bl + 2, bl + 3}) s.extraIndices.push_back(k);
      }
      q.count = uint32_t(s.extraIndices.size()) - q.first;
      s.extraVertices.insert(s.extraVertices.end(), cut.pieces.begin(), cut.pieces.end());
      swaps.push_back(q);
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  const auto listBytes = GLsizeiptr(list.Vertices().size() * sizeof(Vertex));
  const auto extraBytes = GLsizeiptr(s.extraVertices.size() * sizeof(Vertex));
  if (extraBytes == 0) {
    glBufferData(GL_ARRAY_BUFFER, listBytes, list.Vertices().data(), GL_STREAM_DRAW);
  } else {
    // Reserves room for both parts and fills them one after the other. The list's vertices come
    // first, so its own indices stay valid.
    glBufferData(GL_ARRAY_BUFFER, listBytes + extraBytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, listBytes, list.Vertices().data());
    glBufferSubData(GL_ARRAY_BUFFER, listBytes, extraBytes, s.extraVertices.data());
  }
  // Fills mergedIndices, and the draws it returns refer to positions in there, not in the list. It
  // therefore has to run before the index buffer is filled.
  const std::vector<MergedDraw> draws =
      MergeBatches(list, firstBatch, firstIndex, s.mergedIndices, swaps, s.extraIndices);
  s.stats.batches = int(list.Batches().size() - firstBatch);
  s.CountFill(list, vp, firstBatch, firstIndex, hidden, only);
  s.DiscountCuts(list, vp, cuts, only);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(s.mergedIndices.size() * sizeof(uint32_t)),
               s.mergedIndices.data(), GL_STREAM_DRAW);

  const auto& batches = list.Batches();
  for (const MergedDraw& d : draws) {
    const DrawBatch& b = batches[d.batch];
    const uint32_t first = d.firstIndex, count = d.indexCount;
    if (count == 0) continue;
    GLuint tex = s.white;
    if (b.texture) {
      // Upload may bind a texture behind the back of boundTexture. That does no harm, as it binds
      // this batch's own texture, which is the one the check below asks for.
      if (!r.Upload(*b.texture)) {
        ++s.stats.skippedBatches;
        continue;
      }
      auto* gpu = dynamic_cast<GlTexture*>(b.texture->Gpu());
      if (!gpu || gpu->Owner() != s.id) {
        ++s.stats.skippedBatches;
        continue;
      }
      tex = gpu->Name();
    }
    // State is set only where it changes: with software GL every change costs validation
    // at the next draw. The plain-colour program samples nothing, so its batches leave the
    // bound texture alone.
    const StencilState& st = b.stencil;
    // A batch that changes the stencil is a mask shape and needs the discarding program, textured
    // or not. Content drawn inside a mask only tests the stencil and uses the ordinary programs.
    int kind = st.op != StencilOp::Keep ? kMaskProgram : b.texture ? kTexturedProgram : kColorProgram;
    if (kind != kColorProgram && tex != boundTexture) {
      glBindTexture(GL_TEXTURE_2D, tex);
      boundTexture = tex;
      ++s.stats.textureBinds;
    }
    std::array<int, 4> box{0, 0, 0, 0};
    if (b.clip) {
      // Rounds each edge, not the width, to the nearest pixel, so clips sharing an edge leave
      // neither gap nor overlap. With sx = 1.5, a clip from 1 to 4 has edges 1.5 and 6, giving x =
      // 2 and a width of 4.
      int x0 = int(std::floor(b.clip->x * sx + 0.5f)), y0 = int(std::floor(b.clip->y * sy + 0.5f));
      int x1 = int(std::floor(b.clip->XMax() * sx + 0.5f)), y1 = int(std::floor(b.clip->YMax() * sy + 0.5f));
      // A negative size would be a GL error, and the box would then stay at the previous one.
      box = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    if (only) {
      // The batch's clip cut to the damage (the whole damage without a clip).
      int x0 = only->x, y0 = only->y, x1 = only->x + only->width, y1 = only->y + only->height;
      if (b.clip) {
        x0 = std::max(x0, box[0]), y0 = std::max(y0, box[1]);
        x1 = std::min(x1, box[0] + box[2]), y1 = std::min(y1, box[1] + box[3]);
      }
      if (x1 <= x0 || y1 <= y0) continue;  // wholly outside the damage
      box = {x0, y0, x1 - x0, y1 - y0};
    }
    const bool scissor = b.clip || only;
    if (scissor != scissorOn) {
      if (scissor) glEnable(GL_SCISSOR_TEST);
      else glDisable(GL_SCISSOR_TEST);
      scissorOn = scissor;
    }
    if (scissor && box != scissorBox) {
      glScissor(box[0], box[1], box[2], box[3]);
      scissorBox = box;
    }
    // The test can only be off when a batch neither looks at the stencil nor changes it: GL does
    // not update the stencil while the test is disabled.
    const bool stencilTest = !(st.func == StencilFunc::Always && st.op == StencilOp::Keep);
    if (stencilTest != stencilOn) {
      if (stencilTest) glEnable(GL_STENCIL_TEST);
      else glDisable(GL_STENCIL_TEST);
      stencilOn = stencilTest;
    }
    // stencilSet is false until the first masked batch, because the function and operation that GL
    // holds from earlier are not known here.
    if (stencilTest && !(stencilSet && st.func == stencilState.func && st.ref == stencilState.ref &&
                         st.op == stencilState.op)) {
      GLenum func = st.func == StencilFunc::Always ? GL_ALWAYS : st.func == StencilFunc::Equal ? GL_EQUAL : GL_NOTEQUAL;
      glStencilFunc(func, st.ref, 0xFF);
      GLenum op = st.op == StencilOp::Increment ? GL_INCR : st.op == StencilOp::Decrement ? GL_DECR : GL_KEEP;
      // Only pixels that pass the test change. With Equal, ref 1 and Increment, a pixel at 1 goes
      // to 2 and one at 0 stays, so a nested mask keeps to its parent.
      glStencilOp(GL_KEEP, GL_KEEP, op);
      stencilState = st;
      stencilSet = true;
    }
    if (b.opaque != opaqueState) {
      if (b.opaque) glDisable(GL_BLEND);
      else glEnable(GL_BLEND);
      opaqueState = b.opaque;
    }
    if (kind != current) {
      glUseProgram(s.programs[kind].name);
      current = kind;
    }
    if (st.colorWrite != colorWrite) {
      GLboolean cw = st.colorWrite ? GL_TRUE : GL_FALSE;
      glColorMask(cw, cw, cw, cw);
      colorWrite = st.colorWrite;
    }
    // The last argument is a byte offset into the bound index buffer, not an address: first = 30
    // gives 120.
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)));
    ++s.stats.drawCalls;
    s.stats.triangles += int(count / 3);
  }
  // Leaves a known state for whoever draws next in this context. A colour mask still off after a
  // mask shape would also block their clears.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Unbound so that an index buffer bound elsewhere is not recorded in this vertex array object.
  glBindVertexArray(0);
}

}  // namespace engine::render
