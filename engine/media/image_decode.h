#pragma once
// Decoding image bodies from memory: PNG and JPEG (through SDL2_image) and
// DDS (DXT1 / DXT5, parsed here). Every entry point reports a failure with a
// reason and never crashes nor throws on a corrupt, truncated or empty body. The size a
// file declares is checked against TextureSizeAllowed (texture.h) before any pixel is
// allocated.
//
// Row order of the results: bottom row first (see texture.h). PNG and JPEG
// rows are flipped on decode; DDS blocks are flipped on load (see dds.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/image.h"
#include "engine/media/texture.h"

namespace engine::media {

enum class ImageFileKind { Unknown, Png, Jpeg, Dds };

// From the first bytes (magic numbers).
ImageFileKind DetectImageKind(const uint8_t* data, size_t size);
const char* ImageFileKindName(ImageFileKind kind);

struct TextureResult {
  std::shared_ptr<Texture> texture;  // null on failure
  std::string error;                 // why, when texture is null
  explicit operator bool() const { return texture != nullptr; }
};

// PNG / JPEG -> RGBA8 texture; DDS -> DXT1 / DXT5 texture (kept compressed).
TextureResult DecodeTexture(std::string name, const uint8_t* data, size_t size);
inline TextureResult DecodeTexture(std::string name, const std::vector<uint8_t>& body) {
  return DecodeTexture(std::move(name), body.data(), body.size());
}

// Any supported kind -> RGBA8 pixels (DDS decoded on the CPU). nullopt + error on failure.
std::optional<Image> DecodeImage(const uint8_t* data, size_t size, std::string* error = nullptr);
inline std::optional<Image> DecodeImage(const std::vector<uint8_t>& body, std::string* error = nullptr) {
  return DecodeImage(body.data(), body.size(), error);
}

// Reads a whole file (binary). False + reason when it cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr);

}  // namespace engine::media
