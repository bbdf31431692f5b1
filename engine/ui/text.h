#pragma once
// Text: a rich-text label (tags in rich_text.h), laid out by the renderer's text layout
// inside the transform's rectangle.
// - Style: font (a registered font name), fontSize (canvas units), bold, color, alignment,
//   wrap, lineSpacing; every one may change at run time. SetStyle(name) applies a named
//   preset (TextStyle::Register) to these fields, at any time.
// - spriteAsset names the SpriteAsset for <sprite=N> tags ("Default" unless set).
// - PreferredWidth(): the widest line unwrapped (explicit breaks still break);
//   PreferredHeight(): the height wrapped at the current width (unwrapped when wrap is off).
// - The layout is cached and rebuilt when the text, a style field or the size changes.
// - SetText and SetStyle mark the picture dirty when they change something (graphic.h).
// Colour: tag colours replace the label colour's RGB; the label's alpha and the
// Selectable tint multiply every run.
#include <string>

#include "engine/render/text_layout.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_source.h"
#include "engine/ui/rich_text.h"

namespace engine::ui {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct TextStyle {
  std::string name;
  std::string font = "Regular";
  float fontSize = 36;
  bool bold = false;
  Color color = Color::Black();
  static void Register(const TextStyle& style);
  static const TextStyle* Find(const std::string& name);
};

class Text : public Graphic, public ILayoutSource {
  ENGINE_COMPONENT(Text)
 public:
  Text() { color = Color::Black(); }

  std::string font = "Regular";
  float fontSize = 36;
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool justified = false;  // horizontal justification instead of the anchor's
  bool wrap = true;
  float lineSpacing = 1;
  bool richText = true;
  std::string spriteAsset = "Default";

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  // False when no such preset is registered (nothing changes).
  bool SetStyle(const std::string& styleName);
  const std::string& StyleName() const { return style_; }

  RichText Parse() const;
  float PreferredWidth() const override;
  float PreferredHeight() const override;
  // The layout for the current rectangle at the given raster scale (pixels per unit).
  const render::TextLayout& Layout(float rasterScale = 1) const;
  // Another text laid out in this label's style and rectangle (not cached): an input
  // field measures its empty line with it.
  render::TextLayout LayoutOther(const std::string& text, float rasterScale = 1) const;

  void PopulateMesh(render::DrawList& out, const DrawContext& ctx) const override;

 private:
  struct CacheKey {
    std::string text, font, spriteAsset;
    float size = 0, lineSpacing = 0, width = 0, height = 0, raster = 0;
    bool bold = false, wrap = false, richText = false, justified = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color color, tint;
    bool operator==(const CacheKey&) const = default;
  };
  CacheKey Key(float rasterScale) const;
  // Same as Key(rasterScale) == k, without building the key.
  bool KeyMatches(const CacheKey& k, float rasterScale) const;
  std::vector<render::TextRun> Runs(const std::string& text) const;
  render::TextLayoutParams Params(float rasterScale) const;

  std::string text_;
  std::string style_;
  mutable CacheKey cacheKey_;
  mutable bool cached_ = false;
  mutable render::TextLayout layout_;
};

}  // namespace engine::ui
