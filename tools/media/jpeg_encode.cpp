/*
 * Compresses a picture to JPEG in memory with libjpeg, feeding it one RGB row at a time. The
 * library's fatal error callback must not return, so OnError stores the message and jumps back
 * into EncodeJpeg, which cleans up and returns false.
 */
#include "tools/media/jpeg_encode.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace tools {
namespace {

struct ErrorManager {
  // Must stay the first member: OnError casts the library's pointer to this base back to the whole
  // struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

}  // namespace

bool EncodeJpeg(const engine::media::Image& img, std::vector<uint8_t>& out, std::string* error) {
  jpeg_compress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Allocated before setjmp, so a jump back does not skip its destructor.
  std::vector<uint8_t> row(size_t(img.width) * 3);
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    if (error) *error = std::string("JPEG: ") + errors.message;
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(img.width);
  info.image_height = JDIMENSION(img.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 88, TRUE);
  info.dct_method = JDCT_ISLOW;
  info.optimize_coding = FALSE;
  info.write_JFIF_header = TRUE;
  info.density_unit = 0;  // aspect ratio only, 1:1
  info.X_density = info.Y_density = 1;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const uint8_t* source = &img.rgba[size_t(info.next_scanline) * size_t(img.width) * 4];
    for (int x = 0; x < img.width; ++x)
      for (int k = 0; k < 3; ++k) row[size_t(x) * 3 + k] = source[x * 4 + k];
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  out.assign(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  // The buffer that jpeg_mem_dest allocated belongs to the caller, and jpeg_destroy_compress does
  // not free it.
  std::free(buffer);
  return true;
}

}  // namespace tools
