/*
 * Opens font files as FreeType faces paired with HarfBuzz fonts, and keeps a registry that finds
 * them by name. LoadFile reads the bytes and hands them to LoadMemory, whose Init opens the face
 * on them. A face has one current pixel size, shared by metrics, shaping and rasterising, so
 * ShapingFont has to be called for a size before the face is used at it.
 */
#include "engine/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/media/image_decode.h"
#include "engine/render/glyph_atlas.h"

namespace engine::render {
namespace {

// One FreeType library serves the whole process, made at the first call. A failure is remembered
// as null and not tried again; Init reports it.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// Starts at 1, leaving 0 for a Font whose Init has not succeeded that far. The glyph atlas uses
// the id in its keys to keep fonts apart.
uint32_t gNextFontId = 1;

}  // namespace

std::shared_ptr<Font> Font::LoadFile(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!media::ReadFileBytes(path, bytes, error)) return nullptr;
  return LoadMemory(std::move(bytes), error);
}

std::shared_ptr<Font> Font::LoadMemory(std::vector<uint8_t> bytes, std::string* error) {
  std::shared_ptr<Font> f(new Font());
  // Moved in before Init, because FreeType reads from this buffer for as long as the face is open
  // instead of copying it. bytes_ must not be changed afterwards; as a member it is freed after
  // the destructor's body has closed the face.
  f->bytes_ = std::move(bytes);
  if (!f->Init(error)) return nullptr;
  return f;
}

bool Font::Init(std::string* error) {
  FT_Library lib = Library();
  if (!lib) {
    if (error) *error = "font: FreeType unavailable";
    return false;
  }
  if (bytes_.empty() || FT_New_Memory_Face(lib, bytes_.data(), FT_Long(bytes_.size()), 0, &face_) != 0) {
    face_ = nullptr;
    if (error) *error = "font: not a font file";
    return false;
  }
  // ShapingFont asks for arbitrary pixel sizes, which a face with fixed bitmap sizes cannot give.
  // The open face is left for the destructor to close.
  if (!FT_IS_SCALABLE(face_)) {
    if (error) *error = "font: not a scalable font";
    return false;
  }
  family_ = face_->family_name ? face_->family_name : "";
  style_ = face_->style_name ? face_->style_name : "";
  id_ = gNextFontId++;
  // A size is set before the HarfBuzz font is created, since that takes its scale from the face's
  // current size.
  FT_Set_Pixel_Sizes(face_, 0, 32);
  pixelSize_ = 32;
  hbFont_ = hb_ft_font_create_referenced(face_);
  return hbFont_ != nullptr;
}

Font::~Font() {
  if (hbFont_) hb_font_destroy(hbFont_);  // releases its reference on the face
  if (face_) FT_Done_Face(face_);
}

hb_font_t* Font::ShapingFont(int pixelSize) {
  if (pixelSize < 1) pixelSize = 1;
  // Face, HarfBuzz font and pixelSize_ change together. Without the changed call HarfBuzz would go
  // on shaping at the old scale.
  if (pixelSize != pixelSize_) {
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixelSize));
    hb_ft_font_changed(hbFont_);
    pixelSize_ = pixelSize;
  }
  return hbFont_;
}

FontMetrics Font::MetricsAt(int pixelSize) {
  ShapingFont(pixelSize);
  // FreeType gives these in 64ths of a pixel, with the descender negative below the baseline: 1216
  // becomes 19 and -448 becomes 7. A height of 1600, or 25, is then raised to 26 so that lines do
  // not overlap.
  const FT_Size_Metrics& m = face_->size->metrics;
  FontMetrics out;
  out.ascender = float(m.ascender) / 64.0f;
  out.descender = -float(m.descender) / 64.0f;
  out.lineHeight = float(m.height) / 64.0f;
  if (out.lineHeight < out.ascender + out.descender) out.lineHeight = out.ascender + out.descender;
  return out;
}

FontRegistry::FontRegistry() : atlas_(std::make_unique<GlyphAtlas>()) {}
FontRegistry::~FontRegistry() = default;

namespace {
FontRegistry* gDefaultRegistry = nullptr;
}

