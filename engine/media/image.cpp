/*
 * Implements pixel access, flipping and cropping for bottom-up RGBA8 images, PNG output through
 * libpng, and image comparison. EncodePng, SavePng and SavePngBands share PngWriter, which pulls
 * rows top first through a callback; the callback does the bottom-up to top-down mapping or
 * fetches bands. File output also goes through WriteFile, which deletes the file if anything
 * fails. Errors are reported as false plus an optional reason.
 */
#include "engine/media/image.h"

#include <png.h>


#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine::media {

Image::Image(int w, int h, Color32 fill) : width(w), height(h) {
  // A negative dimension counts as 0 here, so no pixels are allocated, though width and height
  // keep the values passed in.
  rgba.resize(size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = fill.r; rgba[i + 1] = fill.g; rgba[i + 2] = fill.b; rgba[i + 3] = fill.a;
  }
}

Color32 Image::At(int x, int y) const {
  // Outside the image reads give transparent black, and Set ignores such writes, so callers need
  // not clip.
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
  // Both corners are clamped, so the result can be smaller than asked: x = -2, w = 5 on a wide
  // image gives columns 0..2, and column 0 of the copy is then source column 0, not x.
  int x0 = std::clamp(x, 0, width), y0 = std::clamp(y, 0, height);
  int x1 = std::clamp(x + w, 0, width), y1 = std::clamp(y + h, 0, height);
  Image out(x1 - x0, y1 - y0);
  for (int yy = y0; yy < y1; ++yy) {
    std::memcpy(&out.rgba[size_t(yy - y0) * out.width * 4], &rgba[(size_t(yy) * width + x0) * 4], size_t(out.width) * 4);
  }
  return out;
}

namespace {

// One PNG write through libpng into a vector or a file; rows are asked for top first.
class PngWriter {
 public:
  PngWriter() {
    // Passing this as the error pointer is what lets the static OnError find its writer.
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &PngWriter::OnError, &PngWriter::OnWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngWriter() {
    if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
  }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // rows(y) returns the bytes of picture row y (0 = top), or null to give up.
  bool Write(int width, int height, std::vector<uint8_t>* out, FILE* file,
             const std::function<const uint8_t*(int y)>& rows, std::string* error) {
    if (!png_ || !info_) return Fail(error, "PNG: out of memory");
    out_ = out;
    // An error in a later libpng call lands here with a non-zero result, after OnError has stored
    // its text in message_. The jump point has to exist before the first call that can fail.
    if (setjmp(png_jmpbuf(png_))) return Fail(error, "PNG: " + message_);
    if (file) png_init_io(png_, file);
    else png_set_write_fn(png_, this, &PngWriter::OnWrite, nullptr);
    // A level outside 0..9, such as the initial -1, leaves libpng's default in place.
    if (level_ >= 0 && level_ <= 9) png_set_compression_level(png_, level_);
    png_set_IHDR(png_, info_, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png_, info_);
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = rows(y);
      // A callback can leave its own reason through SetMessage before it returns null; otherwise
      // the row number is reported.
      if (!row) return Fail(error, message_.empty() ? "PNG: no pixels for row " + std::to_string(y) : message_);
      png_write_row(png_, row);
    }
    png_write_end(png_, nullptr);
    return true;
  }

  void SetMessage(std::string m) { message_ = std::move(m); }
  void SetLevel(int level) { level_ = level; }

 private:
  static bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
  }
  static void OnError(png_structp png, png_const_charp message) {
    static_cast<PngWriter*>(png_get_error_ptr(png))->message_ = message ? message : "error";
    // libpng does not allow an error handler to return, so control jumps to the setjmp in Write.
    png_longjmp(png, 1);
  }
  static void OnWarning(png_structp, png_const_charp) {}
  static void OnWrite(png_structp png, png_bytep data, size_t length) {
    auto* self = static_cast<PngWriter*>(png_get_io_ptr(png));
    self->out_->insert(self->out_->end(), data, data + length);
  }

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  std::vector<uint8_t>* out_ = nullptr;
  std::string message_;
  int level_ = -1;
};

