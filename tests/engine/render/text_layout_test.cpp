// Text shaping and layout (FreeType + HarfBuzz, no GL needed): glyph counts and
// advances, wrapping, preferred sizes, alignment, inline sprites and fonts by name.
#include <gtest/gtest.h>

#include "engine/render/font.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/text_layout.h"

using namespace engine::render;

namespace {

// One run is enough for most tests, and because the text then starts at byte 0 of that run, a
// glyph's byteOffset indexes straight into the string passed in.
std::vector<TextRun> Plain(const std::string& text, float size = 40, bool bold = false) {
  TextRun r;
  r.text = text;
  r.size = size;
  r.bold = bold;
  return {r};
}

// Only width is required; callers that set no height get a 500-tall box, which matters just for
// the vertical position of lines, as the tests compare content sizes separately.
TextLayout Layout(const std::vector<TextRun>& runs, float width, bool wrap = true,
                  HorizontalAlign h = HorizontalAlign::Left, VerticalAlign v = VerticalAlign::Top, float height = 500) {
  TextLayoutParams p;
  p.boxWidth = width;
  p.boxHeight = height;
  p.wrap = wrap;
  p.horizontal = h;
  p.vertical = v;
  return LayoutText(runs, p);
}

const char* kSentence = "Le classement de la semaine est disponible pour toute votre équipe";

}  // namespace

TEST(Fonts, SansFamilyIsRegisteredUnderTheTagNames) {
  FontRegistry& fonts = FontRegistry::Default();
  ASSERT_FALSE(fonts.DefaultFamily().empty());
  for (const char* name : {"Regular", "Bold", "SemiBold", "dorvane_semi_bold SDF"}) {
    EXPECT_TRUE(fonts.Find(name)) << name;
  }
  EXPECT_TRUE(fonts.Find(fonts.DefaultFamily()));
  // Asking for bold on the regular name must give the very same font as looking up "Bold", while
  // an unknown name falls back to "Regular" instead of returning nothing.
  EXPECT_EQ(fonts.Resolve("Regular", true), fonts.Find("Bold"));
  EXPECT_EQ(fonts.Resolve("no such font", false), fonts.Find("Regular"));
  EXPECT_NE(fonts.Find("Bold")->StyleName().find("Bold"), std::string::npos);
  EXPECT_FALSE(Font::LoadMemory({1, 2, 3, 4}));  // not a font: no crash
}

TEST(TextLayout, OneQuadPerVisibleGlyphAndAdvancesGrow) {
  TextLayout hello = Layout(Plain("Bonjour"), 1000);
  EXPECT_EQ(hello.quads.size(), 7u);
  EXPECT_EQ(hello.glyphs.size(), 7u);
  ASSERT_EQ(hello.lines.size(), 1u);
  // Strictly greater, so two glyphs stacked at one position fail as well as glyphs out of order.
  for (size_t i = 1; i < hello.glyphs.size(); ++i) EXPECT_GT(hello.glyphs[i].x, hello.glyphs[i - 1].x);
  // A space shapes (takes width) but draws nothing.
  TextLayout two = Layout(Plain("Bon jour"), 1000);
  EXPECT_EQ(two.quads.size(), 7u);
  EXPECT_EQ(two.glyphs.size(), 8u);
  EXPECT_GT(two.contentWidth, hello.contentWidth);
  // Sizes scale the width; bold is wider than regular.
  EXPECT_NEAR(Layout(Plain("Bonjour", 80), 1000).contentWidth, 2 * hello.contentWidth, hello.contentWidth * 0.08);
  EXPECT_GT(Layout(Plain("Bonjour", 40, true), 1000).contentWidth, hello.contentWidth);
  // Multi-byte UTF-8: one glyph per character, clusters are byte offsets.
  TextLayout accent = Layout(Plain("été"), 1000);
  ASSERT_EQ(accent.glyphs.size(), 3u);
  // "é" takes two bytes in UTF-8, so the "t" after it starts at byte 2 although it is glyph 1.
  EXPECT_EQ(accent.glyphs[1].byteOffset, 2);
}

