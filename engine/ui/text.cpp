/*
 * Turns a label's text and style fields into runs, lays them out inside the transform's rectangle
 * and appends the result to a draw list. Drawing goes PopulateMesh, Layout, then Runs and Params
 * on a cache miss. Field writes need no invalidation call, because Layout compares the current
 * values with those it last used. Measuring takes a separate path through Parse and leaves the
 * cache alone. Named presets live in one process-wide map.
 */
#include "engine/ui/text.h"

#include <map>

#include "engine/scene/loop.h"
#include "engine/ui/transform.h"

namespace engine::ui {

namespace {
// Built on first use, so registration can run during static initialisation. Nothing erases
// entries, so a pointer from Find stays valid; registering the name again overwrites the entry
// behind it.
std::map<std::string, TextStyle>& Styles() {
  static std::map<std::string, TextStyle> s;
  return s;
}

render::HorizontalAlign HAlign(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter: return render::HorizontalAlign::Center;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: return render::HorizontalAlign::Right;
    default: return render::HorizontalAlign::Left;
  }
}

render::VerticalAlign VAlign(TextAnchor a) {
  switch (a) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight: return render::VerticalAlign::Middle;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight: return render::VerticalAlign::Bottom;
    default: return render::VerticalAlign::Top;
  }
}
}  // namespace

void TextStyle::Register(const TextStyle& style) { Styles()[style.name] = style; }

const TextStyle* TextStyle::Find(const std::string& name) {
  auto it = Styles().find(name);
  return it == Styles().end() ? nullptr : &it->second;
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  MarkDirty(Owner());
}

// Copies the preset's values into the label, so registering the same name again later does not
// restyle it. Alignment, wrap and lineSpacing are not part of a preset and keep their values.
bool Text::SetStyle(const std::string& styleName) {
  const TextStyle* s = TextStyle::Find(styleName);
  if (!s) return false;
  MarkDirty(Owner());
  style_ = styleName;
  font = s->font;
  fontSize = s->fontSize;
  bold = s->bold;
  color = s->color;
  return true;
}

RichText Text::Parse() const {
  RichTextStyle base;
  base.font = font;
  base.size = fontSize;
  base.bold = bold;
  base.color = color;
  auto asset = SpriteAsset::Get(spriteAsset);
  return ParseRichText(text_, base, asset.get(), richText);
}

std::vector<render::TextRun> Text::Runs(const std::string& text) const {
  RichTextStyle base;
  base.font = font;
  base.size = fontSize;
  base.bold = bold;
  base.color = color;
  auto asset = SpriteAsset::Get(spriteAsset);
  auto runs = ParseRichText(text, base, asset.get(), richText).runs;
  Color t = tint;
  for (auto& r : runs) {
    Color c = r.color;
    // The tint scales RGB channel by channel: a run with red 0.8 under a tint with red 0.5 is
    // drawn at 0.4.
    r.color = Color(c.r * t.r, c.g * t.g, c.b * t.b, c.a * color.a * t.a);
    if (r.sprite) {
      Color s = r.sprite->tint;
      r.sprite->tint = Color(s.r * t.r, s.g * t.g, s.b * t.b, s.a * color.a * t.a);
    }
  }
  return runs;
}

float Text::PreferredWidth() const { return render::PreferredTextWidth(Parse().runs); }

float Text::PreferredHeight() const {
  auto runs = Parse().runs;
  // A width this large never forces a wrap, so only explicit breaks add lines.
  if (!wrap) return render::PreferredTextHeight(runs, 1e9f);
  auto* t = GetTransform();
  float w = t ? t->Size().x : 0;
  return render::PreferredTextHeight(runs, w);
}

// Has to hold every input that Runs and Params read. A new field that affects the layout belongs
// in CacheKey, here and in KeyMatches, or Layout keeps returning the old result.
Text::CacheKey Text::Key(float rasterScale) const {
  CacheKey k;
  k.text = text_;
  k.font = font;
  k.spriteAsset = spriteAsset;
  k.size = fontSize;
  k.lineSpacing = lineSpacing;
  if (auto* t = GetTransform()) {
    k.width = t->Size().x;
    k.height = t->Size().y;
  }
  k.raster = rasterScale;
  k.bold = bold;
  k.wrap = wrap;
  k.richText = richText;
  k.justified = justified;
  k.alignment = alignment;
  k.color = color;
  k.tint = tint;
  return k;
}

bool Text::KeyMatches(const CacheKey& k, float rasterScale) const {
  // Zero matches the CacheKey defaults that Key leaves in place when there is no transform.
  float width = 0, height = 0;
  if (auto* t = GetTransform()) {
    width = t->Size().x;
    height = t->Size().y;
  }
  return k.size == fontSize && k.lineSpacing == lineSpacing && k.width == width && k.height == height &&
         k.raster == rasterScale && k.bold == bold && k.wrap == wrap && k.richText == richText &&
         k.justified == justified && k.alignment == alignment && k.color == color && k.tint == tint &&
         k.text == text_ && k.font == font && k.spriteAsset == spriteAsset;
}

// There is one cache slot, so a call with another raster scale rebuilds the layout and overwrites
// what an earlier returned reference shows.
const render::TextLayout& Text::Layout(float rasterScale) const {
  // Checked in place every frame a label is drawn; the key is built only on a change.
  if (cached_ && KeyMatches(cacheKey_, rasterScale)) return layout_;
  CacheKey k = Key(rasterScale);
  layout_ = render::LayoutText(Runs(text_), Params(rasterScale));
  cacheKey_ = std::move(k);
  cached_ = true;
  return layout_;
}

render::TextLayoutParams Text::Params(float rasterScale) const {
  render::TextLayoutParams p;
  if (auto* t = GetTransform()) {
    p.boxWidth = t->Size().x;
    p.boxHeight = t->Size().y;
  }
  p.wrap = wrap;
  // Justification replaces only the horizontal part; the vertical part still follows the anchor.
  p.horizontal = justified ? render::HorizontalAlign::Justified : HAlign(alignment);
  p.vertical = VAlign(alignment);
  p.lineSpacing = lineSpacing;
  p.rasterScale = rasterScale;
  return p;
}

render::TextLayout Text::LayoutOther(const std::string& text, float rasterScale) const {
  return render::LayoutText(Runs(text), Params(rasterScale));
}

void Text::PopulateMesh(render::DrawList& out, const DrawContext& ctx) const {
  auto* t = GetTransform();
  if (!t || text_.empty()) return;
  const auto& layout = Layout(ctx.rasterScale);
  // The rectangle is relative to the pivot: 200 units wide with pivot 0.5 puts the layout's origin
  // at x = -100.
  Rect r = t->GetRect();
  render::AppendText(out, layout, {r.x, r.y}, 1.0f);
}

}  // namespace engine::ui
