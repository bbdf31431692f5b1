// Keys and text in push order, Tab navigation in reading order, Return (end edit, next
// field, submit), and touch releases ending the hover — through engine::Input and the loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui_test_support.h"

namespace engine::ui {
namespace {

using testing::EventFixture;

TEST(InputQueue, KeysAndTextKeepTheirPushOrder) {
  Input::Reset();
  Input::PushText("a");
  Input::PushText("b");  // merges with the previous piece
  Input::PushKey({Key::Backspace, true});
  Input::PushText("c");
  Input::BeginFrame();
  Input::PushText("later");  // after BeginFrame: next frame's
  auto events = Input::TakeOrderedEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(events[0].isText);
  EXPECT_EQ(events[0].text, "ab");
  EXPECT_FALSE(events[1].isText);
  EXPECT_EQ(events[1].key.key, Key::Backspace);
  EXPECT_EQ(events[2].text, "c");
  EXPECT_TRUE(Input::GetKeyDown(Key::Backspace));
  EXPECT_TRUE(Input::TakeOrderedEvents().empty());  // taken once

  // The split view of the same queue, for older callers.
  Input::BeginFrame();
  Input::PushKey({Key::Tab, true});
  Input::BeginFrame();
  Input::PushText("!");
  EXPECT_EQ(Input::TakeKeyEvents().size(), 1u);
  EXPECT_EQ(Input::TakeText(), "later!");
  Input::BeginFrame();
  EXPECT_TRUE(Input::TakeOrderedEvents().empty());
  Input::Reset();
}

class KeyboardTest : public EventFixture {
 protected:
  InputField* Field(const std::string& name, float x, float y) {
    auto* bg = GraphicBox<Image>(name, root, x, y, 500, 100);
    auto* f = bg->Owner()->AddComponent<InputField>();
    f->textComponent = Box("Text", bg->GetTransform(), 0, 0, 500, 100)->Owner()->AddComponent<Text>();
    f->onEndEdit.AddListener([this, name](const std::string& s) { log.push_back(name + " end " + s); });
    return f;
  }
  template <class W>
  W* Widget(const std::string& name, float x, float y, float w = 200, float h = 100) {
    return GraphicBox<Image>(name, root, x, y, w, h)->Owner()->template AddComponent<W>();
  }
  std::string SelectedName() const {
    auto* o = events->CurrentSelected();
    return o ? o->Name() : "-";
  }
  void PressTab(bool shift = false) {
    Input::PushKey({Key::Tab, true, shift});
    Input::PushKey({Key::Tab, false, shift});
    loop.RunFrames(1);
  }
  std::vector<std::string> log;
};

TEST_F(KeyboardTest, TextAndKeysOfOneFrameEditInPushOrder) {
  auto* f = Field("Name", 100, 1000);
  loop.RunFrames(1);
  Tap(f);
  Input::PushText("ab");
  Input::PushKey({Key::Backspace, true});
  Input::PushText("c");
  Input::PushKey({Key::Home, true});
  Input::PushText(">");
  loop.RunFrames(1);
  EXPECT_EQ(f->GetText(), ">ac");
}

TEST_F(KeyboardTest, TabFollowsReadingOrderWithinTheCanvasAndWraps) {
  // Row 1: a field and a taller button whose top is higher, centred on the same line.
  Field("A", 100, 1500);
  Widget<Button>("B", 700, 1480, 200, 140);
  // Row 2, written out of order: E, a disabled D, C; an inactive F.
  Widget<Button>("E", 800, 1000);
  Widget<Button>("D", 450, 1000)->SetInteractable(false);
  Widget<Toggle>("C", 100, 1010);
  Widget<Button>("F", 100, 700)->Owner()->SetActive(false);
  // Another root canvas's widget is not in this canvas's order.
  Canvas* other = CreateCanvas("Other");
  GraphicBox<Image>("G", other->GetTransform(), 100, 300, 200, 100)->Owner()->AddComponent<Button>();
  loop.RunFrames(1);

  Tap({1000, 1850});  // nothing selected
  EXPECT_EQ(SelectedName(), "-");
  std::vector<std::string> order;
  Tap(CenterOf(loop.Find("Canvas/A")->GetComponent<Transform>()));
  order.push_back(SelectedName());
  for (int i = 0; i < 4; ++i) {
    PressTab();
    order.push_back(SelectedName());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "E", "A"}));
  PressTab(true);
  EXPECT_EQ(SelectedName(), "E");
  PressTab(true);
  EXPECT_EQ(SelectedName(), "C");
  // Each time Tab left the field, its edit ended once.
  EXPECT_EQ(log, (std::vector<std::string>{"A end ", "A end "}));
}

