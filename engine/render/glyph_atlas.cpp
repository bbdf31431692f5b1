/*
 * Rasterises glyphs on demand, packs them into coverage pages and caches one entry per font, glyph
 * and pixel size. Get tries the cache, then renders the glyph, has Place find room and copies the
 * bitmap in. Place fills the last page only, and entries are not evicted, so the pages grow with
 * the glyphs used.
 */
#include "engine/render/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/render/font.h"

namespace engine::render {

namespace {
// Empty texels on each side of a glyph, so that filtered sampling at its edge does not pick up a
// neighbour.
constexpr int kPadding = 1;
}

GlyphAtlas::GlyphAtlas(int pageSize) : pageSize_(std::max(64, pageSize)) {}

void GlyphAtlas::NewPage() {
  auto page = media::Texture::CreateA8("GlyphAtlas" + std::to_string(pages_.size()), pageSize_, pageSize_,
                                       std::vector<uint8_t>(size_t(pageSize_) * pageSize_, 0));
  page->SetKeepCpuData(true);  // new glyphs are written into it
  pages_.push_back(std::move(page));
  shelfX_ = shelfY_ = shelfHeight_ = 0;
}

size_t GlyphAtlas::PageBytes() const {
  size_t n = 0;
  for (auto& p : pages_) n += p->CpuBytes();
  return n;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  if (w + 2 * kPadding > pageSize_ || h + 2 * kPadding > pageSize_) return false;
  if (pages_.empty()) NewPage();
  // On a 1024 page with the cursor at 1000, a glyph 30 wide needs 1032 and moves to the next
  // shelf.
  if (shelfX_ + w + kPadding * 2 > pageSize_) {  // next shelf
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + kPadding * 2 > pageSize_) NewPage();
  x = shelfX_ + kPadding;
  y = shelfY_ + kPadding;
  shelfX_ += w + kPadding * 2;
  shelfHeight_ = std::max(shelfHeight_, h + kPadding * 2);
  return true;
}

// The pointer stays valid for the atlas's life, as map nodes do not move. A failed load is not
// cached and is tried again.
const GlyphEntry* GlyphAtlas::Get(Font& font, uint32_t glyphIndex, int pixelSize) {
  auto key = std::make_tuple(font.Id(), glyphIndex, pixelSize);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return &it->second;

  font.ShapingFont(pixelSize);  // sets the face size
  FT_Face face = font.Face();
  if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) != 0) return nullptr;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
  const FT_Bitmap& bm = face->glyph->bitmap;
  GlyphEntry e;
  e.left = float(face->glyph->bitmap_left);
  e.top = float(face->glyph->bitmap_top);
  e.width = int(bm.width);
  e.height = int(bm.rows);
  if (e.width > 0 && e.height > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
    int x = 0, yTop = 0;
    if (Place(e.width, e.height, x, yTop)) {
      // Fetched after Place, which may have started a new page.
      auto& page = pages_.back();
      auto& data = page->MutableCpuData();
      // Packing runs top-down; texture rows run bottom-up: bitmap row r (top first) goes to
      // texture row (pageSize - 1 - (yTop + r)).
      for (int r = 0; r < e.height; ++r) {
        const uint8_t* src = bm.buffer + ptrdiff_t(r) * bm.pitch;
        int ty = pageSize_ - 1 - (yTop + r);
        std::copy(src, src + e.width, &data[size_t(ty) * pageSize_ + x]);
      }
      page->MarkModified();
      float ps = float(pageSize_);
      e.page = page;
      // With yTop 1 and height 20 on a 1024 page, the rows written run from 1022 down to 1003, so
      // v starts at 1003/1024.
      e.uv = {float(x) / ps, float(pageSize_ - yTop - e.height) / ps, float(e.width) / ps, float(e.height) / ps};
    } else {
      e.width = e.height = 0;  // larger than a page: drawn as nothing
    }
  } else {
    e.width = e.height = 0;
  }
  return &glyphs_.emplace(key, e).first->second;
}

}  // namespace engine::render
