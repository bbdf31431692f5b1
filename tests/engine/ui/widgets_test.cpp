/*
 * Drives buttons, toggles, sliders, input fields and dropdowns through real pointer, text and key
 * input, and checks their state, visuals and events. Input is only queued when pushed and takes
 * effect when the loop runs a frame, so helpers such as Tap run frames themselves, while tests
 * that push events directly must run them before looking at the result. Each fixture builds its
 * widget, attaches listeners that record events in order, and runs a frame before the test body
 * starts. Many checks compare that record, since which events fire, how often and in what order
 * matters as much as the final value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "ui_test_support.h"

namespace engine::ui {
namespace {

using testing::EventFixture;

// Adds a helper that builds a widget on top of an image, so that there is a graphic for the
// pointer to hit.
class WidgetTest : public EventFixture {
 protected:
  // The image is added before the widget, so it is already on the object when the widget arrives;
  // the colour test reads targetGraphic without having assigned it. A null parent means the canvas
  // root.
  template <class W>
  W* Widget(const std::string& name, float x, float y, float w = 200, float h = 100, Transform* parent = nullptr) {
    auto* img = GraphicBox<Image>(name, parent ? parent : root, x, y, w, h);
    return img->Owner()->template AddComponent<W>();
  }
};

TEST_F(WidgetTest, ButtonClicksOnlyWhenInteractable) {
  auto* button = Widget<Button>("Button", 100, 100);
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Tap(button);
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  Tap(button);
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(true);
  auto* group = root->Owner()->AddComponent<CanvasGroup>();
  // The group sits on the canvas object, above the button. The button's own flag stays true, yet
  // it stops being interactable until the group allows it again.
  group->interactable = false;
  EXPECT_FALSE(button->IsInteractable());
  Tap(button);
  EXPECT_EQ(clicks, 1);
  group->interactable = true;
  Tap(button);
  EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTest, SelectableColoursFollowState) {
  auto* button = Widget<Button>("Button", 100, 100);
  // This is a copy, so the edits take effect only through SetColors. A fade of 0 makes each tint
  // arrive at once, so it can be compared exactly.
  ColorBlock colors = button->Colors();
  colors.normalColor = Color::White();
  colors.highlightedColor = Color::Blue();
  colors.pressedColor = Color::Red();
  colors.selectedColor = Color::Green();
  colors.disabledColor = Color::Grey();
  colors.fadeDuration = 0;
  button->SetColors(colors);
  EXPECT_EQ(button->Colors().pressedColor, Color::Red());
  auto* g = button->targetGraphic.Get();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->tint, Color::White());
  // Press and release are pushed separately, not with Tap, so that the pressed state can be seen
  // in between.
  Push(PointerPhase::Down, CenterOf(button));
  loop.RunFrames(1);
  EXPECT_EQ(button->CurrentState(), SelectionState::Pressed);
  EXPECT_EQ(g->tint, Color::Red());
  Push(PointerPhase::Up, CenterOf(button));
  loop.RunFrames(1);
  // Still under the pointer and selected: selected wins over highlighted.
  EXPECT_EQ(button->CurrentState(), SelectionState::Selected);
  EXPECT_EQ(g->tint, Color::Green());
  EXPECT_EQ(g->color, Color::White());  // the authored colour is untouched
  button->SetInteractable(false);
  EXPECT_EQ(g->tint, Color::Grey());

  // With a fade, the tint reaches the target after fadeDuration.
  colors.fadeDuration = 0.1f;
  button->SetColors(colors);
  // Disabling the button dropped its selection, and enabling it does not bring that back. The
  // pointer has not moved away, so the highlighted colour is the one faded to.
  button->SetInteractable(true);
  // Twice the fade duration, so the fade has finished by then.
  loop.Advance(0.2);
  EXPECT_EQ(button->CurrentState(), SelectionState::Highlighted);  // hovered, no longer selected
  EXPECT_TRUE(ApproxEqual(g->tint, Color::Blue(), 1e-3f));
}

TEST_F(WidgetTest, AnimationTransitionPlaysNamedStates) {
  auto* button = Widget<Button>("Button", 100, 100);
  button->transition = Selectable::Transition::Animation;
  auto* anim = button->Owner()->AddComponent<Animator>();
  Ref<Transform> t = button->GetTransform();
  // The names matter: with the animation transition, a change of selection state plays the
  // animator state of the same name.
  anim->AddState("Normal", {AnimatorProperty::Scale(t, {1, 1}, 0.1f)});
  anim->AddState("Pressed", {AnimatorProperty::Scale(t, {0.8f, 0.8f}, 0.1f),
                             AnimatorProperty::GraphicColor(button->targetGraphic, Color::Red())});
  Push(PointerPhase::Down, CenterOf(button));
  loop.RunFrames(1);
  EXPECT_EQ(anim->CurrentState(), "Pressed");
  EXPECT_EQ(button->targetGraphic->color, Color::Red());  // duration 0: at once
  // About 0.067 s have passed after this step: the scale is 1 - 0.2 x 0.667, roughly 0.867.
  loop.Advance(0.05, 0.05);
  // Played at step 1 of the press frame, so that frame's step 4 advanced it too.
  float elapsed = 1.0f / 60 + 0.05f;
  EXPECT_NEAR(t->LocalScale().x, 1 - 0.2f * elapsed / 0.1f, 1e-3f);  // linear
  loop.Advance(0.1);
  EXPECT_FLOAT_EQ(t->LocalScale().x, 0.8f);
  EXPECT_FALSE(anim->IsPlaying());
  // Three events are queued and handled once the loop advances. The first release ends the press;
  // the new press on an empty spot then clears the selection, without which the button would not
  // go back to "Normal".
  Push(PointerPhase::Up, {1000, 1800});  // released away: not hovered, not selected
  Push(PointerPhase::Down, {1000, 1800});
  Push(PointerPhase::Up, {1000, 1800});
  loop.Advance(0.2);
  EXPECT_EQ(anim->CurrentState(), "Normal");
  EXPECT_FLOAT_EQ(t->LocalScale().x, 1.0f);
  // An unknown state name is ignored and leaves the current state in place.
  anim->Play("Unknown");
  EXPECT_EQ(anim->CurrentState(), "Normal");
}

// Three toggles in one group, each with a check graphic, whose events go into a shared log as
// "index:on" or "index:off".
class ToggleGroupTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    group = root->Owner()->AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
      // A spacing of 150 with a height of 100 keeps the toggles apart, so a tap on the centre of
      // one cannot hit another.
      auto* t = Widget<Toggle>("Toggle" + std::to_string(i), 100, 100 + 150 * i);
      auto* check = GraphicBox("Check", t->GetTransform(), 0, 0, 50, 50);
      t->graphic = check;
      t->SetGroup(group);
      t->onValueChanged.AddListener([this, i](bool on) { log.push_back(std::to_string(i) + (on ? ":on" : ":off")); });
      toggles.push_back(t);
    }
    loop.RunFrames(1);  // the group starts: the first toggle is switched on
    // Drops whatever the start of the group raised, so a test sees only the events it causes.
    log.clear();
  }
  ToggleGroup* group = nullptr;
  std::vector<Toggle*> toggles;
  std::vector<std::string> log;
};

TEST_F(ToggleGroupTest, SwitchedOffEventComesFirstAndGraphicFollows) {
  EXPECT_TRUE(toggles[0]->IsOn());
  EXPECT_TRUE(toggles[0]->graphic->Enabled());
  EXPECT_FALSE(toggles[1]->graphic->Enabled());
  Tap(toggles[1]);
  // The toggle that loses is reported before the one that wins, so a listener following the log
  // does not see two toggles on at once.
  EXPECT_EQ(log, (std::vector<std::string>{"0:off", "1:on"}));
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_FALSE(toggles[0]->graphic->Enabled());
  EXPECT_TRUE(toggles[1]->graphic->Enabled());
}

TEST_F(ToggleGroupTest, LastToggleStaysOnUnlessAllowedAndSameValueRaisesNothing) {
  // While allowSwitchOff is false, the only toggle that is on refuses both the tap and the direct
  // call, and neither raises an event.
  Tap(toggles[0]);  // already on: cannot be switched off
  toggles[0]->SetIsOn(false);
  toggles[0]->SetIsOn(true);  // same value
  EXPECT_TRUE(toggles[0]->IsOn());
  EXPECT_TRUE(log.empty());
  group->allowSwitchOff = true;
  Tap(toggles[0]);
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_EQ(log, (std::vector<std::string>{"0:off"}));
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleGroupTest, WithoutNotifyIsSilentButKeepsTheGroupRule) {
  // The silence covers the whole group: toggle 0 is switched off as a result, and this raises no
  // event either.
  toggles[2]->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[2]}));
}

TEST_F(WidgetTest, SliderClampsRoundsAndSurvivesNaNAndEmptyRange) {
  auto* slider = Widget<Slider>("Slider", 0, 0, 1000, 100);
  auto* fill = CreateUiObject("Fill", slider->GetTransform());
  auto* handleArea = CreateUiObject("HandleArea", slider->GetTransform());
  handleArea->StretchToParent();
  auto* handle = CreateUiObject("Handle", handleArea);
  slider->fillRect = fill;
  slider->handleRect = handle;
  slider->SetMinValue(10);
  slider->SetMaxValue(20);
  std::vector<float> changes;
  // Attached after the range is set, so values clamped by the range setters above do not show up
  // in the record.
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

  struct Case {
    float set;
    float expected;
  };
  // The order of the rows matters: NaN is expected to leave the 10 set by the row before it, and
  // the final 12.5 is what the anchor checks use.
  const Case cases[] = {{15, 15}, {25, 20}, {-5, 10}, {std::numeric_limits<float>::quiet_NaN(), 10}, {12.5f, 12.5f}};
  for (auto& c : cases) {
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->Value(), c.expected) << c.set;
  }
  EXPECT_EQ(changes, (std::vector<float>{15, 20, 10, 12.5f}));  // NaN changed nothing
  // The anchors hold the normalized value: (12.5 - 10) / (20 - 10) = 0.25.
  EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.25f);
  EXPECT_FLOAT_EQ(handle->AnchorMin().x, 0.25f);

  slider->SetWholeNumbers(true);
  EXPECT_FLOAT_EQ(slider->Value(), 13);  // halves round away from zero
  slider->SetMaxValue(10);  // max == min
  EXPECT_FLOAT_EQ(slider->Value(), 10);
  // With an empty range the normalized value would be 0 / 0; it is defined as 0, which keeps NaN
  // out of the anchors.
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0);
  EXPECT_FALSE(std::isnan(fill->AnchorMax().x));

  // Pointer: a press at three quarters of the width.
  slider->SetMaxValue(20);
  changes.clear();
  // The slider starts at x = 0 and is 1000 wide, so x = 750 means 10 + 0.75 x 10 = 17.5. The
  // release at the same point gives the same value, hence a single change.
  Tap({750, 50});
  EXPECT_FLOAT_EQ(slider->Value(), 18);  // 17.5 rounded
  EXPECT_EQ(changes.size(), 1u);
}

// An input field with a label for the text and a placeholder for the empty state. Changes and
// ended edits are recorded separately, so a test can check either one alone.
class InputFieldTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    field = Widget<InputField>("InputUsername", 100, 100, 600, 100);
    label = Box("Text", field->GetTransform(), 0, 0, 600, 100)->Owner()->AddComponent<Text>();
    placeholder = Box("Placeholder", field->GetTransform(), 0, 0, 600, 100)->Owner()->AddComponent<Text>();
    field->textComponent = label;
    field->placeholder = placeholder;
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
    loop.RunFrames(1);
  }
  InputField* field = nullptr;
  Text* label = nullptr;
  Text* placeholder = nullptr;
  std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingEditingAndEndEdit) {
  Type("ignored");  // not focused yet
  EXPECT_EQ(field->GetText(), "");
  int selects = 0;
  field->onSelect.AddListener([&](const std::string&) { ++selects; });
  Tap(field);
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(selects, 1);
  Type("abé");
  EXPECT_EQ(field->GetText(), "abé");
  // The text is pushed as one piece but raises one change per character. "é" takes two bytes in
  // UTF-8 and still counts as one, so no change carries half a character.
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "abé"}));
  EXPECT_EQ(label->GetText(), "abé");
  EXPECT_FALSE(placeholder->Enabled());
  // Removes the whole "é", both bytes.
  Press(Key::Backspace);
  EXPECT_EQ(field->GetText(), "ab");
  // Home puts the caret before the first character, so "X" goes in front and the caret ends up at
  // 1. Delete then removes the "a" behind the caret.
  Press(Key::Home);
  Type("X");
  EXPECT_EQ(field->GetText(), "Xab");
  EXPECT_EQ(field->CaretPosition(), 1);
  Press(Key::Delete);
  EXPECT_EQ(field->GetText(), "Xb");
  Press(Key::End);
  // One step back from the end leaves the caret between "X" and "b", which is where "y" is
  // inserted.
  Press(Key::Left);
  Type("\t\n");  // control characters are not typed
  Type("y");
  EXPECT_EQ(field->GetText(), "Xyb");
  // Return ends the edit: the final text is reported and the field is deselected, so the "z" typed
  // next goes nowhere.
  Press(Key::Return);
  EXPECT_EQ(ends, (std::vector<std::string>{"Xyb"}));
  EXPECT_EQ(events->CurrentSelected(), nullptr);
  Type("z");
  EXPECT_EQ(field->GetText(), "Xyb");

  // Deselecting by a press elsewhere ends the edit too, once.
  Tap(field);
  Tap({1000, 1800});
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(InputFieldTest, PasswordLimitAndChangeRules) {
  field->contentType = InputField::ContentType::Password;
  field->SetCharacterLimit(4);
  Tap(field);
  Type("secret");
  // The limit cuts off typed text as well as text set from code: "secret" keeps 4 characters, and
  // so does "toolong" below.
  EXPECT_EQ(field->GetText(), "secr");
  // The label shows the same three-byte character once for each typed one, while GetText still
  // returns the real text.
  EXPECT_EQ(label->GetText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
  changes.clear();
  field->SetText("secr");  // unchanged: no event
  field->SetText("toolong");
  EXPECT_EQ(field->GetText(), "tool");
  EXPECT_EQ(changes, (std::vector<std::string>{"tool"}));
  field->SetTextWithoutNotify("");
  // The silent setter raises no event but still updates the visuals: the placeholder is back
  // because the text is empty.
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_TRUE(placeholder->Enabled());
}

TEST_F(InputFieldTest, ListenerMayWriteBackIntoItsOwnField) {
  field->onValueChanged.AddListener([this](const std::string& s) {
    std::string upper = s;
    // toupper is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    field->SetText(upper);
  });
  Tap(field);
  Type("ab");
  EXPECT_EQ(field->GetText(), "AB");
  EXPECT_EQ(label->GetText(), "AB");
  // Each change is raised once, the listener's own write included; its write of an
  // unchanged value raises nothing, which ends the chain.
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "A", "Ab", "AB"}));
}

// A dropdown with three options and a hand-built list template. Its listener is attached after the
// options are added, so the record starts with the changes made by the tests.
class DropdownTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    dropdown = Widget<Dropdown>("Dropdown", 100, 1000, 600, 100);
    caption = Box("Label", dropdown->GetTransform(), 0, 0, 600, 100)->Owner()->AddComponent<Text>();
    // Template: below the dropdown, Template > Content > Item (Toggle) > Item Label.
    auto* tmpl = Box("Template", dropdown->GetTransform(), 0, -600, 600, 600);
    tmpl->Owner()->AddComponent<Image>();
    auto* content = CreateUiObject("Content", tmpl);
    content->StretchToParent();
    auto* item = Box("Item", content, 0, 500, 600, 100);
    item->Owner()->AddComponent<Image>();
    item->Owner()->AddComponent<Toggle>();
    auto* itemLabel = Box("Item Label", item, 0, 0, 600, 100)->Owner()->AddComponent<Text>();
    dropdown->captionText = caption;
    dropdown->listTemplate = tmpl;
    dropdown->itemText = itemLabel;
    dropdown->AddOptions({"Jour", "Semaine", "Mois"});
    dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
    loop.RunFrames(1);
  }
  Dropdown* dropdown = nullptr;
  Text* caption = nullptr;
  std::vector<int> changes;
};

TEST_F(DropdownTest, ValueClampedNotifiedOnChangeOnly) {
  EXPECT_EQ(caption->GetText(), "Jour");
  dropdown->SetValue(1);
  dropdown->SetValue(1);
  dropdown->SetValue(7);
  dropdown->SetValue(-3);
  dropdown->SetValueWithoutNotify(2);
  // The second 1 is no change, 7 is clamped to the last index 2, and -3 to 0. The silent call adds
  // nothing here, but the caption follows it.
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(caption->GetText(), "Mois");
  // Writing into the options directly bypasses the setters, so the caption is brought up to date
  // by an explicit refresh.
  dropdown->options[2].text = "Année";
  dropdown->RefreshShownValue();
  EXPECT_EQ(caption->GetText(), "Année");
  dropdown->ClearOptions();
  dropdown->SetValue(3);
  // Without options there is no valid index: the value falls back to 0 and the caption is empty.
  EXPECT_EQ(dropdown->Value(), 0);
  EXPECT_EQ(caption->GetText(), "");
  dropdown->Show();  // no options: nothing to show
  EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(DropdownTest, ShowCreatesListAndBlockerTapsChooseOrHide) {
  Tap(dropdown);
  ASSERT_TRUE(dropdown->IsExpanded());
  SceneObject* list = loop.Find("Dropdown/Dropdown List", true);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Parent(), dropdown->Owner());
  ASSERT_NE(loop.Find("Canvas/Blocker", true), nullptr);
  SceneObject* item = loop.Find("Dropdown List/Content/Item 1: Semaine", true);
  // Items are copies of the template's item, named by index and text. The assertion stops the test
  // here, before the pointer is used below.
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Find("Item Label")->GetComponent<Text>()->GetText(), "Semaine");
  // The item of the current value is switched on when the list opens.
  EXPECT_TRUE(loop.Find("Content/Item 0: Jour", true)->GetComponent<Toggle>()->IsOn());
  EXPECT_EQ(loop.Find("Dropdown List/Content/Item", true), nullptr);  // the prototype is gone

  // The list is above the blocker: a tap on an item chooses it.
  Tap(item->GetComponent<Transform>()->WorldRect().Center());
  // A choice does everything at once: it sets the value, raises one change, and removes both the
  // list and the blocker.
  EXPECT_EQ(dropdown->Value(), 1);
  EXPECT_EQ(changes, (std::vector<int>{1}));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(loop.Find("Dropdown List", true), nullptr);
  EXPECT_EQ(loop.Find("Blocker", true), nullptr);

  // A tap anywhere else lands on the blocker, which hides without choosing; the button
  // under it gets nothing.
  auto* under = Widget<Button>("Under", 800, 100);
  int underClicks = 0;
  under->onClick.AddListener([&] { ++underClicks; });
  Tap(dropdown);
  ASSERT_TRUE(dropdown->IsExpanded());
  Tap(under);
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(underClicks, 0);
  // Still the one change from the earlier choice, so hiding the list raised none.
  EXPECT_EQ(changes.size(), 1u);
}

}  // namespace
}  // namespace engine::ui