TEST(TextLayout, WrappingAtANarrowerWidthMakesMoreLines) {
  float wide = PreferredTextWidth(Plain(kSentence));
  TextLayout unwrapped = Layout(Plain(kSentence), 200, false);
  EXPECT_EQ(unwrapped.lines.size(), 1u);
  EXPECT_FLOAT_EQ(unwrapped.contentWidth, wide);
  size_t previous = 1;
  // The widths must run from wide to narrow: each pass has to give strictly more lines than the
  // one before, starting from the single unwrapped line.
  for (float width : {wide / 2, wide / 4, 150.0f}) {
    TextLayout l = Layout(Plain(kSentence), width);
    EXPECT_GT(l.lines.size(), previous) << width;
    previous = l.lines.size();
    for (auto& line : l.lines) EXPECT_LE(line.width, width + 0.01f) << width;
    // Quads are compared rather than glyphs because spaces draw nothing, so the count holds
    // wherever the lines break.
    EXPECT_EQ(l.quads.size(), unwrapped.quads.size());  // nothing lost at line ends
    EXPECT_NEAR(PreferredTextHeight(Plain(kSentence), width), l.contentHeight, 0.01);
  }
  EXPECT_GT(PreferredTextHeight(Plain(kSentence), 150), PreferredTextHeight(Plain(kSentence), wide));
}

TEST(TextLayout, NewlinesBreakEvenWithoutWrappingAndLongWordsBreakBetweenGlyphs) {
  TextLayout l = Layout(Plain("un\ndeux\n\ntrois"), 1000, false);
  // The two adjacent newlines enclose an empty line, giving "un", "deux", "" and "trois" at
  // indices 0 to 3.
  ASSERT_EQ(l.lines.size(), 4u);
  EXPECT_EQ(l.lines[2].glyphCount, 0);
  EXPECT_GT(l.lines[2].height, 0);  // an empty line still takes its height
  // y grows upwards, so a later line has the smaller baseline.
  EXPECT_LT(l.lines[3].baseline, l.lines[1].baseline);
  TextLayout word = Layout(Plain("anticonstitutionnellement"), 100);
  EXPECT_GT(word.lines.size(), 2u);
  // A word too long for the box must not leave an empty line in front of it or after it.
  for (auto& line : word.lines) EXPECT_GT(line.glyphCount, 0);
}

TEST(TextLayout, HorizontalAndVerticalAlignmentPlaceLinesInTheBox) {
  auto runs = Plain("Salut");
  float w = PreferredTextWidth(runs);
  struct Case {
    HorizontalAlign h;
    float expectX;
  } cases[] = {{HorizontalAlign::Left, 0}, {HorizontalAlign::Center, (400 - w) / 2}, {HorizontalAlign::Right, 400 - w}};
  for (auto& c : cases) EXPECT_NEAR(Layout(runs, 400, true, c.h).lines[0].x, c.expectX, 0.01);

  TextLayout top = Layout(runs, 400, true, HorizontalAlign::Left, VerticalAlign::Top, 300);
  EXPECT_FLOAT_EQ(top.lines[0].top, 300);
  TextLayout bottom = Layout(runs, 400, true, HorizontalAlign::Left, VerticalAlign::Bottom, 300);
  EXPECT_NEAR(bottom.lines[0].top - bottom.lines[0].height, 0, 0.01);
  TextLayout middle = Layout(runs, 400, true, HorizontalAlign::Left, VerticalAlign::Middle, 300);
  // The free space is split evenly: with content 50 tall in the 300 box, the top is at (300 + 50)
  // / 2 = 175 and the bottom at 125, leaving 125 on either side.
  EXPECT_NEAR(middle.lines[0].top, (300 + middle.contentHeight) / 2, 0.01);
  // Glyphs sit between the line's top and bottom.
  for (auto& q : top.quads) {
    EXPECT_LE(q.rect.YMax(), 300.5f);
    EXPECT_GE(q.rect.y, 300 - top.lines[0].height - 0.5f);
  }

  // Justified: every wrapped line but the last fills the box.
  TextLayout just = Layout(Plain(kSentence), 300, true, HorizontalAlign::Justified);
  ASSERT_GT(just.lines.size(), 2u);
  const TextLine& first = just.lines[0];
  const TextGlyph& lastOfFirst = just.glyphs[size_t(first.firstGlyph + first.glyphCount - 1)];
  const TextGlyph* lastInk = &lastOfFirst;
  // Walks back over spaces at the line end, since the visible text has to reach the right edge,
  // not the blank after it. Comparing single bytes is enough: no byte of a multi-byte UTF-8
  // character equals a space.
  for (int i = first.firstGlyph + first.glyphCount - 1; i >= first.firstGlyph; --i) {
    lastInk = &just.glyphs[size_t(i)];
    if (kSentence[lastInk->byteOffset] != ' ') break;
  }
  EXPECT_NEAR(lastInk->x + lastInk->advance, 300, 0.5);
}

