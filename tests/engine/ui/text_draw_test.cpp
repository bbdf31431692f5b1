/*
 * Checks rich text parsing, label layout and the draw list built from a UI tree. The parsing tests
 * call the parser directly and compare the styled runs and the plain text it returns, with no
 * scene involved. The other tests build labels and images under a canvas of the fixture at scale
 * 0.5, so positions are set in canvas units while the finished draw list is measured in window
 * pixels. Layout is judged by comparing whole meshes or relative heights, not fixed glyph sizes,
 * so the checks do not depend on the metrics of one font.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/media/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/draw.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace engine::ui {
namespace {

using testing::UiFixture;

// Two 2 x 2 sprites cut side by side from one opaque white 4 x 2 texture: i = 1 gives the
// rectangle at x = 2, named "icon1". Index and name agree, so a test can tell from Name() which
// sprite was picked, whether the tag used an index or a name.
std::shared_ptr<SpriteAsset> Icons() {
  auto tex = media::Texture::CreateRGBA8("icons", 4, 2, std::vector<uint8_t>(4 * 2 * 4, 255));
  auto asset = std::make_shared<SpriteAsset>();
  asset->name = "Icons";
  for (int i = 0; i < 2; ++i) asset->sprites.emplace_back(tex, media::RectF{float(i * 2), 0, 2, 2}, media::Vec2{0.5f, 0.5f}, 100.0f, media::SpriteBorder{}, "icon" + std::to_string(i));
  return asset;
}

TEST(RichTextTest, TagsMakeStyledRuns) {
  RichTextStyle base;
  base.size = 40;
  auto icons = Icons();
  auto rt = ParseRichText("Gagné <b>10</b> <size=20><color=#01C3EE>pièces</color></size><br><font=\"Bold\">x</font>",
                          base, icons.get());
  // A run ends wherever the style changes, so the lone space between </b> and <size> is a run of
  // its own, and <br> yields one holding a newline. The nested size and colour tags have no text
  // between them and give a single run.
  ASSERT_EQ(rt.runs.size(), 6u);
  EXPECT_EQ(rt.runs[0].text, "Gagné ");
  EXPECT_FALSE(rt.runs[0].bold);
  EXPECT_EQ(rt.runs[1].text, "10");
  EXPECT_TRUE(rt.runs[1].bold);
  EXPECT_EQ(rt.runs[2].text, " ");
  EXPECT_EQ(rt.runs[3].text, "pièces");
  EXPECT_FLOAT_EQ(rt.runs[3].size, 20);
  EXPECT_EQ(ToHtmlRGB(rt.runs[3].color), "01C3EE");
  EXPECT_EQ(rt.runs[4].text, "\n");
  EXPECT_FLOAT_EQ(rt.runs[4].size, 40);  // </size> restored
  EXPECT_EQ(rt.runs[5].font, "Bold");
  EXPECT_EQ(rt.plainText, "Gagné 10 pièces\nx");
}

TEST(RichTextTest, SpriteTagsAndMalformedTags) {
  RichTextStyle base;
  auto icons = Icons();
  // Registered by name for the tag that names its asset, as opposed to those that rely on the
  // asset passed to the parser.
  SpriteAsset::Register(icons);
  auto rt = ParseRichText("a<sprite=1 color=#01C3EE>b<sprite name=\"icon0\"><sprite=\"Icons\" index=0><sprite=9>",
                          base, icons.get());
  ASSERT_EQ(rt.runs.size(), 5u);  // a, sprite, b, sprite, sprite (index 9 does not exist)
  ASSERT_TRUE(rt.runs[1].sprite);
  EXPECT_EQ(rt.runs[1].sprite->sprite.Name(), "icon1");
  EXPECT_EQ(ToHtmlRGB(rt.runs[1].sprite->tint), "01C3EE");
  EXPECT_EQ(rt.runs[3].sprite->sprite.Name(), "icon0");
  // A sprite tag without a colour gets a white tint, whatever colour an earlier tag used.
  EXPECT_EQ(ToHtmlRGB(rt.runs[3].sprite->tint), "FFFFFF");
  EXPECT_EQ(rt.runs[4].sprite->sprite.Name(), "icon0");

  // Numbers that are no sprite index pick no sprite (a huge one was cast to int, undefined),
  // and a size that is not a finite number is no size.
  const char* noSprite[] = {"<sprite=1.5>", "<sprite=4294967297>", "<sprite=333333333333333335>", "<sprite=-1>",
                            "<sprite=1e3>", "<sprite=nan>", "<sprite index=1.5>", "<sprite index=99999999999>"};
  // The icons are passed in, so a missing asset cannot be the reason that no sprite is found.
  // 4294967297 is 2^32 + 1: cut down to 32 bits it would become 1 and wrongly pick "icon1".
  for (const char* text : noSprite) {
    auto none = ParseRichText(text, base, icons.get());
    for (const auto& run : none.runs) EXPECT_FALSE(run.sprite) << text;
  }
  // 1e39 is a finite double but lies above the largest float, about 3.4e38, so it counts as
  // infinite here. The last run is the one holding "x", whether or not the rejected tag is shown
  // before it.
  for (const char* text : {"<size=nan>x", "<size=inf>x", "<size=1e39>x", "<size=nan%>x"}) {
    auto sized = ParseRichText(text, base);
    ASSERT_FALSE(sized.runs.empty()) << text;
    EXPECT_FLOAT_EQ(sized.runs.back().size, base.size) << text;
  }

  // Not tags: shown as written. Unmatched closings vanish.
  auto plain = ParseRichText("1 < 2 <unknown> <color=nope>x</b></size>", base);
  EXPECT_EQ(plain.plainText, "1 < 2 <unknown> <color=nope>x");
  // The last argument turns tag handling off, so even well-formed tags stay in the text.
  auto off = ParseRichText("<b>raw</b>", base, nullptr, false);
  EXPECT_EQ(off.plainText, "<b>raw</b>");
}

TEST(RichTextTest, EscapedTextShowsItsTagsAsWritten) {
  RichTextStyle base;
  base.size = 40;
  // Besides plain tags, the samples try to leave the escaped block themselves: with a closing
  // noparse tag, with the same in capitals, and with a second opening tag. The empty string must
  // add nothing.
  const char* texts[] = {"<size=90>Moi</size>", "<b>gras", "a</noparse><b>b</b>", "x</NOPARSE>y", "<noparse>", "", "Zoé"};
  for (const char* text : texts) {
    auto rt = ParseRichText("<b>Pseudo : </b>" + EscapeRichText(text) + " !", base);
    EXPECT_EQ(rt.plainText, std::string("Pseudo : ") + text + " !") << text;
    // Run 0 is the bold prefix, so the check starts at 1. It also covers the trailing " !": if the
    // unclosed <b> of "<b>gras" took effect, that ending would turn bold.
    for (size_t r = 1; r < rt.runs.size(); ++r) {
      EXPECT_FALSE(rt.runs[r].bold) << text;
      EXPECT_FLOAT_EQ(rt.runs[r].size, 40) << text;
    }
  }
  // Text without an opening bracket comes back unchanged, so ordinary names are not wrapped.
  EXPECT_EQ(EscapeRichText("Zoé > 3"), "Zoé > 3");
  // A bare font name may hold blanks.
  auto face = ParseRichText("Équipe : <font=dorvane_semi_bold SDF>Nord", base);
  ASSERT_EQ(face.runs.size(), 2u);
  EXPECT_EQ(face.runs[1].font, "dorvane_semi_bold SDF");
  EXPECT_EQ(face.plainText, "Équipe : Nord");
  // An unclosed block runs to the end.
  EXPECT_EQ(ParseRichText("a<noparse><b>b", base).plainText, "a<b>b");
}

TEST_F(UiFixture, TextPreferredSizesAndStyles) {
  Canvas* canvas = CreateCanvas("Canvas");
  auto* t = Box("Label", canvas->GetTransform(), 0, 0, 300, 100)->Owner()->AddComponent<Text>();
  t->fontSize = 40;
  t->SetText("Bonjour tout le monde, voici un texte assez long");
  // The preferred width ignores the box and may exceed its 300 units, whereas the preferred height
  // below is measured with lines wrapped at that width.
  float wide = t->PreferredWidth();
  EXPECT_GT(wide, 300);
  float wrapped = t->PreferredHeight();
  t->SetText("Bonjour");
  float shortHeight = t->PreferredHeight();
  EXPECT_GT(shortHeight, 0);
  EXPECT_GT(wrapped, shortHeight * 1.5f);  // wrapped at 300 units: several lines
  t->SetText("Bonjour tout le monde, voici un texte assez long");
  t->wrap = false;
  // With wrapping off the long text takes a single line, so it is as high as the short word.
  EXPECT_NEAR(t->PreferredHeight(), shortHeight, 1);
  t->SetText("<size=80>Bonjour</size>");
  // The tag doubles the base size of 40, and the line height follows the size of the run, not the
  // label's fontSize. The factor 1.5 leaves room for font metrics.
  EXPECT_GT(t->PreferredHeight(), shortHeight * 1.5f);

  TextStyle title{"Title", "Bold", 60, true, Color::Red()};
  TextStyle::Register(title);
  // Styles are looked up by name, so registration has to come first. Applying one overwrites the
  // label's own size and weight; an unknown name is reported by false.
  EXPECT_TRUE(t->SetStyle("Title"));
  EXPECT_FLOAT_EQ(t->fontSize, 60);
  EXPECT_TRUE(t->bold);
  EXPECT_FALSE(t->SetStyle("Missing"));
}

// A label's cached layout follows every setting it depends on: after each change it draws
// exactly what a new label with the same settings draws.
TEST_F(UiFixture, TextLayoutFollowsEveryChange) {
  Canvas* canvas = CreateCanvas("Canvas");
  auto make = [&](const char* name) {
    auto* t = Box(name, canvas->GetTransform(), 0, 0, 300, 120)->Owner()->AddComponent<Text>();
    t->fontSize = 30;
    t->SetText("Bonjour tout le monde <b>gras</b>");
    return t;
  };
  // Flattens each vertex into eight floats, position, texture coordinates and colour, so two
  // meshes can be compared with one vector equality. Colour is included because the colour and
  // tint rows may leave the geometry as it was.
  auto mesh = [](const Text& t, float raster) {
    render::DrawList list;
    DrawContext ctx;
    ctx.rasterScale = raster;
    t.PopulateMesh(list, ctx);
    std::vector<float> out;
    for (const auto& v : list.Vertices())
      out.insert(out.end(), {v.x, v.y, v.u, v.v, float(v.color.r), float(v.color.g), float(v.color.b), float(v.color.a)});
    return out;
  };
  struct Change {
    const char* name;
    std::function<void(Text&)> apply;
    // Stays at 1, the scale used to fill the cache, except in the last row. There the label itself
    // is not touched, and only the draw context changes.
    float raster = 1;
  };
  const Change changes[] = {
      {"text", [](Text& t) { t.SetText("Au revoir"); }},
      {"size", [](Text& t) { t.fontSize = 44; }},
      {"bold", [](Text& t) { t.bold = true; }},
      {"wrap", [](Text& t) { t.wrap = false; }},
      {"alignment", [](Text& t) { t.alignment = TextAnchor::MiddleRight; }},
      {"justified", [](Text& t) { t.justified = true; }},
      {"line spacing", [](Text& t) { t.lineSpacing = 1.6f; }},
      {"rich text off", [](Text& t) { t.richText = false; }},
      {"colour", [](Text& t) { t.color = Color::Red(); }},
      {"tint", [](Text& t) { t.tint = Color(0.5f, 0.5f, 0.5f, 1); }},
      {"box width", [](Text& t) { t.GetTransform()->SetSizeDelta({180, 120}); }},
      {"raster scale", [](Text&) {}, 2},
  };
  // One label goes through all the rows, so changes add up: by the "bold" row it already has the
  // new text and size 44. That is why the fresh label copies every setting instead of repeating
  // one change.
  Text* cached = make("Cached");
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    mesh(*cached, 1);  // laid out and cached with the settings before the change
    c.apply(*cached);
    Text* fresh = make("Fresh");
    // A further setting that affects the drawing needs a copy here as well as a row in the table;
    // without the copy, the fresh label would keep its default and the meshes would differ.
    fresh->SetText(cached->GetText());
    fresh->fontSize = cached->fontSize;
    fresh->bold = cached->bold;
    fresh->wrap = cached->wrap;
    fresh->alignment = cached->alignment;
    fresh->justified = cached->justified;
    fresh->lineSpacing = cached->lineSpacing;
    fresh->richText = cached->richText;
    fresh->color = cached->color;
    fresh->tint = cached->tint;
    fresh->GetTransform()->SetSizeDelta(cached->GetTransform()->SizeDelta());
    const auto got = mesh(*cached, c.raster), want = mesh(*fresh, c.raster);
    // Two empty meshes would compare equal, so this makes sure that something was drawn.
    EXPECT_FALSE(got.empty());
    EXPECT_EQ(got, want);
    loop.DestroyNow(fresh->Owner());
  }
}

TEST_F(UiFixture, DrawListIsInWindowPixelsWithMasksClipsAndGroupAlpha) {
  Canvas* canvas = CreateCanvas("Canvas");  // scale 0.5 on a 540 x 960 window
  auto* panel = Box("Panel", canvas->GetTransform(), 100, 100, 400, 400);
  // The group's alpha applies to the panel's own image as well as to what lies below it: 255 x 0.5
  // = 127.5, hence the tolerance of 1 further down.
  panel->Owner()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* img = panel->Owner()->AddComponent<Image>();
  img->color = Color::Red();
  auto* maskObj = Box("Mask", panel, 0, 0, 200, 200);
  maskObj->Owner()->AddComponent<Image>();
  maskObj->Owner()->AddComponent<Mask>()->showMaskGraphic = false;
  Box("Inside", maskObj, 0, 0, 50, 50)->Owner()->AddComponent<Image>();
  auto* ring = Box("Ring", panel, 0, 0, 200, 200)->Owner()->AddComponent<Image>();
  // The mask's content and this cut-out image are here to produce the two stencil tests, Equal and
  // NotEqual, that are looked for in the batches.
  ring->cutout = true;
  auto* clip = Box("Clip", panel, 0, 0, 100, 100);
  clip->Owner()->AddComponent<RectMask>();
  // Larger than its 100 unit clip parent, so the clip rectangle really cuts something off.
  Box("Clipped", clip, 0, 0, 300, 300)->Owner()->AddComponent<Image>();
  auto* hidden = Box("Hidden", panel, 0, 0, 10, 10)->Owner()->AddComponent<Image>();
  hidden->SetEnabled(false);

  render::DrawList list;
  BuildDrawList(list);
  ASSERT_FALSE(list.Empty());
  const auto& v = list.Vertices();
  // The panel's quad first: (100,100)-(500,500) units = (50,50)-(250,250) pixels, alpha halved.
  float minX = 1e9, maxX = -1e9;
  // Takes the extremes of the first four vertices, so the check does not rely on the order of the
  // quad's corners.
  for (int i = 0; i < 4; ++i) {
    minX = std::min(minX, v[i].x);
    maxX = std::max(maxX, v[i].x);
  }
  EXPECT_FLOAT_EQ(minX, 50);
  EXPECT_FLOAT_EQ(maxX, 250);
  EXPECT_EQ(v[0].color.r, 255);
  EXPECT_NEAR(v[0].color.a, 128, 1);
  EXPECT_EQ(list.MaskDepth(), 0);  // every mask popped
  bool sawEqual = false, sawNotEqual = false, sawClip = false;
  for (auto& b : list.Batches()) {
    sawEqual |= b.stencil.func == render::StencilFunc::Equal;
    sawNotEqual |= b.stencil.func == render::StencilFunc::NotEqual;
    if (b.clip) {
      sawClip = true;
      EXPECT_FLOAT_EQ(b.clip->width, 50);  // 100 units
    }
  }
  EXPECT_TRUE(sawEqual);
  EXPECT_TRUE(sawNotEqual);
  EXPECT_TRUE(sawClip);

  // A disabled canvas draws nothing.
  canvas->SetEnabled(false);
  // The list still holds the previous frame's vertices and is passed in as it is, so building has
  // to replace its contents, not append to them.
  BuildDrawList(list);
  EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace engine::ui
