// Offscreen rendering through EGL (Mesa llvmpipe here): quads, batching, clipping,
// stencil masks and cut-outs, nine-slice sprites, compressed textures, text, screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "engine/media/dds.h"
#include "engine/media/image_decode.h"
#include "engine/render/font.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/offscreen_context.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_mesh.h"
#include "engine/render/text_layout.h"
#include "test_images.h"

using namespace engine::render;
using engine::media::Color;
using engine::media::Image;
using engine::media::Sprite;
using engine::media::Texture;

namespace {

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// One context for the suite; each test gets a fresh 100x100 target where 1 canvas unit = 1 pixel.
class OffscreenRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    context_ = OffscreenContext::Create(&error).release();
    if (!context_) skipReason_ = error;
  }
  static void TearDownTestSuite() {
    delete context_;
    context_ = nullptr;
  }
  void SetUp() override {
    if (!context_) GTEST_SKIP() << "no EGL/GLES3 context: " << skipReason_;
    ASSERT_TRUE(context_->MakeCurrent());
    std::string error;
    target_ = RenderTarget::Create(100, 100, &error);
    ASSERT_TRUE(target_) << error;
    renderer_ = Renderer::Create({}, &error);
    ASSERT_TRUE(renderer_) << error;
  }
  Image Draw(const DrawList& list, Renderer* r = nullptr) {
    target_->Bind();
    (r ? r : renderer_.get())->Render(list, {100, 100, 100, 100}, Color::Black());
    return target_->ReadPixels();
  }
  static void ExpectNear(Color32 got, Color32 want, int tol = 3) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
  }

  static OffscreenContext* context_;
  static std::string skipReason_;
  std::unique_ptr<RenderTarget> target_;
  std::unique_ptr<Renderer> renderer_;
};
OffscreenContext* OffscreenRender::context_ = nullptr;
std::string OffscreenRender::skipReason_;

std::shared_ptr<Texture> TwoToneTexture() {
  // 4x4: bottom two rows red, top two rows blue.
  Image img(4, 4, kRed);
  for (int y = 2; y < 4; ++y)
    for (int x = 0; x < 4; ++x) img.Set(x, y, kBlue);
  return Texture::FromImage("two-tone", img);
}

}  // namespace

TEST_F(OffscreenRender, QuadsLandInCanvasUnitsWithOriginBottomLeftAndBatch) {
  DrawList list;
  list.AddRect({0, 0, 50, 50}, kRed);      // bottom-left
  list.AddRect({50, 50, 50, 50}, kGreen);  // top-right
  list.AddRect({0, 50, 50, 50}, {0, 0, 255, 128});  // top-left, half transparent over black
  EXPECT_EQ(list.Batches().size(), 1u);    // same texture and state: one draw call
  Image img = Draw(list);
  ExpectNear(img.At(10, 10), kRed);
  ExpectNear(img.At(90, 90), kGreen);
  ExpectNear(img.At(10, 90), {0, 0, 128, 255});
  ExpectNear(img.At(90, 10), kBlack);
  EXPECT_EQ(renderer_->LastStats().drawCalls, 1);

  // A canvas twice the target's size is scaled down onto it.
  DrawList big;
  big.AddRect({100, 100, 100, 100}, kGreen);
  target_->Bind();
  renderer_->Render(big, {200, 200, 100, 100});
  Image scaled = target_->ReadPixels();
  ExpectNear(scaled.At(75, 75), kGreen);
  ExpectNear(scaled.At(25, 25), kBlack);
}

TEST_F(OffscreenRender, BatchesSplitOnTextureClipAndStencilChanges) {
  auto tex = TwoToneTexture();
  DrawList list;
  list.AddRect({0, 0, 10, 10}, kRed);
  list.AddQuad(tex, {10, 0, 10, 10}, {0, 0, 1, 1}, {255, 255, 255, 255});
  list.AddQuad(tex, {20, 0, 10, 10}, {0, 0, 1, 1}, {255, 255, 255, 255});  // joins
  list.PushClipRect({0, 0, 50, 50});
  list.AddQuad(tex, {30, 0, 10, 10}, {0, 0, 1, 1}, {255, 255, 255, 255});  // new: clip
  list.PopClipRect();
  list.BeginMask(false);
  list.AddRect({0, 0, 100, 100}, kRed);  // new: stencil write
  list.EndMask();
  list.AddRect({0, 0, 10, 10}, kRed);  // new: stencil test
  EXPECT_EQ(list.Batches().size(), 5u);
  Draw(list);
  EXPECT_EQ(renderer_->LastStats().drawCalls, 5);
  EXPECT_EQ(renderer_->LastStats().textureUploads, 1);
}

