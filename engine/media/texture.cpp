/*
 * Creates textures from checked CPU buffers, follows them through upload and destruction, and
 * keeps a process-wide list of the live ones. The factories refuse a buffer of the wrong size,
 * then register the new object. A revision counter ties together the pixels, the GPU copy and the
 * cached opacity answer, so a change to a texture must raise it. The registry holds weak
 * references behind a mutex, while the textures themselves have no lock.
 */
#include "engine/media/texture.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/media/s3tc.h"

namespace engine::media {

const char* TextureFormatName(TextureFormat format) {
  switch (format) {
    case TextureFormat::RGBA8: return "RGBA8";
    case TextureFormat::DXT1: return "DXT1";
    case TextureFormat::DXT5: return "DXT5";
    case TextureFormat::A8: return "A8";
  }
  return "?";
}

namespace {
// Atomic because workers read the limit while the renderer may lower it.
std::atomic<int> gMaxSide{16384};
constexpr size_t kMaxPixels = size_t(4096) * 4096;
}  // namespace

int MaxTextureSide() { return gMaxSide.load(); }
void SetMaxTextureSide(int side) {
  if (side > 0) gMaxSide.store(side);
}
size_t MaxTexturePixels() { return kMaxPixels; }
bool TextureSizeAllowed(int64_t width, int64_t height) {
  // Checking the sides first bounds both factors, so the product below cannot overflow. 16384 x
  // 1024 is exactly the pixel limit and passes; 16384 x 1025 does not.
  if (width <= 0 || height <= 0 || width > MaxTextureSide() || height > MaxTextureSide()) return false;
  return uint64_t(width) * uint64_t(height) <= kMaxPixels;
}

size_t TextureDataSize(TextureFormat format, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  if (format == TextureFormat::RGBA8) return size_t(width) * size_t(height) * 4;
  if (format == TextureFormat::A8) return size_t(width) * size_t(height);
  // Edge blocks are stored whole: a 5 x 5 DXT1 level takes 2 * 2 * 8 = 32 bytes.
  size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
  return blocks * (format == TextureFormat::DXT1 ? 8 : 16);
}

Texture::Texture(std::string name, TextureFormat format, int width, int height, std::vector<uint8_t> data)
    : name_(std::move(name)), format_(format), width_(width), height_(height), data_(std::move(data)) {}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::CreateRGBA8(std::string name, int width, int height, std::vector<uint8_t> pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != TextureDataSize(TextureFormat::RGBA8, width, height)) return nullptr;
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<Texture> t(new Texture(std::move(name), TextureFormat::RGBA8, width, height, std::move(pixels)));
  TextureRegistry::Add(t);
  return t;
}

std::shared_ptr<Texture> Texture::FromImage(std::string name, Image image) {
  // An empty image has zero sides and therefore gives null here.
  return CreateRGBA8(std::move(name), image.width, image.height, std::move(image.rgba));
}

std::shared_ptr<Texture> Texture::CreateA8(std::string name, int width, int height, std::vector<uint8_t> coverage) {
  if (width <= 0 || height <= 0 || coverage.size() != TextureDataSize(TextureFormat::A8, width, height)) return nullptr;
  std::shared_ptr<Texture> t(new Texture(std::move(name), TextureFormat::A8, width, height, std::move(coverage)));
  TextureRegistry::Add(t);
  return t;
}

std::shared_ptr<Texture> Texture::CreateCompressed(std::string name, TextureFormat format, int width, int height,
                                                   std::vector<uint8_t> blocks) {
  // Uncompressed formats are handed to their own factories, so the block size check below sees DXT
  // formats only.
  if (format == TextureFormat::RGBA8) return CreateRGBA8(std::move(name), width, height, std::move(blocks));
  if (format == TextureFormat::A8) return CreateA8(std::move(name), width, height, std::move(blocks));
  if (width <= 0 || height <= 0 || blocks.size() != TextureDataSize(format, width, height)) return nullptr;
  std::shared_ptr<Texture> t(new Texture(std::move(name), format, width, height, std::move(blocks)));
  TextureRegistry::Add(t);
  return t;
}

void Texture::SetWrap(WrapMode mode) {
  if (wrap_ == mode) return;
  wrap_ = mode;
  ++revision_;  // the renderer re-applies sampler state on the next draw
}

