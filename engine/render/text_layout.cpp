/*
 * Turns styled runs of text and inline sprites into positioned lines, glyph records and textured
 * quads. The runs become one flat list of items, line breaking cuts that list into index ranges,
 * then one pass measures the lines and a second places them, because vertical alignment needs the
 * total height first. Glyphs are shaped and looked up in raster pixels (canvas size times the
 * raster scale), and positions are divided back to canvas units, y up. The measuring functions run
 * this same layout, so they break lines exactly as it does.
 */
#include "engine/render/text_layout.h"

#include <hb.h>

#include <algorithm>
#include <cmath>

#include "engine/render/font.h"
#include "engine/render/glyph_atlas.h"

namespace engine::render {
namespace {

// Slack in canvas units for width tests, so a word that overshoots the box only by float rounding
// still fits.
constexpr float kEpsilon = 0.01f;
constexpr float kSpriteDescent = 0.2f;  // share of an inline sprite's height below the baseline

enum class ItemKind { Glyph, Space, Newline, Sprite };

// One shaped glyph, space, newline or sprite. Each carries its own metrics, so a line mixing sizes
// can take the largest without going back to the runs.
struct Item {
  ItemKind kind = ItemKind::Glyph;
  int run = 0;
  int byteOffset = 0;
  uint32_t glyph = 0;
  float advance = 0;  // canvas units
  float xOffset = 0;
  float yOffset = 0;
  Font* font = nullptr;
  int pixelSize = 0;
  float ascent = 0;
  float descent = 0;
  float lineHeight = 0;
};

struct RunStyle {
  Font* font = nullptr;
  int pixelSize = 1;
  FontMetrics metrics;  // canvas units
};

// Shapes one newline-free stretch of a run. The whole text goes in with an offset and a length, so
// clusters come back as byte offsets into the full run, not into the segment.
void ShapeSegment(const std::string& text, int from, int length, int run, const RunStyle& style, float scale,
                  std::vector<Item>& out) {
  if (length <= 0 || !style.font) return;
  hb_font_t* hbFont = style.font->ShapingFont(style.pixelSize);
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, text.data(), int(text.size()), unsigned(from), length);
  hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
  // Fills in only what is still unset (script, language); the direction stays left to right.
  hb_buffer_guess_segment_properties(buf);
  hb_shape(hbFont, buf, nullptr, 0);
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  // Shaped positions are read as 1/64 pixel: at scale 2 an advance of 1280 is 20 pixels, so 10
  // canvas units.
  float k = 1.0f / 64.0f / scale;
  for (unsigned i = 0; i < count; ++i) {
    Item it;
    int cluster = int(info[i].cluster);
    char c = cluster < int(text.size()) ? text[size_t(cluster)] : 0;
    // The cluster's first byte decides the kind. Only space and tab become places to break; a
    // no-break space is several bytes in UTF-8 and stays part of its word.
    it.kind = (c == ' ' || c == '\t') ? ItemKind::Space : ItemKind::Glyph;
    it.run = run;
    it.byteOffset = cluster;
    it.glyph = info[i].codepoint;
    it.advance = float(pos[i].x_advance) * k;
    it.xOffset = float(pos[i].x_offset) * k;
    it.yOffset = float(pos[i].y_offset) * k;
    it.font = style.font;
    it.pixelSize = style.pixelSize;
    it.ascent = style.metrics.ascender;
    it.descent = style.metrics.descender;
    it.lineHeight = style.metrics.lineHeight;
    out.push_back(it);
  }
  // The info and position arrays belong to the buffer, so it is destroyed only after they have
  // been copied.
  hb_buffer_destroy(buf);
}

// Flattens the runs into items in reading order and fills one style per run, at the same index.
std::vector<Item> Itemize(const std::vector<TextRun>& runs, float scale, FontRegistry& fonts,
                          std::vector<RunStyle>& styles) {
  std::vector<Item> items;
  styles.assign(runs.size(), {});
  for (size_t r = 0; r < runs.size(); ++r) {
    const TextRun& run = runs[r];
    RunStyle& st = styles[r];
    auto font = fonts.Resolve(run.font, run.bold);
    st.font = font.get();  // the registry keeps fonts alive
    // Rounded to whole pixels and at least 1: size 15 at scale 1.5 is 22.5, so 23 pixels.
    st.pixelSize = std::max(1, int(std::lround(run.size * scale)));
    if (st.font) {
      FontMetrics m = st.font->MetricsAt(st.pixelSize);
      st.metrics = {m.ascender / scale, m.descender / scale, m.lineHeight / scale};
    }
    if (run.sprite) {
      const media::Sprite& sp = run.sprite->sprite;
      Item it;
      it.kind = ItemKind::Sprite;
      it.run = int(r);
      // A 64 x 32 sprite in a run of size 40 advances 80, with 8 below the baseline and 32 above.
      float aspect = sp.Rect().height > 0 ? sp.Rect().width / sp.Rect().height : 1.0f;
      it.advance = run.size * aspect;
      it.descent = run.size * kSpriteDescent;
      it.ascent = run.size - it.descent;
      it.lineHeight = std::max(run.size, st.metrics.lineHeight);
      items.push_back(it);
      continue;
    }
    const std::string& text = run.text;
    int start = 0;
    // Runs one step past the last byte so the text after the final newline is shaped too; empty
    // segments add nothing.
    for (int i = 0; i <= int(text.size()); ++i) {
      if (i == int(text.size()) || text[size_t(i)] == '\n') {
        ShapeSegment(text, start, i - start, int(r), st, scale, items);
        if (i < int(text.size())) {
          Item nl;
          nl.kind = ItemKind::Newline;
          nl.run = int(r);
          nl.byteOffset = i;
          nl.ascent = st.metrics.ascender;
          nl.descent = st.metrics.descender;
          nl.lineHeight = st.metrics.lineHeight;
          items.push_back(nl);
        }
        start = i + 1;
      }
    }
  }
  return items;
}

struct LineRange {
  int begin = 0;
  int end = 0;            // exclusive, newline not included
  bool paragraphEnd = false;
};

// Greedy breaking, one word and its trailing spaces at a time. The spaces count towards the pen
// but not in the word's own fit test, so they may hang past the box edge. Sprites are neither
// space nor newline, so they stick to the text they touch.
std::vector<LineRange> BreakLines(const std::vector<Item>& items, float boxWidth, bool wrap) {
  std::vector<LineRange> lines;
  int n = int(items.size());
  int lineStart = 0;
  float pen = 0;
  bool hasContent = false;
  int pos = 0;
  auto endLine = [&](int end, bool paragraph, int next) {
    lines.push_back({lineStart, end, paragraph});
    lineStart = next;
    pen = 0;
    hasContent = false;
  };
  while (pos < n) {
    if (items[size_t(pos)].kind == ItemKind::Newline) {
      endLine(pos, true, pos + 1);
      ++pos;
      continue;
    }
    int wordEnd = pos;
    float wordWidth = 0;
    while (wordEnd < n && items[size_t(wordEnd)].kind != ItemKind::Space &&
           items[size_t(wordEnd)].kind != ItemKind::Newline) {
      wordWidth += items[size_t(wordEnd)].advance;
      ++wordEnd;
    }
    int spaceEnd = wordEnd;
    float spaceWidth = 0;
    while (spaceEnd < n && items[size_t(spaceEnd)].kind == ItemKind::Space) {
      spaceWidth += items[size_t(spaceEnd)].advance;
      ++spaceEnd;
    }
    // With a box of 100, a word of 60 and a space of 10, a next word of 30 fits and one of 35
    // wraps. Ending the line clears hasContent, so the retry cannot land here again.
    if (wrap && hasContent && wordEnd > pos && pen + wordWidth > boxWidth + kEpsilon) {
      endLine(pos, false, pos);
      continue;  // the same word starts the next line
    }
    // Reached only at a line's start: an overlong word after other content has first moved to a
    // fresh line. Four glyphs of 10 in a box of 25 are cut after two, and the rest goes round the
    // loop again. Taking at least one glyph guarantees progress in a box of any width.
    if (wrap && !hasContent && wordWidth > boxWidth + kEpsilon && wordEnd - pos > 1) {
      // A word wider than the box: as many glyphs as fit (at least one) on this line.
      float w = 0;
      int cut = pos;
      while (cut < wordEnd && (cut == pos || w + items[size_t(cut)].advance <= boxWidth + kEpsilon)) {
        w += items[size_t(cut)].advance;
        ++cut;
      }
      if (cut < wordEnd) {
        endLine(cut, false, cut);
        pos = cut;
        continue;
      }
    }
    pen += wordWidth + spaceWidth;
    hasContent = true;
    pos = spaceEnd;
  }
  // Closes the last line. Text ending in a newline gets an empty line after it, and no items at
  // all still give one line; that test comes before items.back(), which needs a non-empty list.
  if (lineStart < n || lines.empty() || items.back().kind == ItemKind::Newline) {
    lines.push_back({lineStart, n, true});
  }
  return lines;
}

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutParams& params, FontRegistry* fonts) {
  FontRegistry& reg = fonts ? *fonts : FontRegistry::Default();
  float scale = params.rasterScale > 0 ? params.rasterScale : 1.0f;
  std::vector<RunStyle> styles;
  std::vector<Item> items = Itemize(runs, scale, reg, styles);
  TextLayout out;
  // Must precede styles.back() below, which needs at least one run.
  if (runs.empty()) return out;
  std::vector<LineRange> ranges = BreakLines(items, std::max(0.0f, params.boxWidth), params.wrap);

  // Line metrics.
  const RunStyle& lastStyle = styles.back();
  Item fallback;
  fallback.ascent = lastStyle.metrics.ascender;
  fallback.descent = lastStyle.metrics.descender;
  fallback.lineHeight = lastStyle.metrics.lineHeight;
  float spacing = params.lineSpacing > 0 ? params.lineSpacing : 1.0f;
  for (const LineRange& lr : ranges) {
    TextLine line;
    const Item* any = nullptr;
    float width = 0, pen = 0;
    for (int i = lr.begin; i < lr.end; ++i) {
      const Item& it = items[size_t(i)];
      pen += it.advance;
      // Width stops at the last item that is not a space, so trailing spaces do not shift centred
      // or right-aligned lines.
      if (it.kind != ItemKind::Space) width = pen;
      line.ascent = std::max(line.ascent, it.ascent);
      line.descent = std::max(line.descent, it.descent);
      line.height = std::max(line.height, it.lineHeight);
      any = &it;
    }
    if (!any) {
      // An empty line takes its height from the newline that ends it, or from the last run's style
      // at the end of the text.
      const Item& m = lr.end < int(items.size()) ? items[size_t(lr.end)] : fallback;
      line.ascent = m.ascent;
      line.descent = m.descent;
      line.height = m.lineHeight;
    }
    line.height = std::max(line.height, line.ascent + line.descent) * spacing;
    line.width = width;
    out.lines.push_back(line);
    out.contentWidth = std::max(out.contentWidth, width);
    out.contentHeight += line.height;
  }

  float top = params.boxHeight;
  // The first line's top edge, measured up from the box's bottom: box 100 and content 60 give 80,
  // leaving 20 above and below.
  if (params.vertical == VerticalAlign::Middle) top = (params.boxHeight + out.contentHeight) / 2;
  if (params.vertical == VerticalAlign::Bottom) top = out.contentHeight;

  for (size_t li = 0; li < ranges.size(); ++li) {
    const LineRange& lr = ranges[li];
    TextLine& line = out.lines[li];
    line.top = top;
    line.baseline = top - line.ascent;
    top -= line.height;
    // Negative when the line is wider than the box; a centred line then overhangs both sides
    // equally.
    float extra = params.boxWidth - line.width;
    float spaceExtra = 0;
    switch (params.horizontal) {
      case HorizontalAlign::Left: line.x = 0; break;
      case HorizontalAlign::Center: line.x = extra / 2; break;
      case HorizontalAlign::Right: line.x = extra; break;
      case HorizontalAlign::Justified: {
        line.x = 0;
        int lastInk = lr.begin - 1, spaces = 0;
        for (int i = lr.begin; i < lr.end; ++i) {
          if (items[size_t(i)].kind != ItemKind::Space) lastInk = i;
        }
        // Only spaces before the last visible item share the slack: 30 spare units over 3 spaces
        // add 10 to each. Lines that end a paragraph keep their natural spacing.
        for (int i = lr.begin; i < lastInk; ++i) spaces += items[size_t(i)].kind == ItemKind::Space;
        if (!lr.paragraphEnd && params.wrap && extra > 0 && spaces > 0) spaceExtra = extra / float(spaces);
        break;
      }
    }
    line.firstGlyph = int(out.glyphs.size());
    float pen = line.x;
    for (int i = lr.begin; i < lr.end; ++i) {
      const Item& it = items[size_t(i)];
      const TextRun& run = runs[size_t(it.run)];
      // Every item of the line gets a record, including spaces and items that draw nothing. The
      // advance is the natural one; justification shows only in the next record's position.
      out.glyphs.push_back({it.run, it.byteOffset, int(li), pen, it.advance});
      if (it.kind == ItemKind::Sprite) {
        const InlineSprite& is = *run.sprite;
        if (is.sprite.CanDraw()) {
          TextQuad q;
          q.texture = is.sprite.GetTexture();
          q.rect = {pen, line.baseline - it.descent, it.advance, run.size};
          q.uv = is.sprite.UvRect();
          q.color = Color32::From(is.tint);
          q.run = it.run;
          q.isSprite = true;
          out.quads.push_back(std::move(q));
        }
      } else if (it.kind == ItemKind::Glyph && it.font) {
        const GlyphEntry* e = reg.Atlas().Get(*it.font, it.glyph, it.pixelSize);
        if (e && e->page) {
          TextQuad q;
          q.texture = e->page;
          // The bitmap's top is measured up from the baseline in pixels, so top 20 and height 26
          // at scale 2 put the quad's bottom edge 3 units below it.
          q.rect = {pen + it.xOffset + e->left / scale, line.baseline + it.yOffset + (e->top - float(e->height)) / scale,
                    float(e->width) / scale, float(e->height) / scale};
          q.uv = e->uv;
          q.color = Color32::From(run.color);
          q.run = it.run;
          out.quads.push_back(std::move(q));
        }
      }
      pen += it.advance;
      if (it.kind == ItemKind::Space) pen += spaceExtra;
    }
    line.glyphCount = int(out.glyphs.size()) - line.firstGlyph;
  }
  return out;
}

