/*
 * Recognises PNG, JPEG and DDS data by its leading bytes and decodes it to a bottom-up Image or a
 * Texture. PNG and JPEG pass completeness and size checks before SDL_image sees them, and their
 * rows are flipped while being copied out. DDS goes to ParseDds; DecodeTexture hands its level on
 * as it is, whereas DecodeImage expands it to pixels. ReadFileBytes loads a whole file into a byte
 * vector.
 */
#include "engine/media/image_decode.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <fstream>
#include <mutex>

#include "engine/media/dds.h"

namespace engine::media {
namespace {

void EnsureImageInit() {
  // Concurrent first callers wait until the one initialisation is done.
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// Structural checks before the decoder: a truncated body must fail, while some
// decoders fill the missing part in and report success (libjpeg does).
bool CheckComplete(ImageFileKind kind, const uint8_t* data, size_t size, std::string* error) {
  if (kind == ImageFileKind::Png) {
    // The last chunk is IEND: length 0, type "IEND", CRC.
    if (size < 8 + 12 || std::memcmp(data + size - 12, "\0\0\0\0IEND", 8) != 0) {
      return Fail(error, "PNG: truncated body (no IEND chunk)");
    }
  } else if (kind == ImageFileKind::Jpeg) {
    // The end-of-image marker must be there (allowing trailing padding).
    size_t from = size > 4096 ? size - 4096 : 2;
    bool found = false;
    for (size_t i = size - 1; i > from && !found; --i) found = data[i - 1] == 0xFF && data[i] == 0xD9;
    if (!found) return Fail(error, "JPEG: truncated body (no end-of-image marker)");
  }
  return true;
}

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The size a PNG (IHDR) or JPEG (first start-of-frame marker) declares; false when the
// header cannot be read.
bool DeclaredSize(ImageFileKind kind, const uint8_t* data, size_t size, int64_t& width, int64_t& height) {
  if (kind == ImageFileKind::Png) {
    // 24 bytes cover the signature (8), the chunk length and type (4 + 4), and the width and
    // height (4 + 4).
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    width = Be32(data + 16);
    height = Be32(data + 20);
    return true;
  }
  // Starts after the two-byte start-of-image marker and walks from segment to segment.
  size_t i = 2;
  while (i + 4 <= size) {
    if (data[i] != 0xFF) return false;
    uint8_t marker = data[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // These markers stand alone with no length field, so just their two bytes are skipped.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    size_t length = size_t(data[i + 2]) << 8 | data[i + 3];
    // C4, C8 and CC lie in the same range but are not frame headers, so they are skipped by length
    // like other segments.
    bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      // From i the frame header holds marker (2), length (2), precision (1), height (2) and width
      // (2), so 9 bytes must be present. Height comes before width.
      if (i + 9 > size) return false;
      height = int64_t(data[i + 5]) << 8 | data[i + 6];
      width = int64_t(data[i + 7]) << 8 | data[i + 8];
      return true;
    }
    // The length includes its own two bytes, so a smaller value is malformed. A segment at 2 with
    // length 16 leads to the next marker at 20.
    if (length < 2) return false;
    i += 2 + length;
  }
  return false;
}

std::optional<Image> DecodeWithSdl(ImageFileKind kind, const uint8_t* data, size_t size, std::string* error) {
  if (!CheckComplete(kind, data, size, error)) return std::nullopt;
  int64_t declaredWidth = 0, declaredHeight = 0;
  if (!DeclaredSize(kind, data, size, declaredWidth, declaredHeight)) {
    Fail(error, std::string(ImageFileKindName(kind)) + ": no readable size in the header");
    return std::nullopt;
  }
  if (!TextureSizeAllowed(declaredWidth, declaredHeight)) {
    // Refused before the decoder allocates the picture.
    Fail(error, std::string(ImageFileKindName(kind)) + ": unsupported size " + std::to_string(declaredWidth) + "x" +
                    std::to_string(declaredHeight));
    return std::nullopt;
  }
  EnsureImageInit();
  const char* kindName = ImageFileKindName(kind);
  // SDL reads straight from data without a copy, so the buffer must stay alive until the load
  // below returns.
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
  if (!rw) {
    Fail(error, std::string(kindName) + ": " + SDL_GetError());
    return std::nullopt;
  }
  // The 1 makes SDL_image close rw, on failure too, so it must not be closed again here.
  SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, kind == ImageFileKind::Png ? "PNG" : "JPG");
  if (!loaded) {
    Fail(error, std::string(kindName) + ": cannot decode (" + IMG_GetError() + ")");
    return std::nullopt;
  }
  // A PNG with alpha comes as RGBA already: read straight from it (no converted copy of the picture).
  SDL_Surface* rgba = loaded;
  if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed whether or not the conversion worked; from here on rgba is the one surface to release,
    // and it may be null.
    SDL_FreeSurface(loaded);
  }
  if (!rgba) {
    Fail(error, std::string(kindName) + ": cannot convert to RGBA (" + SDL_GetError() + ")");
    return std::nullopt;
  }
  // The decoder's result must match the size checked in the header, since the allocation below
  // uses the surface's own size.
  if (!TextureSizeAllowed(rgba->w, rgba->h) || rgba->w != declaredWidth || rgba->h != declaredHeight) {
    SDL_FreeSurface(rgba);
    Fail(error, std::string(kindName) + ": unsupported size");
    return std::nullopt;
  }
  Image img;
  img.width = rgba->w;
  img.height = rgba->h;
  img.rgba.resize(size_t(img.width) * img.height * 4);
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  size_t row = size_t(img.width) * 4;
  for (int y = 0; y < img.height; ++y) {
    // File row y (top-down) becomes image row height-1-y (bottom-up).
    std::memcpy(&img.rgba[size_t(img.height - 1 - y) * row], src + size_t(y) * rgba->pitch, row);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return img;
}

}  // namespace

// Looks at the leading bytes alone, so a recognised kind can still fail to decode. The size tests
// keep each comparison inside the data.
ImageFileKind DetectImageKind(const uint8_t* data, size_t size) {
  if (!data) return ImageFileKind::Unknown;
  if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFileKind::Png;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFileKind::Jpeg;
  if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) return ImageFileKind::Dds;
  return ImageFileKind::Unknown;
}

