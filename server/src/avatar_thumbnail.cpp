// Avatar thumbnails: PNG in and out through libpng's simplified API, the stacking in floats
// with premultiplied alpha.
#include "server/src/avatar_thumbnail.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "server/src/crypto.h"

namespace palmares::server {

namespace {

// The defaults of 1 leave a colour unchanged when multiplied, so Rgb{} draws a layer untinted.
struct Rgb {
  float r = 1, g = 1, b = 1;
};

// Shifts in four bits a digit: "FF8000" gives 0xFF8000, then 1, 0.502 and 0. `rgb` is written only
// once all six characters have proved to be hex digits.
bool ParseHex(const std::string& text, Rgb& rgb) {
  if (text.size() != 6) return false;
  unsigned value = 0;
  for (char c : text) {
    value <<= 4;
    if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
    else return false;
  }
  rgb = {static_cast<float>((value >> 16) & 0xFF) / 255.f, static_cast<float>((value >> 8) & 0xFF) / 255.f,
         static_cast<float>(value & 0xFF) / 255.f};
  return true;
}

// A canvas of premultiplied RGBA floats.
struct Canvas {
  int size = 0;
  std::vector<float> px;
};

// Draws `layer` over the canvas, stretched over it (nearest sample), its colour multiplied by
// `tint` as the client's image colour does.
void DrawOver(Canvas& canvas, const RgbaImage& layer, const Rgb& tint) {
  const int n = canvas.size;
  for (int y = 0; y < n; ++y) {
    // The product is taken in 64 bits so it cannot overflow an int. As y < n, the row stays below
    // the layer's height: with n = 512 and a height of 256, y = 511 reads row 255.
    const int sy = static_cast<int>(static_cast<int64_t>(y) * layer.height / n);
    for (int x = 0; x < n; ++x) {
      const int sx = static_cast<int>(static_cast<int64_t>(x) * layer.width / n);
      const uint8_t* s = &layer.pixels[(static_cast<size_t>(sy) * layer.width + sx) * 4];
      const float a = s[3] / 255.f;
      if (a <= 0) continue;
      float* d = &canvas.px[(static_cast<size_t>(y) * n + x) * 4];
      // Source-over blending with premultiplied colour: white at a = 0.5 over opaque black gives
      // 0.5 + 0 * 0.5 = 0.5 a channel and an alpha of 0.5 + 1 * 0.5 = 1.
      const float keep = 1 - a;
      d[0] = s[0] / 255.f * tint.r * a + d[0] * keep;
      d[1] = s[1] / 255.f * tint.g * a + d[1] * keep;
      d[2] = s[2] / 255.f * tint.b * a + d[2] * keep;
      d[3] = a + d[3] * keep;
    }
  }
}

// The canvas box-averaged to `out` pixels a side, back to straight-alpha bytes.
RgbaImage Shrink(const Canvas& canvas, int out) {
  RgbaImage image{out, out, std::vector<uint8_t>(static_cast<size_t>(out) * out * 4)};
  const int n = canvas.size;
  for (int y = 0; y < out; ++y) {
    // Source rows y0 up to but not including y1. From 300 to 256, y = 5 averages rows 5 and 6,
    // while y = 0 takes row 0 alone; the max keeps at least one row in each box, so `count` is not
    // zero.
    const int y0 = y * n / out, y1 = std::max(y0 + 1, (y + 1) * n / out);
    for (int x = 0; x < out; ++x) {
      const int x0 = x * n / out, x1 = std::max(x0 + 1, (x + 1) * n / out);
      float sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c) sum[c] += canvas.px[(static_cast<size_t>(sy) * n + sx) * 4 + c];
      const float count = static_cast<float>((y1 - y0) * (x1 - x0));
      const float a = sum[3] / count;
      uint8_t* d = &image.pixels[(static_cast<size_t>(y) * out + x) * 4];
      for (int c = 0; c < 3; ++c) {
        // Dividing by the averaged alpha undoes the premultiplication, so clear pixels in the box
        // do not darken the edge colour. A fully clear box would divide by zero and gets black
        // instead.
        const float v = a > 0 ? sum[c] / count / a : 0;
        d[c] = static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
      }
      d[3] = static_cast<uint8_t>(std::clamp(a, 0.f, 1.f) * 255.f + 0.5f);
    }
  }
  return image;
}

}  // namespace

