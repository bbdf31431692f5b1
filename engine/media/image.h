#pragma once
// A CPU image in RGBA8. Row 0 is the BOTTOM row of the picture (the same way
// up as textures, sprite rectangles and GL framebuffers), so a pixel (x, y)
// here is the pixel (x, y) of a sprite rectangle or of a framebuffer read-back.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/geometry.h"

namespace engine::media {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, bottom row first

  Image() = default;
  Image(int w, int h, Color32 fill = {0, 0, 0, 0});
  bool Empty() const { return width <= 0 || height <= 0; }
  Color32 At(int x, int y) const;
  void Set(int x, int y, Color32 c);
  // The same picture with rows reversed (top row first <-> bottom row first).
  Image FlippedRows() const;
  // A copy of the rectangle (x, y, w, h), clipped to the image.
  Image Crop(int x, int y, int w, int h) const;
};

// PNG encoding and file writing (libpng). The rows go to the encoder straight from the
// image, bottom row last: no flipped copy of the picture is made. False + reason on failure.
// zlibLevel 0-9 sets the deflate level (-1: libpng's default, 6). Level 1 makes a picture of
// large flat areas (a sprite sheet) about twice the size and about twice as fast to inflate.
bool EncodePng(const Image& image, std::vector<uint8_t>& out, std::string* error = nullptr, int zlibLevel = -1);
bool SavePng(const Image& image, const std::string& path, std::string* error = nullptr);

// A PNG written from bands of rows that fill() hands over one at a time, top of the picture
// first, so the whole picture is never held at once (a framebuffer read back band by band).
// fill(top, count, rows) writes `count` rows of width * 4 bytes into `rows`, picture row `top`
// (0 = the TOP row) first; it returns false to give up (the file is then removed). Bands have
// bandRows rows, the last one fewer.
using PngBandFill = std::function<bool(int top, int count, uint8_t* rows)>;
bool SavePngBands(const std::string& path, int width, int height, int bandRows, const PngBandFill& fill,
                  std::string* error = nullptr);

// Per-pixel comparison for rendering tests: a pixel differs when any channel
// differs by more than channelTolerance (0..255).
struct ImageDiff {
  bool sameSize = false;
  int differingPixels = 0;
  double differingFraction = 1.0;  // differing / total; 1 when sizes differ
  int maxChannelDelta = 255;
  // True when sizes match and at most maxFraction of the pixels differ.
  bool Within(double maxFraction) const { return sameSize && differingFraction <= maxFraction; }
};
ImageDiff CompareImages(const Image& a, const Image& b, int channelTolerance);

}  // namespace engine::media
