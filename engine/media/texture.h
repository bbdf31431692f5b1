#pragma once
// Texture: pixels (RGBA8), coverage (A8: one byte a texel, drawn as white with that alpha)
// or S3TC blocks (DXT1, DXT5) held on the CPU until a renderer uploads them. No mip chain. Textures are created without any GL
// context (tests run without a renderer); upload is lazy, at first draw.
//
// Row order: row 0 (and block row 0) is the BOTTOM of the picture. Sprite
// rectangles use the same origin, bottom-left, so a rect slices the same
// frame from a PNG sheet (rows flipped on decode) and a DDS sheet (blocks
// flipped on load, see dds.h).
//
// Ownership: std::shared_ptr<Texture>. Destroy() frees CPU and GPU memory at
// once; a destroyed texture stays a valid object, reports IsDestroyed(), and
// anything drawn with it (sprites, images, quads) draws nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/image.h"

namespace engine::media {

enum class TextureFormat { RGBA8, DXT1, DXT5, A8 };
enum class WrapMode { Clamp, Repeat };

const char* TextureFormatName(TextureFormat format);

// Limits every decoder checks from a file's header, before it allocates anything: a side
// of 0 or above MaxTextureSide(), or more than MaxTexturePixels() pixels, is refused.
// MaxTextureSide() starts at 16384 and the renderer lowers it to the device's own maximum
// (GL_MAX_TEXTURE_SIZE) when its context starts. Main loop and workers may read them.
int MaxTextureSide();
void SetMaxTextureSide(int side);  // values below 1 are ignored
size_t MaxTexturePixels();         // 4096 * 4096
bool TextureSizeAllowed(int64_t width, int64_t height);
// Bytes of a level of the given size (S3TC: 8 or 16 bytes per 4x4 block; A8: 1 a texel).
size_t TextureDataSize(TextureFormat format, int width, int height);

// The renderer's side of a texture. Destroying it releases the GPU memory
// (the renderer decides how and when; media knows nothing of GL).
class GpuTexture {
 public:
  virtual ~GpuTexture() = default;
};

class Texture {
 public:
  // pixels: width*height*4 bytes, bottom row first. Returns null on a size mismatch.
  static std::shared_ptr<Texture> CreateRGBA8(std::string name, int width, int height, std::vector<uint8_t> pixels);
  static std::shared_ptr<Texture> FromImage(std::string name, Image image);
  // coverage: width*height bytes, bottom row first; drawn as white with alpha = coverage (the
  // glyph atlas: a quarter of the bytes of the same page in RGBA8). Null on a size mismatch.
  static std::shared_ptr<Texture> CreateA8(std::string name, int width, int height, std::vector<uint8_t> coverage);
  // blocks: S3TC data, block row 0 = bottom 4 rows, rows inside a block bottom first too.
  static std::shared_ptr<Texture> CreateCompressed(std::string name, TextureFormat format, int width, int height,
                                                   std::vector<uint8_t> blocks);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const std::string& Name() const { return name_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  TextureFormat Format() const { return format_; }
  WrapMode Wrap() const { return wrap_; }
  void SetWrap(WrapMode mode);

  void Destroy();
  bool IsDestroyed() const { return destroyed_; }

  // CPU data: present from creation until upload, then dropped (OnUploaded), unless
  // KeepCpuData; empty after Destroy. The one texture kept on purpose is a glyph atlas page,
  // whose new glyphs are written into it (glyph_atlas.h).
  bool HasCpuData() const { return !data_.empty(); }
  const std::vector<uint8_t>& CpuData() const { return data_; }
  // Keep the CPU copy after upload (glyph atlases, tests that read pixels back).
  void SetKeepCpuData(bool keep) { keepCpuData_ = keep; }
  bool KeepCpuData() const { return keepCpuData_; }
  // For textures written on the CPU (the glyph atlas): change pixels, then MarkModified().
  std::vector<uint8_t>& MutableCpuData() { return data_; }
  void MarkModified() { ++revision_; }
  uint64_t Revision() const { return revision_; }

  // True when every texel of an RGBA8 or A8 texture has alpha 255 (drawn with full vertex alpha it
  // covers what lies beneath, so the renderer can skip blending). Worked out from the CPU data
  // once per revision, and before upload drops that data; false when it cannot be known
  // (compressed, or the data of the current revision is gone).
  bool IsOpaque() const;

  // The picture as RGBA8 (S3TC decoded on the CPU). Empty when there is no CPU data.
  Image ToImage() const;

  // Renderer hooks: the uploaded GPU object and the revision it holds.
  GpuTexture* Gpu() const { return gpu_.get(); }
  uint64_t GpuRevision() const { return gpuRevision_; }
  void AttachGpu(std::unique_ptr<GpuTexture> gpu, uint64_t revision);
  void SetGpuRevision(uint64_t revision) { gpuRevision_ = revision; }
  // Drops the GPU object (its memory is freed by the renderer); CPU data, if kept, stays.
  void ReleaseGpu() { gpu_.reset(); }
  // Called by the renderer after upload: drops CPU data unless it must be kept.
  void OnUploaded();
  // Bytes this texture holds: its CPU copy (the capacity of the buffer), and its GPU copy as
  // uploaded (the size of its one level; 0 before the first upload and after ReleaseGpu).
  size_t CpuBytes() const { return data_.capacity(); }
  size_t GpuBytes() const;
  // CpuBytes() + GpuBytes().
  size_t MemoryBytes() const;

 private:
  Texture(std::string name, TextureFormat format, int width, int height, std::vector<uint8_t> data);

  std::string name_;
  TextureFormat format_;
  int width_;
  int height_;
  WrapMode wrap_ = WrapMode::Clamp;
  std::vector<uint8_t> data_;
  bool keepCpuData_ = false;
  bool destroyed_ = false;
  uint64_t revision_ = 1;
  uint64_t gpuRevision_ = 0;
  mutable uint64_t opaqueRevision_ = 0;  // revision opaque_ was worked out for
  mutable bool opaque_ = false;
  std::unique_ptr<GpuTexture> gpu_;
};

// Weak registry of every live texture. A texture that nothing holds is freed
// (CPU and GPU) when its last shared_ptr goes; so Resources.UnloadUnusedAssets
// drops its own cache entries that only it holds (use_count() == 1), and this
// registry shows what is still alive and what it costs.
class TextureRegistry {
 public:
  // Textures still alive, oldest first (the snapshot holds a reference while it lives).
  static std::vector<std::shared_ptr<Texture>> Live();
  static size_t LiveCount();
  static size_t LiveBytes();
  static std::shared_ptr<Texture> FindByName(const std::string& name);

  // Internal: called by Texture's factories.
  static void Add(const std::shared_ptr<Texture>& texture);
};

}  // namespace engine::media
