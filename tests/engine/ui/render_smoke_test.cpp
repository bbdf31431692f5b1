// A small canvas drawn offscreen through the real renderer: a button, a label, a sprite
// image, a masked circle and a focused input field's caret land where the canvas says.
// Skipped when no EGL / GLES3 context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/image.h"
#include "engine/media/texture.h"
#include "engine/render/offscreen_context.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/draw.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace engine::ui {
namespace {

using media::Color32;

media::Sprite SpriteOf(const std::shared_ptr<media::Texture>& tex) {
  return media::Sprite(tex, {0, 0, float(tex->Width()), float(tex->Height())}, {0.5f, 0.5f}, 100.0f, {}, tex->Name());
}

// A white disc on transparent, 64 x 64.
std::shared_ptr<media::Texture> Disc() {
  media::Image img(64, 64, {0, 0, 0, 0});
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (std::hypot(x + 0.5 - 32, y + 0.5 - 32) < 30) img.Set(x, y, {255, 255, 255, 255});
  return media::Texture::FromImage("disc", img);
}

class UiRenderSmoke : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    std::string error;
    context_ = render::OffscreenContext::Create(&error);
    if (!context_) GTEST_SKIP() << "no EGL/GLES3 context: " << error;
    ASSERT_TRUE(context_->MakeCurrent());
    target_ = render::RenderTarget::Create(200, 200, &error);
    ASSERT_TRUE(target_) << error;
    renderer_ = render::Renderer::Create({}, &error);
    ASSERT_TRUE(renderer_) << error;
    Input::SetScreenSize(200, 200);
  }
  void TearDown() override {
    UiFixture::TearDown();  // the scene's textures go before the context
    renderer_.reset();
    target_.reset();
    context_.reset();
  }
  media::Image Render() {
    render::DrawList list;
    BuildDrawList(list);
    target_->Bind();
    renderer_->Render(list, ScreenViewport(200, 200), media::Color::Black());
    return target_->ReadPixels();
  }
  static void ExpectNear(Color32 got, Color32 want, const char* what, int tol = 8) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
  }
  std::unique_ptr<render::OffscreenContext> context_;
  std::unique_ptr<render::RenderTarget> target_;
  std::unique_ptr<render::Renderer> renderer_;
};

TEST_F(UiRenderSmoke, WidgetsLandOnTheirPixels) {
  Canvas* canvas = CreateCanvas("Canvas");
  canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;  // 1 unit = 1 pixel, 200 x 200
  canvas->constantScaleFactor = 1;
  canvas->UpdateScale();
  Transform* root = canvas->GetTransform();
  canvas->Owner()->AddComponent<EventSystem>();

  // Button: red, bottom-left.
  auto* buttonImage = Box("Button", root, 10, 10, 60, 30)->Owner()->AddComponent<Image>();
  buttonImage->color = Color::Red();
  buttonImage->Owner()->AddComponent<Button>();
  // Label: black text on a white panel, top-left.
  Box("Panel", root, 10, 140, 80, 50)->Owner()->AddComponent<Image>();
  auto* label = Box("Label", root, 10, 140, 80, 50)->Owner()->AddComponent<Text>();
  label->fontSize = 40;
  label->alignment = TextAnchor::MiddleCenter;
  label->SetText("HH");
  // Sprite image: a green texture, top-right.
  auto* picture = Box("Picture", root, 150, 150, 40, 40)->Owner()->AddComponent<Image>();
  picture->sprite = SpriteOf(media::Texture::FromImage("green", media::Image(4, 4, {0, 255, 0, 255})));
  // Masked circle: a blue square cut to the disc, bottom-right.
  auto* maskImage = Box("Avatar", root, 120, 10, 64, 64)->Owner()->AddComponent<Image>();
  maskImage->sprite = SpriteOf(Disc());
  maskImage->Owner()->AddComponent<Mask>()->showMaskGraphic = false;
  auto* fillT = CreateUiObject("Fill", maskImage->GetTransform());
  fillT->StretchToParent();
  fillT->Owner()->AddComponent<Image>()->color = Color::Blue();
  // A focused input field: its caret is in the frame.
  auto* fieldBg = Box("Field", root, 10, 80, 100, 40)->Owner()->AddComponent<Image>();
  fieldBg->color = Color::Grey();
  auto* field = fieldBg->Owner()->AddComponent<InputField>();
  field->textComponent = Box("Text", fieldBg->GetTransform(), 0, 0, 100, 40)->Owner()->AddComponent<Text>();
  field->caretColor = Color::FromBytes(255, 255, 0);
  field->caretWidth = 4;
  field->caretBlinkRate = 0;
  loop.RunFrames(1);
  Input::PushPointer({0, PointerPhase::Down, 60, 100});
  Input::PushPointer({0, PointerPhase::Up, 60, 100});
  loop.RunFrames(1);
  ASSERT_TRUE(field->IsFocused());

  media::Image img = Render();
  ExpectNear(img.At(40, 25), {255, 0, 0, 255}, "button");
  ExpectNear(img.At(170, 170), {0, 255, 0, 255}, "sprite image");
  ExpectNear(img.At(152, 42), {0, 0, 255, 255}, "circle centre");
  ExpectNear(img.At(123, 13), {0, 0, 0, 255}, "outside the circle, inside its square");
  ExpectNear(img.At(5, 5), {0, 0, 0, 255}, "background");
  ExpectNear(img.At(12, 84), {128, 128, 128, 255}, "field");
  ExpectNear(img.At(10, 100), {255, 255, 0, 255}, "caret at the empty field's start");
  int dark = 0, white = 0;
  for (int y = 140; y < 190; ++y)
    for (int x = 10; x < 90; ++x) {
      Color32 c = img.At(x, y);
      dark += c.r < 60 && c.g < 60 && c.b < 60;
      white += c.r > 240 && c.g > 240 && c.b > 240;
    }
  EXPECT_GT(dark, 40) << "the label's glyphs";
  EXPECT_GT(white, 1000) << "the panel around them";
}

}  // namespace
}  // namespace engine::ui

