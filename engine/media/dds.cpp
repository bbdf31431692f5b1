/*
 * Reads the first level of a block-compressed DDS file into a bottom-up DdsLevel, and writes such
 * files from ready-made blocks. ParseDds checks the header, picks the format, checks the remaining
 * length, and then copies and flips the pixels. Each check guards the reads or arithmetic after
 * it, so their order matters. Failures give an empty optional and, if the caller passed a string,
 * a reason.
 */
#include "engine/media/dds.h"

#include <cstring>

#include "engine/media/s3tc.h"

namespace engine::media {
namespace {

constexpr size_t kHeaderSize = 128;  // "DDS " + 124-byte header
constexpr size_t kDx10Size = 20;
constexpr uint32_t kDdpfFourCC = 0x4;

// Builds the value byte by byte, so neither the host's byte order nor the alignment of p matters.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}
uint32_t FourCC(const char* s) { return Le32(reinterpret_cast<const uint8_t*>(s)); }

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

std::optional<DdsLevel> ParseDds(const uint8_t* data, size_t size, std::string* error) {
  if (!data || size < kHeaderSize) {
    Fail(error, "DDS: body too short for a header (" + std::to_string(size) + " bytes)");
    return std::nullopt;
  }
  // Both size fields are fixed by the format: 124 for the header and 32 for the pixel format block
  // inside it.
  if (std::memcmp(data, "DDS ", 4) != 0 || Le32(data + 4) != 124 || Le32(data + 76) != 32) {
    Fail(error, "DDS: bad magic or header size");
    return std::nullopt;
  }
  uint32_t height = Le32(data + 12), width = Le32(data + 16);
  uint32_t pfFlags = Le32(data + 80), fourcc = Le32(data + 84);
  // Tested on the unsigned header values, before they are cast to int and used to compute the
  // level's size.
  if (!TextureSizeAllowed(width, height)) {
    Fail(error, "DDS: unsupported size " + std::to_string(width) + "x" + std::to_string(height));
    return std::nullopt;
  }
  if (!(pfFlags & kDdpfFourCC)) {
    Fail(error, "DDS: uncompressed pixel formats are not supported (DXT1 / DXT5 only)");
    return std::nullopt;
  }
  size_t offset = kHeaderSize;
  TextureFormat format;
  if (fourcc == FourCC("DXT1")) {
    format = TextureFormat::DXT1;
  } else if (fourcc == FourCC("DXT5")) {
    format = TextureFormat::DXT5;
  } else if (fourcc == FourCC("DX10")) {
    // The DX10 extension sits between the header and the pixels, so the file needs at least 148
    // bytes before the DXGI format at byte 128 is read.
    if (size < kHeaderSize + kDx10Size) {
      Fail(error, "DDS: truncated DX10 header");
      return std::nullopt;
    }
    uint32_t dxgi = Le32(data + kHeaderSize);
    if (dxgi == 71 || dxgi == 72) format = TextureFormat::DXT1;       // BC1_UNORM(_SRGB)
    else if (dxgi == 77 || dxgi == 78) format = TextureFormat::DXT5;  // BC3_UNORM(_SRGB)
    else {
      Fail(error, "DDS: DXGI format " + std::to_string(dxgi) + " not supported (BC1 / BC3 only)");
      return std::nullopt;
    }
    offset += kDx10Size;
  } else {
    Fail(error, "DDS: compression not supported (DXT1 / DXT5 only)");
    return std::nullopt;
  }
  size_t need = TextureDataSize(format, int(width), int(height));
  // The subtraction cannot wrap: size was checked against 128, and against 148 when offset moved
  // past the DX10 extension.
  if (size - offset < need) {
    Fail(error, "DDS: truncated body (" + std::to_string(size - offset) + " of " + std::to_string(need) +
                    " bytes of the first level)");
    return std::nullopt;
  }
  DdsLevel level;
  level.format = format;
  level.width = int(width);
  level.height = int(height);
  // Takes just the first level; smaller mip levels or other bytes after it are ignored.
  level.data.assign(data + offset, data + offset + need);
  S3tcFormat s3 = format == TextureFormat::DXT1 ? S3tcFormat::DXT1 : S3tcFormat::DXT5;
  if (!FlipS3tcRows(s3, level.width, level.height, level.data)) {
    // Height not a multiple of 4: decode, then flip whole rows.
    std::vector<uint8_t> rgba = DecompressS3tc(s3, level.width, level.height, level.data.data(), level.data.size());
    // DecompressS3tc's rows are still in file order, top first, so FlippedRows brings them
    // bottom-up. The format must change along with the data.
    Image img;
    img.width = level.width;
    img.height = level.height;
    img.rgba = std::move(rgba);
    level.data = img.FlippedRows().rgba;
    level.format = TextureFormat::RGBA8;
  }
  return level;
}

// The blocks are appended as given, without a flip, so a level from ParseDds, which is bottom-up,
// would be stored upside down. The linear size field comes from the format and dimensions, not
// from blocks.size().
std::vector<uint8_t> EncodeDds(TextureFormat format, int width, int height, const std::vector<uint8_t>& blocks) {
  // Header fields not set below stay zero, which includes the mip count.
  std::vector<uint8_t> out(kHeaderSize, 0);
  std::memcpy(out.data(), "DDS ", 4);
  Put32(out, 4, 124);
  Put32(out, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);  // caps, height, width, pixel format, linear size
  Put32(out, 12, uint32_t(height));
  Put32(out, 16, uint32_t(width));
  Put32(out, 20, uint32_t(TextureDataSize(format, width, height)));
  Put32(out, 76, 32);
  Put32(out, 80, kDdpfFourCC);
  Put32(out, 84, FourCC(format == TextureFormat::DXT5 ? "DXT5" : "DXT1"));
  Put32(out, 108, 0x1000);  // DDSCAPS_TEXTURE
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

}  // namespace engine::media
