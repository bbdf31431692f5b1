#pragma once
// Fonts (FreeType faces shaped by HarfBuzz) and the registry of fonts by name.
//
// The default registry holds the interface's sans family, registered by
// RegisterDefaultFonts(): Open Sans (package fonts-open-sans) when installed,
// else DejaVu Sans (fonts-dejavu-core). Names registered:
//   "Regular", "Bold", "SemiBold"             the faces of the family
//   the family name ("Open Sans" / "DejaVu Sans") = Regular, and
//   "<family> Bold", "<family> SemiBold"
//   "dorvane_semi_bold SDF"                    the semi-bold face used by the texts' font tags
// Bold variants: "Regular" and the family name resolve to "Bold" when a run is bold.
// Not thread-safe: used from the main loop only.
#include <map>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct hb_font_t;

namespace engine::render {

class GlyphAtlas;

struct FontMetrics {
  float ascender = 0;   // above the baseline, positive
  float descender = 0;  // below the baseline, positive
  float lineHeight = 0; // baseline to baseline
};

class Font {
 public:
  static std::shared_ptr<Font> LoadFile(const std::string& path, std::string* error = nullptr);
  static std::shared_ptr<Font> LoadMemory(std::vector<uint8_t> bytes, std::string* error = nullptr);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& FamilyName() const { return family_; }
  const std::string& StyleName() const { return style_; }
  uint32_t Id() const { return id_; }
  // Bytes of the font file held for FreeType.
  size_t FileBytes() const { return bytes_.capacity(); }
  // Metrics in pixels at the given pixel size.
  FontMetrics MetricsAt(int pixelSize);

  // Internal (text layout and atlas): sets the face size and returns the shaping font.
  FT_FaceRec_* Face() const { return face_; }
  hb_font_t* ShapingFont(int pixelSize);

 private:
  Font() = default;
  bool Init(std::string* error);

  std::vector<uint8_t> bytes_;
  FT_FaceRec_* face_ = nullptr;
  hb_font_t* hbFont_ = nullptr;
  int pixelSize_ = 0;
  std::string family_;
  std::string style_;
  uint32_t id_ = 0;
};

class FontRegistry {
 public:
  FontRegistry();
  ~FontRegistry();
  // The process-wide registry; the default fonts are registered at first use.
  static FontRegistry& Default();
  // The process-wide registry if something has used it already, else null (creates nothing).
  static FontRegistry* DefaultIfCreated();

  void Register(const std::string& name, std::shared_ptr<Font> font);
  void SetBoldVariant(const std::string& name, const std::string& boldName);
  std::shared_ptr<Font> Find(const std::string& name) const;
  // The named font (the default font when the name is unknown or empty), then its bold variant if bold.
  std::shared_ptr<Font> Resolve(const std::string& name, bool bold) const;
  std::vector<std::string> Names() const;
  // Name of the font used for unknown names ("Regular").
  const std::string& DefaultName() const { return defaultName_; }

  // Registers the sans family (see above). False + reason when no font file is found.
  bool RegisterDefaultFonts(std::string* error = nullptr);
  // The family found by RegisterDefaultFonts ("Open Sans" or "DejaVu Sans"), empty before.
  const std::string& DefaultFamily() const { return defaultFamily_; }

  GlyphAtlas& Atlas() { return *atlas_; }
  // Bytes of the distinct font files registered (a face under several names counts once).
  size_t FontFileBytes() const;

 private:
  std::map<std::string, std::shared_ptr<Font>> fonts_;
  std::map<std::string, std::string> boldVariants_;
  std::string defaultName_ = "Regular";
  std::string defaultFamily_;
  std::unique_ptr<GlyphAtlas> atlas_;
};

}  // namespace engine::render