// Without wrapping only newlines end a line, so this is the widest paragraph, trailing spaces
// excluded.
float PreferredTextWidth(const std::vector<TextRun>& runs, float rasterScale, FontRegistry* fonts) {
  TextLayoutParams p;
  p.wrap = false;
  p.rasterScale = rasterScale;
  return LayoutText(runs, p, fonts).contentWidth;
}

float PreferredTextHeight(const std::vector<TextRun>& runs, float width, float rasterScale, FontRegistry* fonts) {
  TextLayoutParams p;
  p.wrap = true;
  p.boxWidth = width;
  p.rasterScale = rasterScale;
  return LayoutText(runs, p, fonts).contentHeight;
}

// Shifts the box-relative quads by origin and scales only their alpha, so one layout can be drawn
// repeatedly at different places and opacities.
void AppendText(DrawList& list, const TextLayout& layout, Vec2 origin, float alpha) {
  for (const TextQuad& q : layout.quads) {
    Color32 c = q.color;
    c.a = uint8_t(std::lround(float(c.a) * std::clamp(alpha, 0.0f, 1.0f)));
    list.AddQuad(q.texture, {q.rect.x + origin.x, q.rect.y + origin.y, q.rect.width, q.rect.height}, q.uv, c);
  }
}

}  // namespace engine::render