const char* ImageFileKindName(ImageFileKind kind) {
  switch (kind) {
    case ImageFileKind::Png: return "PNG";
    case ImageFileKind::Jpeg: return "JPEG";
    case ImageFileKind::Dds: return "DDS";
    case ImageFileKind::Unknown: break;
  }
  return "unknown";
}

std::optional<Image> DecodeImage(const uint8_t* data, size_t size, std::string* error) {
  ImageFileKind kind = DetectImageKind(data, size);
  switch (kind) {
    case ImageFileKind::Png:
    case ImageFileKind::Jpeg:
      return DecodeWithSdl(kind, data, size, error);
    case ImageFileKind::Dds: {
      auto level = ParseDds(data, size, error);
      if (!level) return std::nullopt;
      // The texture is a temporary step to reach ToImage, so its name is left empty.
      auto tex = Texture::CreateCompressed("", level->format, level->width, level->height, std::move(level->data));
      if (!tex) {
        Fail(error, "DDS: inconsistent level");
        return std::nullopt;
      }
      return tex->ToImage();
    }
    case ImageFileKind::Unknown: break;
  }
  Fail(error, size == 0 ? "image: empty body" : "image: unknown format (not PNG, JPEG or DDS)");
  return std::nullopt;
}

TextureResult DecodeTexture(std::string name, const uint8_t* data, size_t size) {
  TextureResult r;
  ImageFileKind kind = DetectImageKind(data, size);
  // Handled apart from the other kinds so that DXT data is not expanded through DecodeImage.
  if (kind == ImageFileKind::Dds) {
    auto level = ParseDds(data, size, &r.error);
    if (!level) return r;
    r.texture = Texture::CreateCompressed(std::move(name), level->format, level->width, level->height,
                                          std::move(level->data));
    if (!r.texture) r.error = "DDS: inconsistent level";
    return r;
  }
  auto img = DecodeImage(data, size, &r.error);
  if (!img) return r;
  // The pixels are moved into the texture, so img must not be used afterwards.
  r.texture = Texture::FromImage(std::move(name), std::move(*img));
  if (!r.texture) r.error = "image: inconsistent pixels";
  return r;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return Fail(error, "cannot open " + path);
  // One allocation of the file's size (assigning from stream iterators grows the buffer by
  // doubling and keeps up to twice the file: fonts stay loaded for the whole run).
  f.seekg(0, std::ios::end);
  const std::streamoff size = f.tellg();
  f.seekg(0, std::ios::beg);
  // tellg gives -1 when the position cannot be had.
  if (size < 0) return Fail(error, "cannot read " + path);
  // Swapping with a new vector also releases the old buffer of out, which a resize could have
  // kept.
  std::vector<uint8_t>(size_t(size)).swap(out);
  // An empty file skips the read and succeeds with an empty vector.
  if (size > 0 && !f.read(reinterpret_cast<char*>(out.data()), std::streamsize(size))) {
    out.clear();
    return Fail(error, "cannot read " + path);
  }
  return true;
}

}  // namespace engine::media