FontRegistry& FontRegistry::Default() {
  static FontRegistry* registry = [] {
    auto* r = new FontRegistry();  // never destroyed: textures may outlive static destruction order
    std::string error;
    // A failure is only logged: callers still get a registry, but with no fonts in it, and Resolve
    // returns null until one is registered.
    if (!r->RegisterDefaultFonts(&error)) Log::Warning("fonts: " + error);
    gDefaultRegistry = r;
    return r;
  }();
  return *registry;
}

FontRegistry* FontRegistry::DefaultIfCreated() { return gDefaultRegistry; }

size_t FontRegistry::FontFileBytes() const {
  std::vector<const Font*> seen;
  size_t n = 0;
  for (auto& [name, font] : fonts_) {
    if (!font || std::find(seen.begin(), seen.end(), font.get()) != seen.end()) continue;
    seen.push_back(font.get());
    n += font->FileBytes();
  }
  return n;
}

void FontRegistry::Register(const std::string& name, std::shared_ptr<Font> font) {
  // A null font is ignored and leaves an earlier entry in place; a non-null one replaces it.
  if (font) fonts_[name] = std::move(font);
}

void FontRegistry::SetBoldVariant(const std::string& name, const std::string& boldName) { boldVariants_[name] = boldName; }

std::shared_ptr<Font> FontRegistry::Find(const std::string& name) const {
  auto it = fonts_.find(name);
  return it == fonts_.end() ? nullptr : it->second;
}

std::shared_ptr<Font> FontRegistry::Resolve(const std::string& name, bool bold) const {
  // The default name is substituted before the bold look-up, so an unknown name in a bold run
  // gives "Regular" and from there "Bold". A variant whose font is not registered falls through to
  // the plain face.
  std::string key = fonts_.count(name) ? name : defaultName_;
  if (bold) {
    auto b = boldVariants_.find(key);
    if (b != boldVariants_.end()) {
      if (auto f = Find(b->second)) return f;
    }
  }
  if (auto f = Find(key)) return f;
  // Last resort when even the default name is missing: the first font in name order.
  return fonts_.empty() ? nullptr : fonts_.begin()->second;
}

std::vector<std::string> FontRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [name, font] : fonts_) out.push_back(name);
  return out;
}

bool FontRegistry::RegisterDefaultFonts(std::string* error) {
  struct Family {
    const char* name;
    const char* regular;
    const char* bold;
    const char* semiBold;
  };
  // Preferred first; each file must exist for the family to be chosen (semi-bold falls back to bold).
  static const Family kFamilies[] = {
      {"Open Sans", "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
       "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf",
       "/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf"},
      {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", nullptr},
  };
  for (const Family& fam : kFamilies) {
    namespace fs = std::filesystem;
    // With an error code, exists returns false on a file system error instead of throwing.
    std::error_code ec;
    if (!fs::exists(fam.regular, ec) || !fs::exists(fam.bold, ec)) continue;
    auto regular = Font::LoadFile(fam.regular, error);
    auto bold = Font::LoadFile(fam.bold, error);
    if (!regular || !bold) continue;
    std::shared_ptr<Font> semi;
    if (fam.semiBold && fs::exists(fam.semiBold, ec)) semi = Font::LoadFile(fam.semiBold);
    // Shares the bold object, so FontFileBytes counts it once.
    if (!semi) semi = bold;
    std::string family = fam.name;
    Register("Regular", regular);
    Register("Bold", bold);
    Register("SemiBold", semi);
    Register(family, regular);
    Register(family + " Bold", bold);
    Register(family + " SemiBold", semi);
    Register("dorvane_semi_bold SDF", semi);
    // Names with no entry here, such as the family's SemiBold, keep their own face in bold runs.
    SetBoldVariant("Regular", "Bold");
    SetBoldVariant(family, "Bold");
    SetBoldVariant("SemiBold", "Bold");
    SetBoldVariant("dorvane_semi_bold SDF", "Bold");
    defaultFamily_ = family;
    return true;
  }
  // Keeps the more specific message of a load that failed above.
  if (error && error->empty()) *error = "no sans font found (fonts-open-sans or fonts-dejavu-core)";
  return false;
}

}  // namespace engine::render
