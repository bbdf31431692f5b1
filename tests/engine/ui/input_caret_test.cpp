// InputField caret, selection and tap-to-place, through engine::Input and the draw list.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/draw.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace engine::ui {
namespace {

using testing::EventFixture;

constexpr Color kCaret = Color::FromBytes(255, 0, 255);
constexpr Color kSelection = Color::FromBytes(0, 200, 255, 128);
constexpr float kTextLeft = 120;  // canvas x of the label's box: 20 units inside the field

// Bounds, in window pixels, of every vertex of the frame's draw list with this colour.
std::optional<Rect> QuadOf(Color color) {
  render::DrawList list;
  BuildDrawList(list);
  media::Color32 want = color.ToColor32();
  std::optional<Rect> out;
  for (const auto& v : list.Vertices()) {
    if (v.color.r != want.r || v.color.g != want.g || v.color.b != want.b || v.color.a != want.a) continue;
    Rect p(v.x, v.y, 0, 0);
    out = out ? Rect::MinMax({std::min(out->x, v.x), std::min(out->y, v.y)}, {std::max(out->XMax(), v.x), std::max(out->YMax(), v.y)}) : p;
  }
  return out;
}

class CaretTest : public EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    auto* bg = GraphicBox<Image>("InputUsername", root, 100, 100, 600, 100);
    field = bg->Owner()->AddComponent<InputField>();
    label = Box("Text", field->GetTransform(), 20, 0, 560, 100)->Owner()->AddComponent<Text>();
    label->fontSize = 40;
    label->alignment = TextAnchor::MiddleLeft;
    field->textComponent = label;
    field->caretColor = kCaret;
    field->selectionColor = kSelection;
    field->caretWidth = 4;
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    loop.RunFrames(1);
  }
  void PressShift(Key k) {
    Input::PushKey({k, true, true});
    Input::PushKey({k, false, true});
    loop.RunFrames(1);
  }
  // The label's glyph stops as the draw pass lays them out (scale 0.5): box x of the
  // start of glyph i, and of the end of the last one.
  float GlyphX(size_t i) const {
    const auto& layout = label->Layout(0.5f);
    if (i < layout.glyphs.size()) return layout.glyphs[i].x;
    const auto& last = layout.glyphs.back();
    return last.x + last.advance;
  }
  Vector2 BoxPoint(float boxX) const { return {kTextLeft + boxX, 150}; }  // canvas units, mid-height

  InputField* field = nullptr;
  Text* label = nullptr;
  std::vector<std::string> changes;
};

TEST_F(CaretTest, CaretStandsAtTheGlyphStopsForPlainAndPasswordText) {
  for (auto type : {InputField::ContentType::Standard, InputField::ContentType::Password}) {
    SCOPED_TRACE(static_cast<int>(type));
    field->contentType = type;
    field->SetTextWithoutNotify("");
    Tap(field);
    ASSERT_TRUE(field->IsFocused());
    // Empty: at the line's start, drawn one line high inside the field.
    auto empty = QuadOf(kCaret);
    ASSERT_TRUE(empty);
    EXPECT_NEAR(empty->Center().x, kTextLeft * 0.5f, 0.01f);
    EXPECT_GT(empty->height, 10);  // 40-unit font at scale 0.5
    EXPECT_GE(empty->y, 100 * 0.5f);
    EXPECT_LE(empty->YMax(), 200 * 0.5f);

    Type("abcd");
    ASSERT_EQ(label->GetText().size(), type == InputField::ContentType::Password ? 12u : 4u);
    struct Step {
      Key key;
      size_t glyph;
    };
    for (const Step& s : {Step{Key::End, 4}, Step{Key::Home, 0}, Step{Key::Right, 1}, Step{Key::Right, 2}, Step{Key::Left, 1}}) {
      Press(s.key);
      auto caret = QuadOf(kCaret);
      ASSERT_TRUE(caret) << "glyph " << s.glyph;
      EXPECT_NEAR(caret->Center().x, (kTextLeft + GlyphX(s.glyph)) * 0.5f, 0.01f) << "glyph " << s.glyph;
      EXPECT_NEAR(caret->width, 4 * 0.5f, 0.01f);
      EXPECT_FLOAT_EQ(field->CaretBoxX(field->CaretPosition()), GlyphX(s.glyph));
    }
    EXPECT_GT(GlyphX(2), GlyphX(1));
    Tap({1000, 1800});  // elsewhere: the edit ends, no caret is drawn
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(QuadOf(kCaret));
  }
}