// Width, height and pixels are filled before the decode is known to succeed, so `image` holds
// nothing usable after a false return.
bool ReadPngFile(const std::string& path, RgbaImage& image, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    error = path + ": " + png.message;
    return false;
  }
  // Asks libpng to convert whatever the file stores to 8-bit RGBA. It has to be set before
  // PNG_IMAGE_SIZE, which computes the buffer size from it.
  png.format = PNG_FORMAT_RGBA;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) || image.width <= 0 ||
      image.height <= 0) {
    error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

// Encodes in two passes: the first only measures the space needed, the second writes into a string
// of that size, which is then cut to the bytes written.
std::string EncodePng(const RgbaImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(png, size, 0, image.pixels.data(), 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

AvatarThumbnails::AvatarThumbnails(std::string mediaDir, std::string mediaPath)
    : dir_(std::move(mediaDir)), mediaPath_(std::move(mediaPath)) {}

// Runs with mutex_ held by Render, since it reads and fills layers_. The pointer stays valid while
// further layers are added, because std::map does not move its elements. A failed read is not
// remembered, so the next request tries the file again.
const RgbaImage* AvatarThumbnails::Layer(const std::string& image, std::string& error) {
  if (auto it = layers_.find(image); it != layers_.end()) return &it->second;
  // Catalogue addresses are media paths; only plain names below the folder are read.
  if (!image.starts_with(mediaPath_) || image.find("..") != std::string::npos) {
    error = image + ": not a media file";
    return nullptr;
  }
  RgbaImage decoded;
  if (!ReadPngFile(dir_ + "/" + image.substr(mediaPath_.size()), decoded, error)) return nullptr;
  return &layers_.emplace(image, std::move(decoded)).first->second;
}

// The lock is held to the end, so within one object two threads neither compose the same list
// twice nor write the same temporary file together.
std::optional<std::string> AvatarThumbnails::Render(const std::vector<ThumbnailLayer>& layers, std::string& error) {
  std::lock_guard lock(mutex_);
  std::string key;
  // The order of the layers is part of the key, as is each tint: the same pictures stacked
  // differently make another entry.
  for (const auto& layer : layers) key += layer.image + "#" + layer.tint + "\n";
  if (auto it = rendered_.find(key); it != rendered_.end()) return it->second;

  // The pictures share one frame: stack them at the first one's size, then shrink.
  std::vector<const RgbaImage*> pictures;
  // Every layer is loaded before drawing starts, so a missing one ends the call before any
  // blending is done.
  for (const auto& layer : layers) {
    const RgbaImage* picture = Layer(layer.image, error);
    if (!picture) return std::nullopt;
    pictures.push_back(picture);
  }
  Canvas canvas;
  // The canvas is square, takes only the first picture's width, and is never smaller than the
  // thumbnail: a width of 512 averages 2 x 2 pixels into one, a width of 100 is drawn at 256. No
  // layers at all give a transparent square.
  canvas.size = pictures.empty() ? kThumbnailSize : std::max(kThumbnailSize, pictures.front()->width);
  canvas.px.assign(static_cast<size_t>(canvas.size) * canvas.size * 4, 0.f);
  for (size_t i = 0; i < layers.size(); ++i) {
    // The plain copy goes below the tinted one. Opaque pixels show only the tint, but a
    // half-transparent pixel is laid down twice and ends at an alpha of 0.5 + 0.5 * 0.5 = 0.75.
    DrawOver(canvas, *pictures[i], Rgb{});
    Rgb tint;
    if (!layers[i].tint.empty()) {
      if (!ParseHex(layers[i].tint, tint)) {
        error = "\"" + layers[i].tint + "\" is not a colour";
        return std::nullopt;
      }
      DrawOver(canvas, *pictures[i], tint);
    }
  }
  const std::string png = EncodePng(Shrink(canvas, kThumbnailSize));
  if (png.empty()) {
    error = "the thumbnail does not encode";
    return std::nullopt;
  }
  // Named by its content: a new picture is a new address, the same picture the same one.
  const std::string address = "avatars/thumbnails/" + Sha256Hex(png).substr(0, 32) + ".png";
  const std::filesystem::path path = std::filesystem::path(dir_) / address;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // A folder that cannot be created shows up below as a failed write.
    std::filesystem::create_directories(path.parent_path(), ec);
    // The bytes go to a sibling name first and the final name appears only through the rename, so
    // a reader does not meet a file still being written.
    const std::filesystem::path temp = path.string() + ".part";
    {
      std::ofstream file(temp, std::ios::binary | std::ios::trunc);
      file.write(png.data(), static_cast<std::streamsize>(png.size()));
      if (!file) {
        error = temp.string() + ": cannot write";
        return std::nullopt;
      }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
      error = path.string() + ": " + ec.message();
      return std::nullopt;
    }
  }
  // Remembered only once the file is in place, so a failed render is attempted afresh next time.
  rendered_[key] = address;
  return address;
}

}  // namespace palmares::server