void Texture::Destroy() {
  destroyed_ = true;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity, which
  // CpuBytes() counts.
  std::vector<uint8_t>().swap(data_);
  gpu_.reset();
}

Image Texture::ToImage() const {
  Image img;
  // Covers destroyed textures as well as those whose pixels were dropped after upload.
  if (data_.empty()) return img;
  img.width = width_;
  img.height = height_;
  if (format_ == TextureFormat::RGBA8) {
    img.rgba = data_;
  } else if (format_ == TextureFormat::A8) {
    // Filling with 255 makes the colour white; the loop then overwrites just the alpha bytes.
    img.rgba.resize(data_.size() * 4, 255);
    for (size_t i = 0; i < data_.size(); ++i) img.rgba[i * 4 + 3] = data_[i];
  } else {
    img.rgba = DecompressS3tc(format_ == TextureFormat::DXT1 ? S3tcFormat::DXT1 : S3tcFormat::DXT5, width_, height_,
                              data_.data(), data_.size());
  }
  return img;
}

void Texture::AttachGpu(std::unique_ptr<GpuTexture> gpu, uint64_t revision) {
  // Assigning destroys any GPU object attached before.
  gpu_ = std::move(gpu);
  gpuRevision_ = revision;
}

bool Texture::IsOpaque() const {
  // The cached revision starts at 0 and the texture's at 1, so the first call does the scan. Later
  // calls are cheap until the revision changes. The cache is written from a const method without a
  // lock.
  if (opaqueRevision_ != revision_) {
    opaqueRevision_ = revision_;
    opaque_ = false;
    const bool rgba = format_ == TextureFormat::RGBA8;
    if ((rgba || format_ == TextureFormat::A8) && !destroyed_ && !data_.empty()) {
      opaque_ = true;
      // Steps over alpha bytes only: offsets 3, 7, 11 and so on for RGBA8, each byte for A8.
      for (size_t i = rgba ? 3 : 0; i < data_.size(); i += rgba ? 4 : 1)
        if (data_[i] != 255) {
          opaque_ = false;
          break;
        }
    }
  }
  return opaque_;
}

void Texture::OnUploaded() {
  if (!keepCpuData_) {
    IsOpaque();  // while the pixels are still here
    std::vector<uint8_t>().swap(data_);
  }
}

// Computed from format and size, not asked of the GPU, so driver overhead is not included.
size_t Texture::GpuBytes() const { return gpu_ ? TextureDataSize(format_, width_, height_) : 0; }

size_t Texture::MemoryBytes() const { return CpuBytes() + GpuBytes(); }

namespace {
struct RegistryState {
  std::mutex mutex;
  std::vector<std::weak_ptr<Texture>> entries;
};
RegistryState& State() {
  // Built on first use, so a texture created during static initialisation still finds a ready
  // registry.
  static RegistryState s;
  return s;
}
}  // namespace

void TextureRegistry::Add(const std::shared_ptr<Texture>& texture) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Prune now and then so the list stays proportional to the live set.
  if (s.entries.size() >= 64 && (s.entries.size() & (s.entries.size() - 1)) == 0) {
    // The size test holds at powers of two (64, 128, 256), which keeps the cost of sweeping small
    // per added texture. erase_if preserves order, and Live() depends on that for oldest first.
    std::erase_if(s.entries, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
  }
  s.entries.push_back(texture);
}

std::vector<std::shared_ptr<Texture>> TextureRegistry::Live() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.entries, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
  std::vector<std::shared_ptr<Texture>> out;
  out.reserve(s.entries.size());
  for (auto& w : s.entries) {
    // The lock can still fail after the sweep above: another thread may drop the last reference in
    // between, as the mutex does not guard reference counts.
    if (auto t = w.lock()) out.push_back(std::move(t));
  }
  return out;
}

size_t TextureRegistry::LiveCount() { return Live().size(); }

size_t TextureRegistry::LiveBytes() {
  size_t n = 0;
  // Works on the snapshot, so the mutex is already free while sizes are summed.
  for (auto& t : Live()) n += t->MemoryBytes();
  return n;
}

std::shared_ptr<Texture> TextureRegistry::FindByName(const std::string& name) {
  for (auto& t : Live()) {
    // When several textures share a name, the oldest one not destroyed wins.
    if (t->Name() == name && !t->IsDestroyed()) return t;
  }
  return nullptr;
}

}  // namespace engine::media