TEST(TextLayout, InlineSpriteTakesSpaceAndTintAndLineSpacingApply) {
  auto tex = engine::media::Texture::FromImage("icon", engine::media::Image(20, 10, {255, 255, 255, 255}));
  std::vector<TextRun> runs = Plain("a", 40);
  TextRun icon;
  icon.size = 30;
  // The green tint 0.76 becomes 0.76 * 255 = 193.8, rounded to the 194 checked on the quad below.
  icon.sprite = InlineSprite{engine::media::Sprite(tex), {0.0f, 0.76f, 0.93f, 1.0f}};
  TextRun b = runs[0];
  b.text = "b";
  b.bold = true;
  runs.push_back(icon);
  runs.push_back(b);
  TextLayout with = Layout(runs, 1000);
  // The same two letters without the icon, so the difference in width is the sprite's alone: size
  // 30 is its height, and the 20x10 image makes it 60 wide.
  std::vector<TextRun> without = {runs[0], runs[2]};
  TextLayout plain = Layout(without, 1000);
  EXPECT_NEAR(with.contentWidth - plain.contentWidth, 60.0f, 1.0f);  // 30 tall, aspect 2
  int sprites = 0;
  for (auto& q : with.quads) {
    if (!q.isSprite) continue;
    ++sprites;
    // Quads keep the index of the run they came from; the icon is the second of three.
    EXPECT_EQ(q.run, 1);
    EXPECT_EQ(q.texture, tex);
    EXPECT_FLOAT_EQ(q.rect.height, 30);
    EXPECT_EQ(q.color.g, 194);
  }
  EXPECT_EQ(sprites, 1);
  // A sprite wraps like a word.
  EXPECT_EQ(Layout(runs, 50).lines.size(), 3u);

  TextLayoutParams p;
  p.boxWidth = 1000;
  // Spacing scales the height of every line, the last included: two lines of height h go from 2h
  // to 4h, where widening only the gap between them would give 3h.
  p.lineSpacing = 2;
  auto lines = Plain("x\ny");
  EXPECT_NEAR(LayoutText(lines, p).contentHeight, 2 * Layout(lines, 1000).contentHeight, 0.01);
}

TEST(TextLayout, GlyphAtlasCachesAndFillsPages) {
  // A registry of its own starts with an empty atlas, so text laid out by other tests cannot
  // change the glyph and page counts.
  FontRegistry fonts;
  ASSERT_TRUE(fonts.RegisterDefaultFonts());
  auto runs = Plain("Palmarès 2024", 50);
  TextLayoutParams p;
  p.boxWidth = 1000;
  LayoutText(runs, p, &fonts);
  size_t glyphs = fonts.Atlas().GlyphCount();
  // The text has ten different visible characters, as "a" and "2" repeat, so the bound holds even
  // though repeats share one atlas entry.
  EXPECT_GT(glyphs, 8u);
  LayoutText(runs, p, &fonts);
  EXPECT_EQ(fonts.Atlas().GlyphCount(), glyphs);  // cached
  ASSERT_EQ(fonts.Atlas().Pages().size(), 1u);
  // Enough large glyphs to overflow one page start a second.
  std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Each pass uses a new size because a repeated one would be served from the cache; 62 characters
  // at four sizes ask for 248 large glyphs.
  for (float size : {150.0f, 160.0f, 170.0f, 180.0f}) LayoutText(Plain(alphabet, size), p, &fonts);
  EXPECT_GT(fonts.Atlas().Pages().size(), 1u);
}