// The row callbacks index rgba from width and height alone, so the buffer must have exactly the
// matching size before a write starts.
bool Consistent(const Image& image, std::string* error) {
  if (image.Empty() || image.rgba.size() != size_t(image.width) * image.height * 4) {
    if (error) *error = "PNG: empty or inconsistent image";
    return false;
  }
  return true;
}

// PNG rows go top-down; the image's row 0 is the bottom.
std::function<const uint8_t*(int)> TopDownRows(const Image& image) {
  // The image is captured by reference and must outlive the returned function. With height 10, row
  // 0 maps to image row 9.
  return [&image](int y) { return &image.rgba[size_t(image.height - 1 - y) * size_t(image.width) * 4]; };
}

}  // namespace

bool EncodePng(const Image& image, std::vector<uint8_t>& out, std::string* error, int zlibLevel) {
  out.clear();
  if (!Consistent(image, error)) return false;
  PngWriter writer;
  writer.SetLevel(zlibLevel);
  if (!writer.Write(image.width, image.height, &out, nullptr, TopDownRows(image), error)) {
    // Drops the partial PNG that OnWrite had already appended.
    out.clear();
    return false;
  }
  return true;
}

namespace {
bool WriteFile(const std::string& path, std::string* error, const std::function<bool(FILE*)>& write) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = "PNG: cannot write " + path;
    return false;
  }
  bool ok = write(f);
  // fclose comes first in the expression so that it runs even after a failed write. Its result
  // counts because buffered bytes may reach the disk only at this point.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    std::remove(path.c_str());
    // Keeps a more precise reason if the writer already gave one.
    if (error && error->empty()) *error = "PNG: cannot write " + path;
  }
  return ok;
}
}  // namespace

bool SavePng(const Image& image, const std::string& path, std::string* error) {
  // Checked before the file is opened, since "wb" would empty an existing file.
  if (!Consistent(image, error)) return false;
  return WriteFile(path, error, [&](FILE* f) {
    PngWriter writer;
    return writer.Write(image.width, image.height, nullptr, f, TopDownRows(image), error);
  });
}

bool SavePngBands(const std::string& path, int width, int height, int bandRows, const PngBandFill& fill,
                  std::string* error) {
  if (width <= 0 || height <= 0 || bandRows <= 0) {
    if (error) *error = "PNG: empty picture";
    return false;
  }
  bandRows = std::min(bandRows, height);
  const size_t row = size_t(width) * 4;
  std::vector<uint8_t> band(row * size_t(bandRows));
  // bandTop -1 means that no band is loaded yet, so row 0 triggers the first fill.
  int bandTop = -1, bandCount = 0;
  return WriteFile(path, error, [&](FILE* f) {
    PngWriter writer;
    return writer.Write(width, height, nullptr, f, [&](int y) -> const uint8_t* {
      // Works because Write asks for rows in rising order. With height 10 and bandRows 4, fill is
      // called for rows 0, 4 and 8 with counts 4, 4 and 2.
      if (bandTop < 0 || y >= bandTop + bandCount) {
        bandTop = y;
        bandCount = std::min(bandRows, height - y);
        if (!fill(bandTop, bandCount, band.data())) {
          writer.SetMessage("PNG: the picture's rows could not be had");
          return nullptr;
        }
      }
      return &band[size_t(y - bandTop) * row];
    }, error);
  });
}

ImageDiff CompareImages(const Image& a, const Image& b, int channelTolerance) {
  ImageDiff d;
  // The default ImageDiff already describes a mismatch: sameSize false, fraction 1, delta 255.
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return d;
  d.sameSize = true;
  d.maxChannelDelta = 0;
  size_t pixels = size_t(a.width) * a.height;
  for (size_t i = 0; i < pixels; ++i) {
    int worst = 0;
    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c])));
    d.maxChannelDelta = std::max(d.maxChannelDelta, worst);
    // A pixel counts once, by its worst channel: deltas 0, 3, 1, 0 with tolerance 2 make one
    // differing pixel. maxChannelDelta also records differences within the tolerance.
    if (worst > channelTolerance) ++d.differingPixels;
  }
  d.differingFraction = pixels ? double(d.differingPixels) / double(pixels) : 0.0;
  return d;
}

}  // namespace engine::media
