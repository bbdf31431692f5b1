#pragma once
// Glyph atlas: rasterised glyphs (FreeType, grey coverage) packed on shelves
// into pages of PageSize x PageSize coverage texels (A8: one byte a texel, drawn
// as white with alpha = coverage), so text batches with the same shader as
// sprites at a quarter of the bytes of an RGBA page. A full page starts a new one.
// Pages keep their CPU copy after upload, the one kind of texture that does: each
// new glyph is written into it, marks the page modified, and the renderer uploads
// the page again at the next draw.
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/media/geometry.h"
#include "engine/media/texture.h"

namespace engine::render {

class Font;

struct GlyphEntry {
  std::shared_ptr<media::Texture> page;  // null for glyphs with no pixels (spaces)
  media::RectF uv;                       // in the page, v = 0 at the page's bottom
  float left = 0;                        // pixels from the pen to the bitmap's left edge
  float top = 0;                         // pixels from the baseline up to the bitmap's top edge
  int width = 0;                         // bitmap size in pixels
  int height = 0;
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int pageSize = 1024);
  // Rasterises the glyph at pixelSize on first use. Null when FreeType cannot load it.
  const GlyphEntry* Get(Font& font, uint32_t glyphIndex, int pixelSize);
  const std::vector<std::shared_ptr<media::Texture>>& Pages() const { return pages_; }
  int PageSize() const { return pageSize_; }
  size_t GlyphCount() const { return glyphs_.size(); }
  // Bytes of the pages' CPU copies.
  size_t PageBytes() const;

 private:
  bool Place(int w, int h, int& x, int& y);
  void NewPage();

  int pageSize_;
  std::vector<std::shared_ptr<media::Texture>> pages_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;  // packing cursor in the last page (top-down)
  std::map<std::tuple<uint32_t, uint32_t, int>, GlyphEntry> glyphs_;
};

}  // namespace engine::render