TEST_F(OffscreenRender, GeometryThatCannotTouchAPixelIsDroppedTheRestDrawsAsBefore) {
  struct Case {
    const char* name;
    RectF rect;
    Color32 color;
    bool kept;
  };
  const Case cases[] = {
      {"inside the clip", {30, 30, 10, 10}, kGreen, true},
      {"straddling the clip's edge", {15, 30, 10, 10}, kGreen, true},
      {"touching the clip's edge", {10, 30, 10, 10}, kGreen, true},
      {"left of the clip", {0, 30, 9, 10}, kGreen, false},
      {"above the clip", {30, 81, 10, 10}, kGreen, false},
      {"fully transparent", {30, 30, 10, 10}, {0, 255, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    list.PushClipRect({20, 20, 60, 60});
    list.AddRect(c.rect, c.color);
    list.PopClipRect();
    EXPECT_EQ(list.Batches().size(), c.kept ? 1u : 0u);
  }

  // Opaque plain quads draw without blending; a translucent one after them still blends,
  // and a mixed batch is not treated as opaque.
  DrawList list;
  list.AddRect({0, 0, 100, 100}, kRed);
  EXPECT_EQ(list.Batches().size(), 1u);
  EXPECT_TRUE(list.Batches().back().opaque);
  auto tex = TwoToneTexture();
  list.AddQuad(tex, {0, 0, 50, 100}, {0, 0, 1, 1}, {255, 255, 255, 255});
  EXPECT_TRUE(list.Batches().back().opaque);  // every texel at alpha 255
  Image holed(4, 4, kGreen);
  holed.Set(1, 1, {0, 255, 0, 0});
  auto translucent = Texture::FromImage("holed", holed);
  list.AddQuad(translucent, {0, 0, 1, 1}, {0, 0, 0.01f, 0.01f}, {255, 255, 255, 255});
  EXPECT_FALSE(list.Batches().back().opaque);  // one texel carries alpha
  list.AddRect({50, 0, 50, 50}, kGreen);
  list.AddRect({50, 50, 50, 50}, {0, 0, 255, 128});
  EXPECT_FALSE(list.Batches().back().opaque);
  Image img = Draw(list);
  ExpectNear(img.At(25, 10), kRed);   // the texture's red half
  ExpectNear(img.At(25, 90), kBlue);  // its blue half
  ExpectNear(img.At(75, 25), kGreen);
  ExpectNear(img.At(75, 75), {127, 0, 128, 255});  // half blue over the red
  // The canvas-wide red quad becomes the clear: three draw calls for the rest.
  EXPECT_EQ(renderer_->LastStats().drawCalls, 3);
}

// Opaque plain rectangles under later opaque plain ones are drawn as the pieces left visible
// (or not at all when wholly hidden): the very same pixels as drawing them whole, at a scale
// that puts edges between pixel centres, and fewer pixels shaded. Translucent, textured or
// masked rectangles on top cut nothing.
TEST_F(OffscreenRender, OpaqueRectsHiddenByLaterOnesAreCutWithTheSamePixels) {
  const Color32 kGrey{90, 91, 92, 255}, kPale{200, 210, 220, 255};
  auto tex = TwoToneTexture();
  struct Case {
    const char* name;
    std::function<void(DrawList&)> build;
    int cuts;
  };
  const Case cases[] = {
      {"a background under two cards",
       [&](DrawList& l) {
         l.AddRect({3.3f, 2.7f, 120.4f, 60.2f}, kGrey);
         l.AddRect({10.2f, 8.6f, 100.5f, 20.3f}, kPale);
         l.AddRect({10.2f, 35.1f, 100.5f, 20.3f}, kGreen);
       },
       1},
      {"a card cut by its clip",
       [&](DrawList& l) {
         l.AddRect({3.3f, 2.7f, 120.4f, 60.2f}, kGrey);
         l.PushClipRect({12.3f, 0, 50.7f, 70});
         l.AddRect({10.2f, 8.6f, 100.5f, 40.3f}, kPale);
         l.PopClipRect();
       },
       1},
      {"a texture drawn between stays under the card",
       [&](DrawList& l) {
         l.AddRect({3.3f, 2.7f, 120.4f, 60.2f}, kGrey);
         l.AddQuad(tex, {20.5f, 10.5f, 30, 30}, {0, 0, 1, 1}, {255, 255, 255, 160});
         l.AddRect({10.2f, 8.6f, 100.5f, 20.3f}, kPale);
       },
       1},
      {"a rectangle wholly hidden",
       [&](DrawList& l) {
         l.AddRect({20.1f, 20.1f, 60.3f, 30.3f}, kGrey);
         l.AddRect({10.2f, 8.6f, 100.5f, 50.3f}, kPale);
       },
       1},
      {"a translucent card",
       [&](DrawList& l) {
         l.AddRect({3.3f, 2.7f, 120.4f, 60.2f}, kGrey);
         l.AddRect({10.2f, 8.6f, 100.5f, 40.3f}, {200, 210, 220, 200});
       },
       0},
      {"a textured card",
       [&](DrawList& l) {
         l.AddRect({3.3f, 2.7f, 120.4f, 60.2f}, kGrey);
         l.AddQuad(tex, {10.2f, 8.6f, 100.5f, 40.3f}, {0, 0, 1, 1}, {255, 255, 255, 255});
       },
       0},
      {"a card inside a mask",
       [&](DrawList& l) {
         l.AddRect({3.3f, 2.7f, 120.4f, 60.2f}, kGrey);
         l.BeginMask(false);
         l.AddRect({0, 0, 60, 70}, kRed);
         l.EndMask();
         l.AddRect({10.2f, 8.6f, 100.5f, 40.3f}, kPale);
         l.PopMask();
       },
       0},
  };
  std::string error;
  auto whole = Renderer::Create({.cutCoveredRects = false}, &error);
  ASSERT_TRUE(whole) << error;
  auto target = RenderTarget::Create(400, 400, &error);  // big enough for rectangles worth cutting
  ASSERT_TRUE(target) << error;
  const Viewport vp{130, 70, 400, 400};  // 3.08 x 5.71 pixels per unit
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each renderer uploads its own copy of the texture.
    auto render = [&](Renderer& r, RenderStats& stats) {
      tex = TwoToneTexture();
      DrawList list;
      c.build(list);
      target->Bind();
      r.Render(list, vp, Color::Black());
      stats = r.LastStats();
      return target->ReadPixels();
    };
    RenderStats cut, drawn;
    Image got = render(*renderer_, cut);
    Image want = render(*whole, drawn);
    EXPECT_EQ(got.rgba, want.rgba);
    EXPECT_EQ(cut.cutRects, c.cuts);
    EXPECT_EQ(drawn.cutRects, 0);
    if (c.cuts) {
      EXPECT_LT(cut.shadedPixels, drawn.shadedPixels - 1000);
    }
  }
}

// A canvas-wide opaque plain quad turns into the clear and hides what was drawn before it,
// as long as no mask is involved; anything short of that draws as given.
TEST_F(OffscreenRender, CanvasWideOpaqueQuadBecomesTheClear) {
  const Color32 kGrey{90, 91, 92, 255};
  auto tex = TwoToneTexture();
  struct Case {
    const char* name;
    std::function<void(DrawList&)> build;
    Color32 at5, atProbe;  // pixels at (5, 5) and at the probe
    int drawCalls;
    int px = 50, py = 50;
  };
  const Case cases[] = {
      {"covering quad, then a square",
       [&](DrawList& l) {
         l.AddRect({0, 0, 100, 100}, kGrey);
         l.AddRect({40, 40, 20, 20}, kGreen);
       },
       kGrey, kGreen, 1},
      {"drawing before the covering quad is hidden",
       [&](DrawList& l) {
         l.AddQuad(tex, {0, 0, 100, 100}, {0, 0, 1, 1}, {255, 255, 255, 255});
         l.AddRect({40, 40, 20, 20}, kGreen);
         l.AddRect({-10, -10, 120, 120}, kGrey);  // larger than the canvas
         l.AddRect({40, 40, 20, 20}, kRed);
       },
       kGrey, kRed, 1},
      {"covering quad alone", [&](DrawList& l) { l.AddRect({0, 0, 100, 100}, kGrey); }, kGrey, kGrey, 0},
      {"translucent: blends over the clear",
       [&](DrawList& l) { l.AddRect({0, 0, 100, 100}, {255, 0, 0, 128}); },
       {128, 0, 0, 255}, {128, 0, 0, 255}, 1},
      {"clipped: the clear shows outside the clip",
       [&](DrawList& l) {
         l.PushClipRect({20, 20, 80, 80});
         l.AddRect({0, 0, 100, 100}, kGrey);
         l.PopClipRect();
       },
       kBlack, kGrey, 1},
      {"textured: drawn",
       [&](DrawList& l) { l.AddQuad(tex, {0, 0, 100, 100}, {0, 0, 1, 1}, {255, 255, 255, 255}); },
       kRed, kBlue, 1, 50, 90},
      {"short of the canvas: drawn",
       [&](DrawList& l) { l.AddRect({1, 0, 99, 100}, kGrey); },
       kGrey, kBlack, 1, 0, 50},
      {"corners in two colours: drawn",
       [&](DrawList& l) {
         const Vertex q[4] = {{0, 0, 0, 0, kGrey}, {100, 0, 1, 0, kGrey}, {100, 100, 1, 1, kGrey}, {0, 100, 0, 1, kRed}};
         l.AddQuad(nullptr, q);
       },
       kGrey, {238, 9, 9, 255}, 1, 5, 95},
      {"after a mask: drawn, and the mask still clips",
       [&](DrawList& l) {
         l.BeginMask(false);
         l.AddRect({40, 40, 20, 20}, kRed);
         l.EndMask();
         l.AddRect({0, 0, 100, 100}, kGreen);
         l.PopMask();
         l.AddRect({0, 0, 100, 100}, kGrey);
         l.AddRect({0, 0, 10, 10}, kRed);
       },
       kRed, kGrey, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    c.build(list);
    Image img = Draw(list);
    ExpectNear(img.At(5, 5), c.at5);
    ExpectNear(img.At(c.px, c.py), c.atProbe);
    EXPECT_EQ(renderer_->LastStats().drawCalls, c.drawCalls);
  }
  {
    // Two copies of one half do not cover: the other half keeps the clear colour.
    DrawList list;
    const Vertex q[4] = {{0, 0, 0, 0, kGrey}, {100, 0, 1, 0, kGrey}, {100, 100, 1, 1, kGrey}, {0, 100, 0, 1, kGrey}};
    const uint32_t idx[6] = {0, 1, 2, 0, 1, 2};
    list.AddTriangles(nullptr, q, idx);
    Image img = Draw(list);
    ExpectNear(img.At(95, 5), kGrey);
    ExpectNear(img.At(5, 95), kBlack);
    EXPECT_EQ(renderer_->LastStats().drawCalls, 1);
  }
  {
    // Two halves of one colour on the other diagonal also cover; the top-left corner shows it.
    DrawList list;
    const Vertex q[4] = {{0, 0, 0, 0, kGrey}, {100, 0, 1, 0, kGrey}, {100, 100, 1, 1, kGrey}, {0, 100, 0, 1, kGrey}};
    const uint32_t idx[6] = {0, 1, 3, 1, 2, 3};
    list.AddTriangles(nullptr, q, idx);
    Image img = Draw(list);
    ExpectNear(img.At(2, 97), kGrey);
    ExpectNear(img.At(97, 2), kGrey);
    EXPECT_EQ(renderer_->LastStats().drawCalls, 0);
  }
  {
    // With no clear asked for, the covering quad still fills the target.
    DrawList list;
    list.AddRect({0, 0, 100, 100}, kGrey);
    target_->Bind();
    renderer_->Render(list, {100, 100, 100, 100}, std::nullopt);
    ExpectNear(target_->ReadPixels().At(50, 50), kGrey);
  }
}

// After the covering quad, quads of the clear colour where nothing else has been drawn yet
// are left out; anywhere else (over other geometry, another colour, translucent) they draw.
TEST_F(OffscreenRender, ClearColourQuadsOverTheClearAloneAreLeftOut) {
  const Color32 kGrey{90, 91, 92, 255};
  auto tex = TwoToneTexture();
  struct Case {
    const char* name;
    std::function<void(DrawList&)> build;
    int triangles;  // drawn
    Color32 at50;   // pixel at (50, 50)
    Color32 at95;   // pixel at (50, 95)
  };
  const Case cases[] = {
      {"grey band over the grey clear: left out",
       [&](DrawList& l) {
         l.AddRect({0, 0, 100, 100}, kGrey);
         l.AddRect({0, 90, 100, 10}, kRed);
         l.AddRect({0, 20, 100, 70}, kGrey);  // touches the red band, does not overlap it
         l.AddRect({40, 40, 20, 20}, kGreen);
       },
       4, kGreen, kRed},
      {"grey over red: drawn",
       [&](DrawList& l) {
         l.AddRect({0, 0, 100, 100}, kGrey);
         l.AddRect({0, 0, 100, 60}, kRed);
         l.AddRect({0, 20, 100, 70}, kGrey);
       },
       4, kGrey, kGrey},
      {"grey over a texture: drawn",
       [&](DrawList& l) {
         l.AddRect({0, 0, 100, 100}, kGrey);
         l.AddQuad(tex, {0, 0, 100, 100}, {0, 0, 1, 1}, {255, 255, 255, 255});
         l.AddRect({20, 20, 60, 60}, kGrey);
       },
       4, kGrey, kBlue},
      {"another colour: drawn",
       [&](DrawList& l) {
         l.AddRect({0, 0, 100, 100}, kGrey);
         l.AddRect({20, 20, 60, 60}, {90, 91, 93, 255});
       },
       2, {90, 91, 93, 255}, kGrey},
      {"translucent grey: drawn",
       [&](DrawList& l) {
         l.AddRect({0, 0, 100, 100}, kGrey);
         l.AddRect({20, 20, 60, 60}, {90, 91, 92, 128});
       },
       2, kGrey, kGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    c.build(list);
    Image img = Draw(list);
    ExpectNear(img.At(50, 50), c.at50, 0);
    ExpectNear(img.At(50, 95), c.at95, 0);
    EXPECT_EQ(renderer_->LastStats().triangles, c.triangles);
  }
}

// Batches join an earlier one of the same state when nothing drawn in between overlaps
// them; whatever they covered before, they still cover.
TEST_F(OffscreenRender, BatchesJoinEarlierOnesOnlyOverNothingTheyOverlap) {
  auto tex = TwoToneTexture();
  const Color32 kHalfBlue{0, 0, 255, 128};
  struct Probe {
    int x, y;
    Color32 want;
  };
  struct Case {
    const char* name;
    std::function<void(DrawList&)> build;
    int drawCalls;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"apart: the second red square joins the first",
       [&](DrawList& l) {
         l.AddRect({0, 0, 20, 20}, kRed);
         l.AddQuad(tex, {40, 0, 20, 20}, {0, 0, 1, 0.4f}, {255, 255, 255, 255});
         l.AddRect({80, 0, 20, 20}, kRed);
       },
       2, {{10, 10, kRed}, {50, 5, kRed}, {90, 10, kRed}}},
      {"over the texture: stays on top of it",
       [&](DrawList& l) {
         l.AddRect({0, 0, 20, 20}, kRed);
         l.AddQuad(tex, {30, 0, 40, 100}, {0, 0, 1, 1}, {255, 255, 255, 255});
         l.AddRect({50, 40, 40, 20}, kGreen);
       },
       3, {{10, 10, kRed}, {40, 90, kBlue}, {60, 50, kGreen}, {80, 50, kGreen}}},
      {"translucent in between: order kept",
       [&](DrawList& l) {
         l.AddRect({0, 0, 40, 40}, kRed);
         l.PushClipRect({0, 0, 100, 100});
         l.AddRect({20, 20, 40, 40}, kHalfBlue);
         l.PopClipRect();
         l.AddRect({30, 30, 40, 40}, kGreen);
       },
       3, {{10, 10, kRed}, {25, 25, {127, 0, 128, 255}}, {35, 35, kGreen}}},
      {"other clip: not joined",
       [&](DrawList& l) {
         l.AddRect({0, 0, 20, 20}, kRed);
         l.AddQuad(tex, {40, 0, 20, 20}, {0, 0, 1, 0.4f}, {255, 255, 255, 255});
         l.PushClipRect({80, 0, 10, 100});
         l.AddRect({80, 0, 20, 20}, kRed);
         l.PopClipRect();
       },
       3, {{85, 10, kRed}, {95, 10, kBlack}}},
      {"a mask in between: nothing moves across it",
       [&](DrawList& l) {
         l.AddRect({0, 0, 20, 20}, kRed);
         l.BeginMask(false);
         l.AddRect({50, 50, 30, 30}, kRed);
         l.EndMask();
         l.AddRect({40, 40, 60, 60}, kGreen);  // masked: only where the shape is
         l.PopMask();
         l.AddRect({0, 80, 20, 20}, kRed);
       },
       5, {{10, 10, kRed}, {60, 60, kGreen}, {45, 45, kBlack}, {90, 90, kBlack}, {10, 90, kRed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    c.build(list);
    Image img = Draw(list);
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
      ExpectNear(img.At(p.x, p.y), p.want);
    }
    EXPECT_EQ(renderer_->LastStats().drawCalls, c.drawCalls);
  }
}

// The stencil is cleared only for frames that use masks; a frame that left a mask open
// does not leak into the next frames, with or without masks.
TEST_F(OffscreenRender, StencilLeftByAFrameDoesNotReachTheNext) {
  DrawList open;
  open.BeginMask(false);
  open.AddRect({0, 0, 100, 100}, kRed);
  open.EndMask();  // never popped: the stencil stays at 1 everywhere
  open.AddRect({0, 0, 10, 10}, kRed);
  Draw(open);
  DrawList plain;
  plain.AddRect({0, 0, 50, 100}, kGreen);
  Image a = Draw(plain);
  ExpectNear(a.At(25, 50), kGreen);
  ExpectNear(a.At(75, 50), kBlack);
  DrawList masked;
  masked.BeginMask(false);
  masked.AddRect({0, 0, 50, 100}, kRed);
  masked.EndMask();
  masked.AddRect({0, 0, 100, 100}, kBlue);
  masked.PopMask();
  Image b = Draw(masked);
  ExpectNear(b.At(25, 50), kBlue);
  ExpectNear(b.At(75, 50), kBlack);  // depth 1 only where this frame's mask is
}

TEST_F(OffscreenRender, ClipRectsIntersectAndCutGeometry) {
  DrawList list;
  list.PushClipRect({0, 0, 60, 100});
  list.PushClipRect({40, 0, 60, 100});  // intersection: x in [40, 60)
  list.AddRect({0, 0, 100, 100}, kGreen);
  list.PopClipRect();
  list.PopClipRect();
  list.AddRect({0, 0, 10, 10}, kRed);  // unclipped again
  Image img = Draw(list);
  ExpectNear(img.At(50, 50), kGreen);
  ExpectNear(img.At(30, 50), kBlack);
  ExpectNear(img.At(70, 50), kBlack);
  ExpectNear(img.At(5, 5), kRed);
}

TEST_F(OffscreenRender, MaskClipsChildrenCutoutDrawsOutsideAndPopRestores) {
  DrawList list;
  list.BeginMask(false);                 // mask graphic hidden
  list.AddRect({20, 20, 60, 60}, kRed);
  list.EndMask();
  EXPECT_EQ(list.MaskDepth(), 1);
  list.AddRect({0, 0, 100, 100}, kGreen);  // masked child: only inside
  list.BeginCutout();
  list.AddRect({0, 0, 100, 100}, kBlue);   // cut-out: only outside the mask
  list.EndCutout();
  list.PopMask();
  EXPECT_EQ(list.MaskDepth(), 0);
  list.AddRect({0, 0, 10, 100}, kRed);     // after the pop: unmasked
  Image img = Draw(list);
  ExpectNear(img.At(50, 50), kGreen);
  ExpectNear(img.At(21, 79), kGreen);
  ExpectNear(img.At(90, 90), kBlue);
  ExpectNear(img.At(50, 10), kBlue);
  ExpectNear(img.At(5, 50), kRed);
}

TEST_F(OffscreenRender, NestedMasksIntersectAndTransparentMaskPixelsDoNotCount) {
  // Mask texture: left half opaque, right half fully transparent.
  Image m(4, 1, {255, 255, 255, 255});
  m.Set(2, 0, {255, 255, 255, 0});
  m.Set(3, 0, {255, 255, 255, 0});
  auto half = Texture::FromImage("half-mask", m);
  DrawList list;
  list.BeginMask(true);  // shown: the mask graphic draws in white where opaque
  list.AddQuad(half, {0, 0, 100, 100}, {0, 0, 1, 1}, {255, 255, 255, 255});
  list.EndMask();
  list.BeginMask(false);
  list.AddRect({0, 0, 100, 30}, kRed);  // second mask: bottom strip, intersected with the first
  list.EndMask();
  list.AddRect({0, 0, 100, 100}, kGreen);
  list.PopMask();
  list.PopMask();
  Image img = Draw(list);
  ExpectNear(img.At(20, 15), kGreen);                 // inside both
  ExpectNear(img.At(20, 60), {255, 255, 255, 255});   // only the first: its shown graphic
  ExpectNear(img.At(80, 15), kBlack);                 // transparent part of the first mask
}

TEST_F(OffscreenRender, NineSliceKeepsCornersAndStretchesEdgesAndCentre) {
  // 12x12 sprite, 4-pixel borders: corners red, edges green, centre blue.
  Image img(12, 12, kGreen);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      bool ex = x < 4 || x >= 8, ey = y < 4 || y >= 8;
      img.Set(x, y, ex && ey ? kRed : (!ex && !ey ? kBlue : kGreen));
    }
  Sprite sprite(Texture::FromImage("nine", img), {}, {0.5f, 0.5f}, 100, {4, 4, 4, 4});
  DrawList list;
  AppendSlicedSprite(list, sprite, {10, 10, 80, 60}, {255, 255, 255, 255}, 2.0f);  // borders 8 units
  Image out = Draw(list);
  ExpectNear(out.At(13, 13), kRed, 10);   // bottom-left corner
  ExpectNear(out.At(86, 66), kRed, 10);   // top-right corner
  ExpectNear(out.At(50, 13), kGreen, 10); // bottom edge
  ExpectNear(out.At(13, 40), kGreen, 10); // left edge
  ExpectNear(out.At(50, 40), kBlue, 10);  // centre
  ExpectNear(out.At(5, 5), kBlack);

  DrawList hollow;
  AppendSlicedSprite(hollow, sprite, {10, 10, 80, 60}, {255, 255, 255, 255}, 2.0f, false);
  ExpectNear(Draw(hollow).At(50, 40), kBlack);
}

// A nine-slice centre whose texels (and the ring of texels bilinear filtering reaches
// around it) are all opaque white draws as a plain quad, with the very same pixels as the
// textured centre; any other centre stays textured. The same for a pill, whose borders meet
// (the rect lower than two borders) and which has no centre cell, only the band between its caps.
TEST_F(OffscreenRender, OpaqueWhiteNineSliceCentreDrawsPlainWithTheSamePixels) {
  // 16x16, 5-pixel borders: a translucent rim one texel wide, white elsewhere.
  auto make = [](const char* name, std::function<void(Image&)> touch) {
    Image img(16, 16, {255, 255, 255, 255});
    for (int i = 0; i < 16; ++i) {
      img.Set(i, 0, {255, 255, 255, 100});
      img.Set(i, 15, {255, 255, 255, 100});
      img.Set(0, i, {255, 255, 255, 100});
      img.Set(15, i, {255, 255, 255, 100});
    }
    if (touch) touch(img);
    return Texture::FromImage(name, img);
  };
  struct Case {
    const char* name;
    std::function<void(Image&)> touch;
    bool plain;
  };
  const Case cases[] = {
      {"white centre", nullptr, true},
      {"a grey texel inside", [](Image& i) { i.Set(8, 8, {200, 200, 200, 255}); }, false},
      {"a translucent texel in the ring filtering reaches", [](Image& i) { i.Set(4, 8, {255, 255, 255, 254}); }, false},
      {"a grey texel one further out", [](Image& i) { i.Set(3, 8, {200, 200, 200, 255}); }, true},
  };
  const Color32 tint{40, 120, 200, 255};
  const RectF rects[] = {{7, 9, 83, 71}, {7, 9, 83, 12}, {7, 9, 11, 71}};
  for (const Case& c : cases)
    for (const RectF& rect : rects) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(int(rect.width)) + "x" + std::to_string(int(rect.height)));
      Sprite sprite(make(c.name, c.touch), {}, {0.5f, 0.5f}, 100, {5, 5, 5, 5});
      DrawList list;
      AppendSlicedSprite(list, sprite, rect, tint, 1.5f);
      bool plain = false;
      for (const DrawBatch& b : list.Batches()) plain |= !b.texture;
      EXPECT_EQ(plain, c.plain);
      Image got = Draw(list);
      // The same sprite once its pixels are gone (uploaded): nothing to look at, textured centre.
      Sprite uploaded(make(c.name, c.touch), {}, {0.5f, 0.5f}, 100, {5, 5, 5, 5});
      ASSERT_TRUE(renderer_->Upload(*uploaded.GetTexture()));
      DrawList reference;
      AppendSlicedSprite(reference, uploaded, rect, tint, 1.5f);
      ASSERT_EQ(reference.Batches().size(), 1u);
      Image want = Draw(reference);
      EXPECT_EQ(got.rgba, want.rgba);
      if (!c.touch) ExpectNear(got.At(int(rect.x + rect.width / 2), int(rect.y + rect.height / 2)), tint, 0);
    }
}

// A sprite without borders whose middle is opaque white (a disc) draws that middle plain,
// with the very same pixels as the one textured quad; a sprite with nothing white in the
// middle stays one quad.
TEST_F(OffscreenRender, OpaqueWhiteMiddleOfASimpleSpriteDrawsPlainWithTheSamePixels) {
  auto make = [](const char* name, bool greyMiddle) {
    Image img(40, 40, {255, 255, 255, 0});
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const float d = std::hypot(x + 0.5f - 20, y + 0.5f - 20);
        const float a = std::clamp(19 - d, 0.0f, 1.0f);
        img.Set(x, y, {255, 255, 255, uint8_t(std::lround(a * 255))});
      }
    if (greyMiddle) img.Set(20, 20, {200, 200, 200, 255});
    return Texture::FromImage(name, img);
  };
  const Color32 tint{40, 120, 200, 255}, faint{40, 120, 200, 140};
  struct Case {
    const char* name;
    bool grey;
    RectF rect;
    Color32 color;
    bool plain;
  };
  const Case cases[] = {
      {"a disc", false, {7, 9, 61, 61}, tint, true},
      {"a disc stretched", false, {7, 9, 83, 47}, tint, true},
      {"a translucent disc", false, {7, 9, 61, 61}, faint, true},
      {"a grey texel in the middle", true, {7, 9, 61, 61}, tint, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sprite sprite(make(c.name, c.grey));
    DrawList list;
    AppendSprite(list, sprite, c.rect, c.color);
    bool plain = false;
    for (const DrawBatch& b : list.Batches()) plain |= !b.texture;
    EXPECT_EQ(plain, c.plain);
    Image got = Draw(list);
    Sprite uploaded(make(c.name, c.grey));  // its pixels gone: one textured quad
    ASSERT_TRUE(renderer_->Upload(*uploaded.GetTexture()));
    DrawList reference;
    AppendSprite(reference, uploaded, c.rect, c.color);
    ASSERT_EQ(reference.Indices().size(), 6u);
    EXPECT_EQ(got.rgba, Draw(reference).rgba);
  }
}

TEST_F(OffscreenRender, DestroyedTexturesDrawNothing) {
  auto tex = TwoToneTexture();
  Sprite sprite(tex);
  DrawList before;
  AppendSprite(before, sprite, {0, 0, 100, 100}, {255, 255, 255, 255});
  ExpectNear(Draw(before).At(50, 10), kRed);  // uploaded and drawn, bottom row red
  tex->Destroy();
  ExpectNear(Draw(before).At(50, 10), kBlack);  // recorded before: skipped at render
  DrawList after;
  AppendSprite(after, sprite, {0, 0, 100, 100}, {255, 255, 255, 255});
  EXPECT_TRUE(after.Empty());
}

TEST_F(OffscreenRender, DdsDrawsTheSameCompressedOrDecodedOnTheCpu) {
  using namespace rendertest;
  const int kAll0[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  // 4x8, DDS order: top block blue, bottom block red.
  auto blocks = Dxt1Block(Rgb565(0, 0, 255), 0, kAll0);
  auto bottom = Dxt1Block(Rgb565(255, 0, 0), 0, kAll0);
  blocks.insert(blocks.end(), bottom.begin(), bottom.end());
  auto bytes = engine::media::EncodeDds(engine::media::TextureFormat::DXT1, 4, 8, blocks);
  std::string error;
  auto cpuRenderer = Renderer::Create({.allowCompressedTextures = false}, &error);
  ASSERT_TRUE(cpuRenderer) << error;
  EXPECT_FALSE(cpuRenderer->UsesCompressedTextures());
  Image results[2];
  Renderer* renderers[2] = {renderer_.get(), cpuRenderer.get()};
  for (int i = 0; i < 2; ++i) {
    auto t = engine::media::DecodeTexture("sheet.dds", bytes);
    ASSERT_TRUE(t) << t.error;
    DrawList list;
    AppendSprite(list, Sprite(t.texture), {0, 0, 100, 100}, {255, 255, 255, 255});
    results[i] = Draw(list, renderers[i]);
    EXPECT_FALSE(t.texture->HasCpuData());  // dropped after upload
  }
  ExpectNear(results[0].At(50, 20), kRed);
  ExpectNear(results[0].At(50, 80), kBlue);
  EXPECT_EQ(engine::media::CompareImages(results[0], results[1], 2).differingPixels, 0);
}

// A theme's 2048 x 2048 DXT5 sheet costs its compressed blocks once: 4 MiB read from the
// body, the same 4 MiB on the GPU after the first draw, and no decoded or CPU copy kept.
TEST_F(OffscreenRender, ADxt5SheetHoldsFourMebibytesOnTheGpuAndNoCpuCopy) {
  ASSERT_TRUE(renderer_->UsesCompressedTextures());
  const size_t level = engine::media::TextureDataSize(engine::media::TextureFormat::DXT5, 2048, 2048);
  ASSERT_EQ(level, 4u << 20);
  std::vector<uint8_t> blocks(level);
  for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = uint8_t(i * 31);
  auto t = engine::media::DecodeTexture("sheet.dds", engine::media::EncodeDds(engine::media::TextureFormat::DXT5, 2048, 2048, blocks));
  ASSERT_TRUE(t) << t.error;
  EXPECT_EQ(t.texture->Format(), engine::media::TextureFormat::DXT5);
  EXPECT_EQ(t.texture->CpuBytes(), level);  // the blocks as read, not 16 MiB of pixels
  EXPECT_EQ(t.texture->GpuBytes(), 0u);
  DrawList list;
  AppendSprite(list, Sprite(t.texture, {0, 0, 512, 512}, {0.5f, 0.5f}, 100, {}, "frame"), {0, 0, 100, 100},
               {255, 255, 255, 255});
  Draw(list);
  EXPECT_FALSE(t.texture->HasCpuData());
  EXPECT_EQ(t.texture->CpuBytes(), 0u);
  EXPECT_EQ(t.texture->GpuBytes(), level);
  EXPECT_EQ(t.texture->MemoryBytes(), level);
}

TEST_F(OffscreenRender, TextDrawsGlyphsFromTheAtlas) {
  TextRun run;
  run.text = "Bonjour";
  run.size = 30;
  run.color = {1, 1, 1, 1};
  std::vector<TextRun> runs = {run};
  TextLayoutParams p;
  p.boxWidth = 100;
  p.boxHeight = 100;
  p.wrap = false;
  TextLayout layout = LayoutText(runs, p);
  DrawList list;
  AppendText(list, layout, {0, 0});
  Image img = Draw(list);
  if (const char* dir = std::getenv("RENDER_TESTS_SHOTS")) engine::media::SavePng(img, std::string(dir) + "/text.png");
  int lit = 0, litBottom = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (img.At(x, y).r > 128) (y < 50 ? litBottom : lit)++;
  EXPECT_GT(lit, 100);        // glyph pixels near the top of the box
  EXPECT_EQ(litBottom, 0);    // top-aligned text leaves the bottom empty
}

// A texture's pixels leave the CPU once uploaded; glyph pages keep theirs, since the glyphs
// met later are written into them and the page goes up again.
TEST_F(OffscreenRender, UploadDropsTheCpuCopyButGlyphPagesKeepTheirsForNewGlyphs) {
  auto tex = TwoToneTexture();
  EXPECT_EQ(tex->GpuBytes(), 0u);
  DrawList sprite;
  AppendSprite(sprite, Sprite(tex), {0, 0, 100, 100}, {255, 255, 255, 255});
  ExpectNear(Draw(sprite).At(50, 10), kRed);
  EXPECT_FALSE(tex->HasCpuData());
  EXPECT_EQ(tex->CpuBytes(), 0u);
  EXPECT_EQ(tex->GpuBytes(), 4u * 4u * 4u);

  FontRegistry fonts;
  ASSERT_TRUE(fonts.RegisterDefaultFonts());
  TextLayoutParams p;
  p.boxWidth = 100;
  p.boxHeight = 100;
  p.wrap = false;
  auto litPixels = [&](const std::string& text) {
    TextRun run;
    run.text = text;
    run.size = 40;
    run.color = {1, 1, 1, 1};
    DrawList list;
    AppendText(list, LayoutText({run}, p, &fonts), {0, 0});
    Image img = Draw(list);
    int lit = 0;
    for (const auto& px : img.rgba) lit += px > 128 ? 1 : 0;
    return lit;
  };
  ASSERT_GT(litPixels("l"), 0);
  ASSERT_EQ(fonts.Atlas().Pages().size(), 1u);
  auto page = fonts.Atlas().Pages()[0];
  EXPECT_EQ(page->Format(), engine::media::TextureFormat::A8);
  EXPECT_TRUE(page->HasCpuData());  // uploaded, and kept
  EXPECT_GT(page->GpuBytes(), 0u);
  const int one = litPixels("l");
  EXPECT_GT(litPixels("lW"), one);  // W rasterised into the kept copy, drawn from the new upload
  EXPECT_TRUE(page->HasCpuData());
}

TEST_F(OffscreenRender, ScreenshotWritesAPngThatReadsBackTheSame) {
  DrawList list;
  list.AddRect({0, 0, 100, 50}, kRed);
  list.AddRect({0, 50, 100, 50}, {0, 0, 255, 255});
  Image shot = Draw(list);
  auto path = std::filesystem::temp_directory_path() / ("render_tests_shot_" + std::to_string(getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(engine::media::SavePng(shot, path.string(), &error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(engine::media::ReadFileBytes(path.string(), bytes, &error)) << error;
  std::filesystem::remove(path);
  auto back = engine::media::DecodeImage(bytes, &error);
  ASSERT_TRUE(back) << error;
  auto diff = engine::media::CompareImages(shot, *back, 0);
  EXPECT_TRUE(diff.Within(0.0));
  ExpectNear(back->At(50, 10), kRed);  // bottom stays bottom through the file
  // The comparison helper sees a change.
  back->Set(1, 1, kGreen);
  back->Set(2, 2, {250, 0, 0, 255});
  auto changed = engine::media::CompareImages(shot, *back, 10);
  EXPECT_EQ(changed.differingPixels, 1);
  EXPECT_FALSE(changed.Within(0.00001));
  EXPECT_TRUE(changed.Within(0.001));
  EXPECT_FALSE(engine::media::CompareImages(shot, Image(10, 10), 0).sameSize);
}

// Partial redraw: frame after frame, RenderKept into a kept target gives exactly the pixels
// of a full Render, and redraws only the part that changed. Each case is a scene drawn at
// steps 0..n; `small` says the step's change should be redrawn partially.
TEST_F(OffscreenRender, PartialRedrawGivesTheFullRedrawsPixelsFrameByFrame) {
  Image tile(4, 4, kRed);
  auto changing = Texture::FromImage("changing", tile);
  changing->SetKeepCpuData(true);
  auto translucent = Texture::FromImage("translucent", Image(2, 2, {255, 255, 255, 128}));
  struct Case {
    const char* name;
    int steps;
    std::function<void(DrawList&, int)> scene;
    bool small;  // every step after the first redraws a small part only
  };
  auto backdrop = [](DrawList& l) {
    l.AddRect({0, 0, 100, 100}, {30, 40, 50, 255});
    for (int i = 0; i < 5; ++i) l.AddRect({float(i * 20), 5, 15, 15}, {200, uint8_t(i * 40), 90, 180});
  };
  const Case cases[] = {
      {"a quad moves", 5, [&](DrawList& l, int s) {
         backdrop(l);
         l.AddRect({10.0f + s * 7, 50, 12, 12}, kGreen);
         l.AddRect({0, 30, 100, 4}, {255, 255, 255, 100});  // drawn over it afterwards
       }, true},
      {"a caret blinks between other drawing", 6, [&](DrawList& l, int s) {
         backdrop(l);
         l.AddRect({20, 60, 40, 20}, kBlue);
         if (s % 2 == 0) l.AddRect({41.5f, 62, 2, 16}, {255, 255, 255, 255});
         l.AddRect({70, 60, 20, 20}, kRed);
       }, true},
      {"a texture's content changes under the same geometry", 4, [&](DrawList& l, int s) {
         if (s > 0) {
           auto& px = changing->MutableCpuData();
           px[0] = uint8_t(60 * s);  // one texel changes
           changing->MarkModified();
         }
         backdrop(l);
         l.AddQuad(changing, {60, 40, 20, 20}, {0, 0, 1, 1}, {255, 255, 255, 255});
       }, true},
      {"a translucent spinner turns", 5, [&](DrawList& l, int s) {
         backdrop(l);
         float a = s * 0.5f, c = std::cos(a) * 8, d = std::sin(a) * 8;
         Vertex v[4] = {{50 - c + d, 50 - d - c, 0, 0, {255, 255, 255, 255}},
                        {50 + c + d, 50 + d - c, 1, 0, {255, 255, 255, 255}},
                        {50 + c - d, 50 + d + c, 1, 1, {255, 255, 255, 255}},
                        {50 - c - d, 50 - d + c, 0, 1, {255, 255, 255, 255}}};
         l.AddQuad(translucent, v);
       }, true},
      {"a masked child moves and the mask shape changes", 5, [&](DrawList& l, int s) {
         backdrop(l);
         l.BeginMask(s == 3);
         l.AddRect({30, 30, 30.0f + (s == 4 ? 5 : 0), 30}, kRed);
         l.EndMask();
         l.AddRect({float(25 + s * 3), 35, 20, 20}, kGreen);
         l.BeginCutout();
         l.AddRect({20, 25, 50, 40}, {0, 0, 255, 120});
         l.EndCutout();
         l.PopMask();
       }, true},
      {"a clip rectangle changes and two quads swap order", 4, [&](DrawList& l, int s) {
         backdrop(l);
         l.PushClipRect({40, 40, 20.0f + s * 3, 30});
         l.AddRect({30, 30, 50, 50}, {255, 200, 0, 200});
         l.PopClipRect();
         if (s % 2) {
           l.AddRect({10, 70, 15, 15}, kRed);
           l.AddRect({15, 75, 15, 15}, {0, 255, 0, 160});
         } else {
           l.AddRect({15, 75, 15, 15}, {0, 255, 0, 160});
           l.AddRect({10, 70, 15, 15}, kRed);
         }
       }, true},
      {"the whole picture scrolls", 4, [&](DrawList& l, int s) {
         l.AddRect({0, 0, 100, 100}, {30, 40, 50, 255});
         for (int i = 0; i < 10; ++i) l.AddRect({10, float(i * 12 + s * 5), 80, 10}, {200, uint8_t(i * 20), 90, 255});
       }, false},
  };
  std::string error;
  auto kept = RenderTarget::Create(100, 100, &error);
  ASSERT_TRUE(kept) << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renderer_->InvalidateKept();
    for (int s = 0; s < c.steps; ++s) {
      SCOPED_TRACE("step " + std::to_string(s));
      DrawList list;
      c.scene(list, s);
      renderer_->RenderKept(list, {100, 100, 100, 100}, Color::Black(), *kept);
      const RenderStats partial = renderer_->LastStats();
      Image got = kept->ReadPixels();
      Image want = Draw(list);
      auto diff = engine::media::CompareImages(got, want, 0);
      EXPECT_EQ(diff.differingPixels, 0) << "max delta " << diff.maxChannelDelta;
      if (s == 0) {
        EXPECT_FALSE(partial.partial);
      } else if (c.small) {
        EXPECT_TRUE(partial.partial);
        EXPECT_GT(partial.redrawn.Area(), 0);
        EXPECT_LT(partial.redrawn.Area(), 100 * 100 / 2);
      } else {
        EXPECT_FALSE(partial.partial);
      }
    }
    // The same frame again draws nothing.
    DrawList list;
    c.scene(list, c.steps - 1);
    if (std::string(c.name).find("texture") != std::string::npos) continue;  // it changes on every call
    renderer_->RenderKept(list, {100, 100, 100, 100}, Color::Black(), *kept);
    EXPECT_TRUE(renderer_->LastStats().partial);
    EXPECT_TRUE(renderer_->LastStats().redrawn.Empty());
    EXPECT_EQ(renderer_->LastStats().drawCalls, 0);
  }
}

// What the renderer cannot compare makes it redraw everything: another target, another
// clear colour, a target drawn into by someone else (InvalidateKept).
TEST_F(OffscreenRender, PartialRedrawStartsOverOnAnotherTargetOrClearOrAfterInvalidate) {
  std::string error;
  auto kept = RenderTarget::Create(100, 100, &error);
  auto other = RenderTarget::Create(100, 100, &error);
  ASSERT_TRUE(kept && other) << error;
  DrawList list;
  list.AddRect({10, 10, 20, 20}, kGreen);
  const Viewport vp{100, 100, 100, 100};
  renderer_->RenderKept(list, vp, Color::Black(), *kept);
  EXPECT_FALSE(renderer_->LastStats().partial);
  renderer_->RenderKept(list, vp, Color::Black(), *kept);
  EXPECT_TRUE(renderer_->LastStats().partial);
  renderer_->RenderKept(list, vp, Color::Black(), *other);
  EXPECT_FALSE(renderer_->LastStats().partial);
  renderer_->RenderKept(list, vp, Color{0, 0, 1, 1}, *other);
  EXPECT_FALSE(renderer_->LastStats().partial);
  ExpectNear(other->ReadPixels().At(50, 50), kBlue);
  other->Bind();
  renderer_->Render(list, vp, Color::Black());  // someone else draws into it
  renderer_->InvalidateKept();
  renderer_->RenderKept(list, vp, Color{0, 0, 1, 1}, *other);
  EXPECT_FALSE(renderer_->LastStats().partial);
  ExpectNear(other->ReadPixels().At(50, 50), kBlue);
}

// Present copies the kept frame; the redraw tint lands on the presented picture only.
TEST_F(OffscreenRender, ShowRedrawsTintsThePresentedPictureNotTheKeptOne) {
  std::string error;
  auto kept = RenderTarget::Create(100, 100, &error);
  ASSERT_TRUE(kept) << error;
  const Viewport vp{100, 100, 100, 100};
  renderer_->SetShowRedraws(true);
  for (int s = 0; s < 2; ++s) {
    DrawList list;
    list.AddRect({0, 0, 100, 100}, kBlack);
    list.AddRect({float(10 + s * 50), 10, 20, 20}, kGreen);
    renderer_->RenderKept(list, vp, Color::Black(), *kept);
  }
  renderer_->Present(*kept, target_->Framebuffer());
  Image shown = target_->ReadPixels();
  Image keptPixels = kept->ReadPixels();
  ExpectNear(keptPixels.At(90, 90), kBlack, 0);
  ExpectNear(shown.At(90, 90), kBlack, 0);   // outside the damage: as kept
  EXPECT_GT(shown.At(40, 20).r, 40);         // between the old and new place: tinted
  ExpectNear(keptPixels.At(40, 20), kBlack, 0);
  ExpectNear(keptPixels.At(65, 20), kGreen, 0);
  renderer_->SetShowRedraws(false);
}