TEST_F(KeyboardTest, TabWithNothingSelectedTakesTheFirstOrLast) {
  Widget<Button>("Top", 100, 1500);
  Widget<Button>("Bottom", 100, 200);
  loop.RunFrames(1);
  PressTab();
  EXPECT_EQ(SelectedName(), "Top");
  events->SetSelected(nullptr);
  PressTab(true);
  EXPECT_EQ(SelectedName(), "Bottom");
}

TEST_F(KeyboardTest, LoginFormByKeyboardAlone) {
  auto* user = Field("InputUsername", 100, 1500);
  auto* password = Field("InputPassword", 100, 1300);
  password->contentType = InputField::ContentType::Password;
  auto* ok = Widget<Button>("ButtonOK", 100, 1100);
  int clicks = 0;
  ok->onClick.AddListener([&] { ++clicks; });
  user->nextOnSubmit = password;
  password->nextOnSubmit = ok;
  loop.RunFrames(1);

  // One frame: name, Tab, password, as a fast typist's keyboard delivers them.
  Tap(user);
  Input::PushText("AGENT01");
  Input::PushKey({Key::Tab, true});
  Input::PushText("pw");
  loop.RunFrames(1);
  EXPECT_EQ(user->GetText(), "AGENT01");
  EXPECT_EQ(password->GetText(), "pw");
  EXPECT_TRUE(password->IsFocused());

  Press(Key::Return);  // ends the edit and moves on, without clicking yet
  EXPECT_EQ(SelectedName(), "ButtonOK");
  EXPECT_EQ(clicks, 0);
  Press(Key::Return);  // Return on the selected button clicks it
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"InputUsername end AGENT01", "InputPassword end pw"}));

  // Return in the first field selects the next one, focused for typing.
  Tap(user);
  Press(Key::Return);
  EXPECT_TRUE(password->IsFocused());
  // A next field that cannot be selected: Return just deselects.
  ok->SetInteractable(false);
  Press(Key::Return);
  EXPECT_EQ(SelectedName(), "-");
  // A toggle flips on Return.
  auto* toggle = Widget<Toggle>("Toggle", 600, 1100);
  loop.RunFrames(1);
  Tap(toggle);
  EXPECT_TRUE(toggle->IsOn());
  Press(Key::Return);
  EXPECT_FALSE(toggle->IsOn());
}

TEST_F(KeyboardTest, ATouchReleaseEndsTheHoverAMouseReleaseDoesNot) {
  auto* button = Widget<Button>("Button", 100, 100);
  loop.RunFrames(1);
  struct Case {
    const char* name;
    int pointerId;
    bool touch;
    bool hoveredAfter;
  };
  const Case cases[] = {{"mouse", 0, false, true}, {"first finger", 0, true, false}, {"second finger", 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector2 p = Pixels(CenterOf(button));
    PointerEvent down{c.pointerId, PointerPhase::Down, p.x, p.y, c.touch};
    PointerEvent up{c.pointerId, PointerPhase::Up, p.x, p.y, c.touch};
    Input::PushPointer(down);
    loop.RunFrames(1);
    EXPECT_TRUE(button->IsHovered());
    Input::PushPointer(up);
    loop.RunFrames(1);
    EXPECT_EQ(button->IsHovered(), c.hoveredAfter);
    EXPECT_EQ(events->IsPointerOverUi(c.pointerId), c.hoveredAfter);
    events->SetSelected(nullptr);
    loop.RunFrames(1);
    EXPECT_EQ(button->CurrentState(), c.hoveredAfter ? SelectionState::Highlighted : SelectionState::Normal);
    // Move the mouse away so the next case starts unhovered.
    Push(PointerPhase::Move, {1000, 1850});
    loop.RunFrames(1);
  }
}

}  // namespace
}  // namespace engine::ui
