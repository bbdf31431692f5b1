#include "engine/media/image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/media/sdl_rw_vector.h"

namespace engine::media {

Image::Image(int w, int h, Color32 fill) : width(w), height(h) {
  rgba.resize(size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = fill.r; rgba[i + 1] = fill.g; rgba[i + 2] = fill.b; rgba[i + 3] = fill.a;
  }
}

Color32 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
}

Image Image::FlippedRows() const {
  Image out;
  out.width = width;
  out.height = height;
  out.rgba.resize(rgba.size());
  size_t row = size_t(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::memcpy(&out.rgba[size_t(height - 1 - y) * row], &rgba[size_t(y) * row], row);
  }
  return out;
}

Image Image::Crop(int x, int y, int w, int h) const {
  int x0 = std::clamp(x, 0, width), y0 = std::clamp(y, 0, height);
  int x1 = std::clamp(x + w, 0, width), y1 = std::clamp(y + h, 0, height);
  Image out(x1 - x0, y1 - y0);
  for (int yy = y0; yy < y1; ++yy) {
    std::memcpy(&out.rgba[size_t(yy - y0) * out.width * 4], &rgba[(size_t(yy) * width + x0) * 4], size_t(out.width) * 4);
  }
  return out;
}

bool EncodePng(const Image& image, std::vector<uint8_t>& out, std::string* error) {
  out.clear();
  if (image.Empty() || image.rgba.size() != size_t(image.width) * image.height * 4) {
    if (error) *error = "PNG: empty or inconsistent image";
    return false;
  }
  // PNG rows go top-down.
  Image top = image.FlippedRows();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(top.rgba.data(), top.width, top.height, 32, top.width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    if (error) *error = std::string("PNG: ") + SDL_GetError();
    return false;
  }
  SDL_RWops* rw = detail::VectorWriter(out);
  int rc = rw ? IMG_SavePNG_RW(surface, rw, 1) : -1;
  SDL_FreeSurface(surface);
  if (rc != 0) {
    if (error) *error = std::string("PNG: ") + SDL_GetError();
    out.clear();
    return false;
  }
  return true;
}

bool SavePng(const Image& image, const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!EncodePng(image, bytes, error)) return false;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!f) {
    if (error) *error = "PNG: cannot write " + path;
    return false;
  }
  return true;
}

ImageDiff CompareImages(const Image& a, const Image& b, int channelTolerance) {
  ImageDiff d;
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return d;
  d.sameSize = true;
  d.maxChannelDelta = 0;
  size_t pixels = size_t(a.width) * a.height;
  for (size_t i = 0; i < pixels; ++i) {
    int worst = 0;
    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c])));
    d.maxChannelDelta = std::max(d.maxChannelDelta, worst);
    if (worst > channelTolerance) ++d.differingPixels;
  }
  d.differingFraction = pixels ? double(d.differingPixels) / double(pixels) : 0.0;
  return d;
}

}  // namespace engine::media
