#pragma once
// Text layout for the UI's labels: styled runs in, positioned quads out.
// The rich-text tag parser lives in the UI; this takes runs already styled.
//
// Units: sizes and positions are in canvas units. Glyphs are rasterised at
// round(size * rasterScale) pixels (rasterScale = target pixels per canvas unit).
// Box coordinates: origin at the box's BOTTOM-LEFT corner, y up; the box is
// boxWidth x boxHeight. Text may overflow the box (no clipping here).
//
// Lines break at explicit "\n", and, when wrapping, after spaces; a word wider
// than the box is broken between glyphs. Trailing spaces do not count in a
// line's width. A line's height is the tallest font line height on it (or an
// inline sprite's height) times lineSpacing; lines stack down from the top of
// the content, the content block sits in the box by vertical alignment.
// Inline sprites are `size` tall, their bottom 0.2 * size below the baseline, as
// wide as their aspect ratio says, and wrap like a word.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/geometry.h"
#include "engine/media/sprite.h"
#include "engine/render/draw_list.h"

namespace engine::render {

class FontRegistry;

struct InlineSprite {
  media::Sprite sprite;
  media::Color tint = media::Color::White();
};

struct TextRun {
  std::string text;             // UTF-8; ignored for a sprite run
  std::string font = "Regular"; // registered font name (unknown names use the default font)
  bool bold = false;            // picks the font's bold variant
  float size = 36;              // canvas units (em size); for a sprite run, the sprite's height
  media::Color color = media::Color::Black();
  std::optional<InlineSprite> sprite;
};

enum class HorizontalAlign { Left, Center, Right, Justified };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextLayoutParams {
  float boxWidth = 0;
  float boxHeight = 0;
  bool wrap = true;
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  float lineSpacing = 1.0f;  // multiplier of the line height
  float rasterScale = 1.0f;  // target pixels per canvas unit
};

struct TextQuad {
  std::shared_ptr<media::Texture> texture;  // glyph atlas page, or the inline sprite's texture
  media::RectF rect;                        // box coordinates
  media::RectF uv;
  Color32 color;
  int run = 0;
  bool isSprite = false;
};

// Every shaped glyph (spaces included) for carets and hit tests.
struct TextGlyph {
  int run = 0;
  int byteOffset = 0;  // cluster start in the run's text
  int line = 0;
  float x = 0;         // pen position, box coordinates
  float advance = 0;
};

struct TextLine {
  float top = 0;       // box coordinates
  float baseline = 0;
  float height = 0;    // including line spacing
  float ascent = 0;
  float descent = 0;
  float x = 0;         // left of the line after alignment
  float width = 0;     // without trailing spaces
  int firstGlyph = 0;  // range in TextLayout::glyphs
  int glyphCount = 0;
};

struct TextLayout {
  std::vector<TextQuad> quads;
  std::vector<TextGlyph> glyphs;
  std::vector<TextLine> lines;
  float contentWidth = 0;   // widest line
  float contentHeight = 0;  // sum of line heights
};

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutParams& params,
                      FontRegistry* fonts = nullptr);  // null: FontRegistry::Default()
// Width of the widest line with wrapping off (explicit newlines still break).
float PreferredTextWidth(const std::vector<TextRun>& runs, float rasterScale = 1.0f, FontRegistry* fonts = nullptr);
// Height of the text wrapped at the given width.
float PreferredTextHeight(const std::vector<TextRun>& runs, float width, float rasterScale = 1.0f,
                          FontRegistry* fonts = nullptr);

// Adds the layout's quads to the list, the box's bottom-left corner at origin (canvas units),
// alpha multiplied by alpha (e.g. a canvas group's).
void AppendText(DrawList& list, const TextLayout& layout, Vec2 origin, float alpha = 1.0f);

}  // namespace engine::render