TEST_F(CaretTest, CaretBlinksOnTheEngineClockAndRestartsOnEdits) {
  field->caretBlinkRate = 1;  // one blink a second: shown 0.5 s, hidden 0.5 s
  Tap(field);
  Type("a");
  EXPECT_TRUE(field->IsCaretVisible());
  loop.Advance(0.4);
  EXPECT_TRUE(QuadOf(kCaret));
  loop.Advance(0.2);  // 0.6 s since the edit
  EXPECT_FALSE(field->IsCaretVisible());
  EXPECT_FALSE(QuadOf(kCaret));
  loop.Advance(0.5);  // 1.1 s: shown again
  EXPECT_TRUE(QuadOf(kCaret));
  loop.Advance(0.5);  // 1.6 s: hidden; a caret move shows it at once
  EXPECT_FALSE(QuadOf(kCaret));
  Press(Key::Left);
  EXPECT_TRUE(QuadOf(kCaret));
  field->caretBlinkRate = 0;  // no blinking
  loop.Advance(0.7);
  EXPECT_TRUE(QuadOf(kCaret));
}

TEST_F(CaretTest, ShiftArrowsSelectAndTypingReplacesTheSelection) {
  Tap(field);
  Type("hello");
  PressShift(Key::Left);
  PressShift(Key::Left);
  EXPECT_EQ(field->SelectionStart(), 3);
  EXPECT_EQ(field->SelectionEnd(), 5);
  EXPECT_EQ(field->SelectedText(), "lo");
  // The selection band covers the selected glyphs; no caret while it shows.
  auto band = QuadOf(kSelection);
  ASSERT_TRUE(band);
  EXPECT_NEAR(band->x, (kTextLeft + GlyphX(3)) * 0.5f, 0.01f);
  EXPECT_NEAR(band->XMax(), (kTextLeft + GlyphX(5)) * 0.5f, 0.01f);
  EXPECT_FALSE(QuadOf(kCaret));

  changes.clear();
  Type("p");
  EXPECT_EQ(field->GetText(), "help");
  EXPECT_EQ(changes, (std::vector<std::string>{"help"}));  // one change for the replacement
  EXPECT_EQ(field->CaretPosition(), 4);
  EXPECT_FALSE(field->HasSelection());

  PressShift(Key::Home);
  EXPECT_EQ(field->SelectedText(), "help");
  Press(Key::Right);  // collapses to the selection's end
  EXPECT_EQ(field->CaretPosition(), 4);
  EXPECT_FALSE(field->HasSelection());
  PressShift(Key::Left);
  Press(Key::Left);  // collapses to the selection's start
  EXPECT_EQ(field->CaretPosition(), 3);
  PressShift(Key::End);
  Press(Key::Backspace);
  EXPECT_EQ(field->GetText(), "hel");
  field->SetSelection(0, 2);
  Press(Key::Delete);
  EXPECT_EQ(field->GetText(), "l");
  EXPECT_EQ(field->CaretPosition(), 0);
}

TEST_F(CaretTest, TapPutsTheCaretAtTheNearestGlyphBoundary) {
  field->SetText("abcdef");
  struct Case {
    float boxX;
    int caret;
  };
  // Computed from the layout: a third into glyph 2 is nearer its start, two thirds
  // nearer its end; before the text and past it go to the ends.
  const float a2 = GlyphX(3) - GlyphX(2);
  const Case cases[] = {{GlyphX(2) + a2 * 0.3f, 2}, {GlyphX(2) + a2 * 0.7f, 3}, {GlyphX(6) + 100, 6}, {-15, 0}, {GlyphX(1), 1}};
  for (const Case& c : cases) {
    Tap(BoxPoint(c.boxX));
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(field->CaretPosition(), c.caret) << c.boxX;
  }
  Type("X");
  EXPECT_EQ(field->GetText(), "aXbcdef");
}

TEST_F(CaretTest, SelectAllOnFocusSurvivesTheFocusingPressOnly) {
  field->selectAllOnFocus = true;
  field->SetText("bonjour");
  Tap(BoxPoint(GlyphX(2)));
  EXPECT_EQ(field->SelectedText(), "bonjour");
  EXPECT_TRUE(QuadOf(kSelection));
  Tap(BoxPoint(GlyphX(2)));  // already focused: places the caret
  EXPECT_FALSE(field->HasSelection());
  EXPECT_EQ(field->CaretPosition(), 2);
  Press(Key::Return);  // the edit ends; focusing again selects all again
  Tap(field);
  EXPECT_EQ(field->SelectedText(), "bonjour");
  Type("x");
  EXPECT_EQ(field->GetText(), "x");
}

}  // namespace
}  // namespace engine::ui
