/*
 * Checks the input-driven interface elements: option lists, toggles, buttons, culled list items
 * and a toggle's visual dressing. Input flows from a source, either the keyboard or a fake analog
 * stick, into the shared input component, which the selected element reads as frames run. Other
 * tests skip the input and call Select, ChangeOption or SwitchDisplay directly. Results are read
 * from labels, images and counters attached to the elements' events.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/player_input_interface.h"
#include "client/ui/stylized_toggle.h"
#include "client/ui/ui_button_element.h"
#include "client/ui/ui_fake_button_element.h"
#include "client/ui/ui_input.h"
#include "client/ui/ui_occlusion_element.h"
#include "client/ui/ui_option_list_element.h"
#include "client/ui/ui_toggle_fake_buttons_element.h"
#include "client/ui/ui_toggle_simple_element.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/item_culling.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "uifw_test_support.h"

namespace {

using namespace Root::Modules::UI;
using engine::Key;
using engine::ui::Transform;
using uifw_test::UiFrameworkTest;

// An analog stick: the test sets the axis values the source reports.
struct Stick : PlayerInputInterface {
  // The source reports a horizontal axis and nothing else: other axes read 0 and no button is ever
  // down.
  ENGINE_COMPONENT(Stick)
 public:
  float horizontal = 0;
  float GetAxis(const std::string& name) override { return name == "Horizontal" ? horizontal : 0; }
  bool GetButtonDown(const std::string&) override { return false; }
};

// A minimal option whose displayed text is its name, so labels and recorded changes can be
// compared as strings.
struct Named : ui_SelectableOption {
  explicit Named(std::string n) : name(std::move(n)) {}
  std::string name;
  std::string GetDisplayableInfo() const override { return name; }
};

class ElementTest : public UiFrameworkTest {
 protected:
  engine::ui::Text* Label(const std::string& name) {
    return Box(name, root, 0, 0, 200, 50)->Owner()->AddComponent<engine::ui::Text>();
  }
  // Replaces the keyboard with an analog stick and holds it at `value` for `frames`.
  void UseStick() {
    // The tiny box is just a scene object to hold the component. From here on keyboard presses no
    // longer reach the input, as the stick replaces its source.
    stick = Box("Stick", root, 0, 0, 1, 1)->Owner()->AddComponent<Stick>();
    input->systemPlayer = stick;
  }
  // The axis keeps its value after the call. A test that wants a second step has to push 0 for a
  // frame first, or the stick counts as still held.
  void Push(float value, int frames = 3) {
    stick->horizontal = value;
    loop.RunFrames(frames);
  }
  Stick* stick = nullptr;
};

TEST_F(ElementTest, InputPublishesKeysAxesAndTheLastKey) {
  Press({Key::Space});
  EXPECT_TRUE(input->Input_A());
  EXPECT_TRUE(input->Input_Anything());
  EXPECT_EQ(input->LastInputKey(), "Fire1");
  Hold(Key::Left);
  // One frame later the space press is over, while the held arrow key now gives -1 on the axis.
  loop.RunFrames(1);
  EXPECT_FALSE(input->Input_A());
  EXPECT_EQ(input->Input_HorizontalMovement(), -1);
  EXPECT_EQ(input->LastInputKey(), "Fire1");  // axis movement only keeps it
  Release(Key::Left);
  // With nothing pressed or held the remembered key is cleared, so the axis movement that follows
  // has no name to keep.
  loop.RunFrames(1);
  EXPECT_FALSE(input->Input_Anything());
  EXPECT_EQ(input->LastInputKey(), "");
  Hold(Key::Up);
  loop.RunFrames(1);
  EXPECT_EQ(input->Input_VerticalMovement(), 1);
  EXPECT_EQ(input->LastInputKey(), "");  // axis after no input: still empty
}

TEST_F(ElementTest, WithoutASourceTheInputKeepsItsStateAndReportsNothing) {
  // With the source gone, the presses below have nowhere to arrive: buttons read false and the
  // axis reads 0.
  input->systemPlayer = nullptr;
  Press({Key::Return});
  Hold(Key::Right);
  loop.RunFrames(2);
  EXPECT_FALSE(input->Input_Anything());
  EXPECT_FALSE(input->Input_Start());
  EXPECT_EQ(input->Input_HorizontalMovement(), 0);
}

TEST_F(ElementTest, OptionListStepsOncePerPushAndWraps) {
  UseStick();
  auto* list = Box("List", root, 0, 0, 1, 1)->Owner()->AddComponent<ui_OptionListElement>();
  list->Text = Label("ListLabel");
  auto a = std::make_shared<Named>("A"), b = std::make_shared<Named>("B"), c = std::make_shared<Named>("C");
  // Filling the list makes its first option current, as the check for A below shows.
  list->FillOptions({a, b, c});
  std::vector<std::string> changes;
  list->OnOptionChanged_ByPlayer.AddListener(
      [&](std::shared_ptr<ui_SelectableOption> o) { changes.push_back(o->GetDisplayableInfo()); });
  loop.RunFrames(1);
  list->Select(true);
  EXPECT_EQ(list->CurrentSelectedOption(), a);
  EXPECT_EQ(list->Text->GetText(), "A");
  // A step of -1 from A, the first option, wraps round to C, the last.
  Push(-1);  // held for three frames: one step
  EXPECT_EQ(list->CurrentSelectedOption(), c);
  Push(0, 1);
  // This goes forward from C and wraps to A. Six frames of pushing have given two steps, hence the
  // two recorded changes.
  Push(0.3f);  // a small push steps a list
  EXPECT_EQ(list->CurrentSelectedOption(), a);
  EXPECT_EQ(list->Text->GetText(), "A");
  EXPECT_EQ(changes, (std::vector<std::string>{"C", "A"}));
  list->Select(false);
  // The stick is centred first, so the full push that follows is a fresh one and is ignored purely
  // because the list is not selected.
  Push(0, 1);
  Push(1);
  EXPECT_EQ(list->CurrentSelectedOption(), a);  // not selected: no step
}

TEST_F(ElementTest, OptionListCurrentOptionMissingFromTheCollectionStepsToAnEnd) {
  auto* list = Box("List", root, 0, 0, 1, 1)->Owner()->AddComponent<ui_OptionListElement>();
  auto a = std::make_shared<Named>("A"), b = std::make_shared<Named>("B");
  // The current option is set before the list is filled and must survive the filling. Had it been
  // replaced by A, the step of 1 would have landed on B.
  list->SetCurrentSelectedOption(std::make_shared<Named>("Gone"));
  list->FillOptions({a, b});
  list->ChangeOption(1);
  EXPECT_EQ(list->CurrentSelectedOption(), a);
  list->SetCurrentSelectedOption(std::make_shared<Named>("Gone"));
  // From an option that is not in the collection, a step back lands on the last entry, just as a
  // step forward lands on the first.
  list->ChangeOption(-1);
  EXPECT_EQ(list->CurrentSelectedOption(), b);
}

TEST_F(ElementTest, YesNoToggleNeedsHalfAPushAndSelectionAndShowsItsText) {
  UseStick();
  auto* toggle = Box("Toggle", root, 0, 0, 1, 1)->Owner()->AddComponent<ui_ToggleSimpleElement>();
  toggle->Text = Label("ToggleLabel");
  int selected = 0;
  toggle->OnOptionSelected.AddListener([&] { ++selected; });
  loop.RunFrames(1);
  Push(1);
  EXPECT_FALSE(toggle->IsToggled());  // not selected: ignored
  Push(0, 1);
  toggle->Select(true);
  EXPECT_EQ(toggle->Text->GetText(), "NO");
  // A push of 0.3 would step an option list but is below the half push this toggle needs.
  Push(0.3f);
  EXPECT_FALSE(toggle->IsToggled());
  EXPECT_EQ(selected, 0);
  Push(0, 1);
  // Exactly half is enough, and the direction does not matter: a push to the left turns it on.
  Push(-0.5f);
  EXPECT_TRUE(toggle->IsToggled());
  EXPECT_EQ(toggle->Text->GetText(), "YES");
  // A step of 0 leaves the state as it is but still counts as a selection, so the total is two:
  // the half push and this call.
  toggle->ChangeOption(0);
  EXPECT_TRUE(toggle->IsToggled());
  EXPECT_EQ(selected, 2);
}

// One row of the table: how many buttons the switch gets, and whether their indicators are
// expected to follow its state.
struct FakeButtonsCase {
  int buttonCount;
  bool looksChange;
};

class TwoButtonToggleTest : public ElementTest, public ::testing::WithParamInterface<FakeButtonsCase> {};

TEST_P(TwoButtonToggleTest, StepsTowardsTheOtherHalfAndShowsItOnlyWithExactlyTwoButtons) {
  auto* element = Box("Switch", root, 0, 0, 1, 1)->Owner()->AddComponent<ui_ToggleFakeButtonsElement>();
  std::vector<ui_FakeButtonElement*> halves;
  for (int i = 0; i < GetParam().buttonCount; ++i) {
    auto* half = Box("Half" + std::to_string(i), root, 0, 0, 1, 1)->Owner()->AddComponent<ui_FakeButtonElement>();
    half->Indicator_Image = half->Owner()->AddComponent<engine::ui::Image>();
    // The indicators start hidden, so with three buttons, where the looks must not change, all of
    // them are expected to stay hidden.
    half->Indicator_Image->SetEnabled(false);
    halves.push_back(half);
    element->Buttons.push_back(half);
  }
  auto option = std::make_shared<Named>("Sounds");
  // FillOptions takes the starting state from here. It raises no change, as the recorded list
  // holds nothing but the later false.
  option->DefaultToggleValue = true;
  std::vector<bool> changes;
  element->OnOptionChanged.AddListener([&](std::shared_ptr<ui_SelectableOption> o) { changes.push_back(o->IsToggled); });
  element->FillOptions(option);
  EXPECT_TRUE(element->IsToggled());
  // A step of -1 means towards "on". It has no effect here, and the second step of 1 has none
  // either, so three calls give a single change.
  element->ChangeOption(-1);  // already on
  element->ChangeOption(1);   // towards "off"
  element->ChangeOption(1);
  EXPECT_FALSE(element->IsToggled());
  EXPECT_FALSE(option->IsToggled);
  EXPECT_EQ(changes, (std::vector<bool>{false}));
  if (GetParam().looksChange) {
    // The first button stands for "on" and the second for "off", so the second one is lit at the
    // end.
    EXPECT_FALSE(halves[0]->Indicator_Image->Enabled());
    EXPECT_TRUE(halves[1]->Indicator_Image->Enabled());
  } else {
    for (auto* h : halves) EXPECT_FALSE(h->Indicator_Image->Enabled());
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, TwoButtonToggleTest,
                         ::testing::Values(FakeButtonsCase{2, true}, FakeButtonsCase{3, false}));

TEST_F(ElementTest, ButtonElementSelectionDrivesIndicatorsAndTheEventSystem) {
  auto* button = Widget<engine::ui::Button>("Play", 100, 100);
  auto* element = button->Owner()->AddComponent<ui_ButtonElement>();
  element->mButton = button;
  element->Indicator = Box("Arrow", root, 0, 0, 10, 10)->Owner();
  element->Indicator_Image = Box("Glow", root, 0, 0, 10, 10)->Owner()->AddComponent<engine::ui::Image>();
  button->targetGraphic = button->GetComponent<engine::ui::Image>();
  int selects = 0;
  element->OnSelectEvent.AddListener([&] { ++selects; });
  loop.RunFrames(1);
  element->Select(true);
  // Selecting the element also moves the event system's selection to the button's object.
  EXPECT_EQ(events->CurrentSelected(), button->Owner());
  EXPECT_TRUE(element->Indicator->ActiveSelf());
  element->Select(false);
  EXPECT_FALSE(element->Indicator->ActiveSelf());
  EXPECT_FALSE(element->Indicator_Image->Enabled());
  // Deselecting does not raise the event, so the count is still the one from Select(true).
  EXPECT_EQ(selects, 1);
  auto colors = button->Colors();
  // Gives the highlight a colour of its own, so that the two graphic checks below can tell the
  // states apart.
  colors.highlightedColor = engine::ui::Color::FromBytes(1, 195, 238);
  button->SetColors(colors);
  // Changes the looks without raising the select event: the count is still 1 at the end.
  element->GraphicalSelection(true);
  EXPECT_EQ(button->targetGraphic->color, colors.highlightedColor);
  EXPECT_TRUE(element->Indicator->ActiveSelf());
  element->GraphicalSelection(false);
  EXPECT_EQ(button->targetGraphic->color, colors.normalColor);
  EXPECT_EQ(selects, 1);
}

TEST_F(ElementTest, OcclusionElementSwitchesOnChangesFromTheListsCulling) {
  // A vertical list of three items, 300 tall each, in a 400-tall view: two in sight.
  auto* view = Widget<engine::ui::ScrollRect>("List", 0, 0, 1080, 400);
  // The content is 900 tall and starts at -500, so its top meets the top of the view at 400. In
  // view coordinates item 0 covers 100 to 400, item 1 covers -200 to 100 and item 2 lies fully
  // below 0.
  auto* content = Box("Content", view->GetComponent<Transform>(), 0, -500, 1080, 900);
  view->content = content;
  view->horizontal = false;
  std::vector<ui_OcclusionElement*> items;
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) {
    auto* item = Box("Item" + std::to_string(i), content, 0, 600.0f - 300.0f * i, 1080, 300)->Owner();
    auto* occlusion = item->AddComponent<ui_OcclusionElement>();
    occlusion->canvasGroup = item->AddComponent<engine::ui::CanvasGroup>();
    occlusion->onElementShown.AddListener([&log, i] { log.push_back("show" + std::to_string(i)); });
    occlusion->onElementHide.AddListener([&log, i] { log.push_back("hide" + std::to_string(i)); });
    items.push_back(occlusion);
  }
  view->Owner()->AddComponent<engine::ui::ItemCulling>();
  loop.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"show0", "show1"}));  // item 2 never shown: nothing to hide
  EXPECT_EQ(items[2]->canvasGroup->alpha, 1);  // untouched while its state did not change
  // Item 1 is already shown, so repeating that state must not raise its event again.
  items[1]->SwitchDisplay(true);
  EXPECT_EQ(log.size(), 2u);
  // At the end the content starts at 0: item 2 covers 0 to 300, item 1 covers 300 to 600 and item
  // 0 starts at 600, outside the view. Item 1 stays partly in sight and logs nothing.
  view->SetVerticalNormalizedPosition(0);  // scrolled to the end: items 1 and 2 in sight
  loop.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"show0", "show1", "hide0", "show2"}));
  EXPECT_EQ(items[0]->canvasGroup->alpha, 0);
}

// The dressing of a toggle: the overlay shown while off fades over 0.2 s on every change,
// a silent one included; the veil is up exactly while the toggle is not interactable.
TEST_F(ElementTest, StylizedToggleFadesItsOverlayAndGreysOutWhenNotInteractable) {
  auto* toggle = Widget<engine::ui::Toggle>("Chip", 100, 100, 300, 100);
  toggle->SetIsOnWithoutNotify(true);
  auto* overlay = Box("Off", toggle->GetComponent<Transform>(), 0, 0, 300, 100)->Owner()->AddComponent<engine::ui::Image>();
  // Neither image may catch pointer input, as both lie over the toggle and would take the taps
  // meant for it.
  overlay->raycastTarget = false;
  auto* veilObject = Box("Grey", toggle->GetComponent<Transform>(), 0, 0, 300, 100)->Owner();
  auto* veil = veilObject->AddComponent<engine::ui::Image>();
  veil->raycastTarget = false;
  auto* dress = toggle->Owner()->AddComponent<StylizedToggle>();
  // This field takes the overlay that is clear while the toggle is on and opaque while it is off.
  dress->_onImage = overlay;
  dress->_ininteractibleImage = veil;
  loop.RunFrames(1);
  EXPECT_FLOAT_EQ(overlay->color.a, 0.f);  // on: the overlay is clear at once
  EXPECT_FALSE(veilObject->ActiveSelf());

  Tap(toggle);  // off
  ASSERT_FALSE(toggle->IsOn());
  // Halfway through the fade of 0.2 seconds. The bounds are wide, so the check does not depend on
  // the exact curve or frame timing.
  loop.Advance(0.1);
  EXPECT_GT(overlay->color.a, 0.2f);
  EXPECT_LT(overlay->color.a, 0.9f);
  loop.Advance(0.15);
  EXPECT_FLOAT_EQ(overlay->color.a, 1.f);

  toggle->SetIsOnWithoutNotify(true);  // a silent change is followed too
  loop.Advance(0.3);
  EXPECT_FLOAT_EQ(overlay->color.a, 0.f);

  toggle->SetInteractable(false);
  // The veil follows the interactable flag in a later frame, so a frame has to run before each
  // check of it.
  loop.RunFrames(1);
  EXPECT_TRUE(veilObject->ActiveSelf());
  Tap(toggle);  // ignored
  EXPECT_TRUE(toggle->IsOn());
  toggle->SetInteractable(true);
  loop.RunFrames(1);
  EXPECT_FALSE(veilObject->ActiveSelf());
}

}  // namespace