namespace {

// What a walk of the whole scene finds: the shown sorting canvases, bottom first.
std::vector<engine::ui::Canvas*> SceneWalkOrder(engine::Loop& loop) {
  std::vector<engine::ui::Canvas*> out;
  for (auto* c : loop.FindObjectsOfType<engine::ui::Canvas>())
    if (c->IsSortingCanvas() && c->IsShown()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

}  // namespace

// ShownRootCanvases keeps its own list of canvases instead of walking the scene; it must
// list the same canvases in the same order through creation, copies, sorting ties, kept
// roots, deactivation, disabling and both kinds of destruction.
using CanvasList = engine::ui::testing::UiFixture;
TEST_F(CanvasList, ShownRootCanvasesListWhatASceneWalkFinds) {
  using engine::ui::Canvas;
  using engine::ui::CreateCanvas;
  auto expectSame = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(Canvas::ShownRootCanvases(), SceneWalkOrder(loop));
  };
  Canvas* a = CreateCanvas("A");
  Canvas* b = CreateCanvas("B");
  Canvas* c = CreateCanvas("C");
  b->sortOrder = 2;
  c->sortOrder = 1;
  Canvas* nested = CreateCanvas("Nested", a->Owner());      // draws in place: not listed
  Canvas* popup = CreateCanvas("Popup", nested->Owner());   // its own layer
  popup->overrideSorting = true;
  popup->sortOrder = 1;  // ties with C: hierarchy order decides
  expectSame("created");
  EXPECT_EQ(Canvas::ShownRootCanvases().size(), 4u);

  engine::SceneObject* copy = engine::Instantiate(*a->Owner(), nullptr);
  copy->SetSiblingIndex(0);  // before A: hierarchy order moves with it
  expectSame("copied and moved first");
  Canvas* kept = CreateCanvas("Kept");
  kept->Owner()->KeepAcrossScenes();  // kept roots come before the scene
  kept->sortOrder = 1;
  expectSame("kept");
  c->Owner()->SetActive(false);
  b->SetEnabled(false);
  nested->SetEnabled(false);  // hides the popup under it
  expectSame("deactivated and disabled");
  loop.Destroy(a->Owner());  // marked: no longer listed, though still there this frame
  loop.Destroy(kept);
  expectSame("marked for destruction");
  engine::Ref<Canvas> gone = popup;
  loop.DestroyNow(copy);
  expectSame("destroyed now");
  loop.RunFrames(1);
  expectSame("after the frame");
  EXPECT_FALSE(gone);  // went with A
  c->Owner()->SetActive(true);
  b->SetEnabled(true);
  expectSame("shown again");
  EXPECT_EQ(Canvas::ShownRootCanvases(), (std::vector<Canvas*>{c, b}));
  loop.UnloadScene();
  expectSame("unloaded");
}
