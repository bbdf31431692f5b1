/*
 * Exercises a dropdown that opens its list downwards or upwards depending on where it sits on the
 * canvas. The extension under test works with two dropdowns, the original control and an upward
 * copy, and has to keep options, value and interactability in step between them. The fixture
 * builds the control with both list templates and records raised values and open or close events.
 * Tests move the parent panel or write to either dropdown, then run frames so that the extension
 * can react.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/dropdown_ex.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "uifw_test_support.h"

namespace {

using namespace Root::Modules::UI;
using engine::ui::Transform;
using uifw_test::UiFrameworkTest;

// MakeControl has to run before the other members are of use: it sets dropdown and connects the
// two recording vectors.
class DropdownExTest : public UiFrameworkTest {
 protected:
  // A list template hanging below (or above) the control: Template (ScrollRect) >
  // Viewport > Content > Item (Toggle) > Item Label.
  Transform* MakeTemplate(const std::string& name, Transform* parent, float y, engine::ui::Text*& label) {
    // The height y is relative to the control. The control is 100 tall, so -600 puts this 600-tall
    // box right below it and 100 puts it right above.
    auto* tmpl = Box(name, parent, 0, y, 600, 600);
    tmpl->Owner()->AddComponent<engine::ui::Image>();
    auto* scroll = tmpl->Owner()->AddComponent<engine::ui::ScrollRect>();
    scroll->horizontal = false;
    auto* viewport = Box("Viewport", tmpl, 0, 0, 600, 600);
    // Content and item hang from the top, as items stack downwards.
    auto* content = Box("Content", viewport, 0, 600, 600, 100);
    // With the pivot at the top left, the anchored position names the top edge. It is therefore
    // set again after the pivot, to 600, the top of the viewport.
    content->SetPivot({0, 1});
    content->SetAnchoredPosition({0, 600});
    scroll->viewport = viewport;
    scroll->content = content;
    auto* item = Box("Item", content, 0, 0, 600, 100);
    item->SetPivot({0, 1});
    item->SetAnchoredPosition({0, 100});
    item->Owner()->AddComponent<engine::ui::Image>();
    item->Owner()->AddComponent<engine::ui::Toggle>();
    label = Box("Item Label", item, 0, 0, 600, 100)->Owner()->AddComponent<engine::ui::Text>();
    // The template itself stays hidden; an opened list is a separate object called "Dropdown
    // List".
    tmpl->Owner()->SetActive(false);
    return tmpl;
  }
  // The control at height y (bottom edge) on the 1920-tall canvas.
  DropdownEx* MakeControl(float y) {
    // The panel between canvas and control lets a test shift the control as scrolling would,
    // without touching the control's own position.
    auto* panel = Box("Panel", root, 0, 0, 1080, 1920);
    dropdown = Widget<engine::ui::Dropdown>("PeriodDropdown", 100, y, 600, 100, panel);
    auto* t = dropdown->GetComponent<Transform>();
    dropdown->captionText = Box("Label", t, 0, 0, 600, 100)->Owner()->AddComponent<engine::ui::Text>();
    dropdown->targetGraphic = dropdown->GetComponent<engine::ui::Image>();
    engine::ui::Text *downLabel = nullptr, *upLabel = nullptr;
    dropdown->listTemplate = MakeTemplate("Template", t, -600, downLabel);
    dropdown->itemText = downLabel;
    // The extension is added after the dropdown has its caption, graphic, template and item label.
    // Its own fields are filled in straight after, before a frame runs.
    auto* ex = dropdown->Owner()->AddComponent<DropdownEx>();
    ex->_upwardTemplate = MakeTemplate("Upward Template", t, 100, upLabel);
    ex->_upwardTemplateItemText = upLabel;
    ex->openCheckMark = Box("Check", t, 500, 0, 100, 100)->Owner()->AddComponent<engine::ui::Image>();
    ex->openCheckMark->SetEnabled(false);
    ex->OnValueChanged.AddListener([this](int v) { picks.push_back(v); });
    ex->OnOpen.AddListener([this] { openings.push_back("open"); });
    ex->OnClose.AddListener([this] { openings.push_back("close"); });
    return ex;
  }
  engine::ui::Dropdown* dropdown = nullptr;
  std::vector<int> picks;
  std::vector<std::string> openings;
};

TEST_F(DropdownExTest, ValueFollowsTheOptions) {
  auto* ex = MakeControl(1500);
  loop.RunFrames(1);
  ex->ClearOptions();
  // An empty list has no valid index, so the value is -1; adding options moves it to the first
  // one.
  EXPECT_EQ(ex->value(), -1);
  ex->AddOptions({"Jour", "Semaine", "Mois"});
  EXPECT_EQ(ex->value(), 0);
  EXPECT_EQ(ex->options().size(), 3u);
  // Index 5 is past the three options. UpdateValue brings it back to the last index, 2, on both
  // dropdowns and without raising a pick.
  ex->SetValue(5);
  ex->UpdateValue();
  EXPECT_EQ(ex->value(), 2);
  EXPECT_EQ(ex->upwardDropdown->Value(), 2);
  EXPECT_TRUE(picks.empty());
}

TEST_F(DropdownExTest, OptionsAddedAfterAFirstReadAreKept) {
  auto* ex = MakeControl(1500);
  // Options added after this early read must survive the first frame and reach the upward copy as
  // well.
  ex->options();  // read before the first frame
  ex->AddOptions({"Jour", "Semaine"});
  loop.RunFrames(1);
  ASSERT_EQ(ex->options().size(), 2u);
  EXPECT_EQ(ex->upwardDropdown->options.size(), 2u);
}

TEST_F(DropdownExTest, ATopControlOpensDownAndAPickIsRaisedOnceOnBothCopies) {
  auto* ex = MakeControl(1500);
  ex->AddOptions({"Jour", "Semaine", "Mois"});
  loop.RunFrames(2);
  ASSERT_TRUE(ex->upwardDropdown);
  EXPECT_TRUE(ex->IsDownwardActive());
  EXPECT_FALSE(ex->upwardDropdown->Owner()->ActiveSelf());
  // The copy must come without the extension, so that one component alone manages the pair.
  EXPECT_EQ(ex->upwardDropdown->Owner()->GetComponent<DropdownEx>(), nullptr);

  // Setting the value from code is silent: picks stays empty until an item is chosen.
  ex->SetValue(1);
  EXPECT_TRUE(picks.empty());
  Tap(dropdown);
  ASSERT_TRUE(dropdown->IsExpanded());
  EXPECT_EQ(openings, (std::vector<std::string>{"open"}));
  EXPECT_TRUE(ex->Open());
  // The check mark needs up to 0.2 seconds to fade, so its full alpha is tested after that time.
  loop.Advance(0.2);
  EXPECT_TRUE(ex->openCheckMark->Enabled());
  EXPECT_FLOAT_EQ(ex->openCheckMark->color.a, 1);

  ASSERT_NE(loop.Find("Dropdown List/Viewport/Content/Item 2: Mois", true), nullptr);
  dropdown->OnSelectItem(2);  // what a tap on the item runs
  loop.RunFrames(1);
  // Both dropdowns take the value 2, yet the pick is reported once.
  EXPECT_EQ(picks, (std::vector<int>{2}));
  EXPECT_EQ(ex->value(), 2);
  EXPECT_EQ(ex->upwardDropdown->Value(), 2);
  EXPECT_EQ(openings, (std::vector<std::string>{"open", "close"}));
  loop.Advance(0.2);
  EXPECT_FALSE(ex->openCheckMark->Enabled());
}

TEST_F(DropdownExTest, TappingOutsideClosesAndTheCheckMarkFadesOutWithinAFifthOfASecond) {
  auto* ex = MakeControl(1500);
  ex->AddOptions({"Jour", "Semaine"});
  loop.RunFrames(2);
  Tap(dropdown);
  // Stops halfway through the fade-in, so closing has to turn round a fade that is still running.
  loop.Advance(0.1);
  // The point is outside both parts: the control covers x 100 to 700 and y 1500 to 1600, and its
  // list hangs below it down to y 900.
  Tap(engine::ui::Vector2{900, 200});  // the blocker
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(openings, (std::vector<std::string>{"open", "close"}));
  EXPECT_TRUE(picks.empty());
  loop.Advance(0.2);
  EXPECT_FALSE(ex->openCheckMark->Enabled());
  EXPECT_FLOAT_EQ(ex->openCheckMark->color.a, 0);
}

TEST_F(DropdownExTest, AControlMovedIntoTheBottomHalfSwapsToTheUpwardCopy) {
  auto* ex = MakeControl(1500);
  ex->AddOptions({"Jour", "Semaine", "Mois"});
  ex->SetValue(2);
  loop.RunFrames(2);
  ASSERT_TRUE(ex->IsDownwardActive());
  Transform* panel = dropdown->Owner()->Parent()->GetComponent<Transform>();
  // The bottom edge goes from 1500 to 500, which puts the whole control below the canvas middle at
  // 960. The swap follows in the next frame.
  panel->SetAnchoredPosition({0, -1000});  // scrolled: the control is now at 500 of 1920
  loop.RunFrames(1);
  EXPECT_FALSE(ex->IsDownwardActive());
  EXPECT_TRUE(ex->upwardDropdown->Owner()->ActiveSelf());
  EXPECT_FALSE(dropdown->Enabled());
  EXPECT_FALSE(dropdown->targetGraphic->Enabled());
  EXPECT_EQ(ex->upwardDropdown->Value(), 2);
  EXPECT_EQ(ex->upwardDropdown->options.size(), 3u);
  // The copy's caption must show option 2, which was chosen before the swap.
  EXPECT_EQ(ex->upwardDropdown->captionText->GetText(), "Mois");

  // The tap lands on the upward copy, whose list opens from the upward template.
  Tap(dropdown);
  EXPECT_TRUE(ex->upwardDropdown->IsExpanded());
  EXPECT_TRUE(ex->Open());
  ASSERT_NE(loop.Find("Dropdown List/Viewport/Content/Item 0: Jour", true), nullptr);
  EXPECT_GT(ex->upwardDropdown->ListObject()->GetComponent<Transform>()->WorldRect().Center().y,
            dropdown->GetComponent<Transform>()->WorldRect().Center().y);

  // Hidden and shown again: only the chosen copy comes back.
  ex->upwardDropdown->Hide();
  ex->SetActive(false);
  EXPECT_FALSE(ex->upwardDropdown->Owner()->ActiveSelf());
  ex->SetActive(true);
  EXPECT_TRUE(ex->upwardDropdown->Owner()->ActiveSelf());
  // Back at 1500 the downward list is chosen again, so the second hide and show must leave the
  // upward copy hidden.
  panel->SetAnchoredPosition({0, 0});
  loop.RunFrames(1);
  ex->SetActive(false);
  ex->SetActive(true);
  EXPECT_FALSE(ex->upwardDropdown->Owner()->ActiveSelf());
}

// One row of the height table: the number of options and the viewport height expected on each side
// of the control.
struct HeightCase {
  int options;
  float downward, upward;  // expected viewport heights
};

class DropdownExHeightTest : public DropdownExTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(DropdownExHeightTest, ListsAreLimitedToTheRoomOnTheirSideAndToTheirItems) {
  auto* ex = MakeControl(1700);
  std::vector<std::string> texts;
  for (int i = 0; i < GetParam().options; ++i) texts.push_back("Option " + std::to_string(i));
  ex->AddOptions(texts);
  loop.RunFrames(2);
  // Downward viewport at 1700 - 600 = 1100, upward one at 1700 + 100 = 1800 (H = 1920).
  auto height = [](engine::ui::Dropdown* d) {
    // Measures the template's viewport, not an opened list, so the limit must already be applied
    // while the dropdown is closed.
    return d->listTemplate->Owner()->Find("Viewport")->GetComponent<Transform>()->Size().y;
  };
  EXPECT_NEAR(height(dropdown), GetParam().downward, 0.01);
  EXPECT_NEAR(height(ex->upwardDropdown.Get()), GetParam().upward, 0.01);
}

// The room is scaled by 700 / 1920. Below, 1100 gives about 401; above, 700 - 656.25 leaves 43.75.
// Two items of 100 need 200, so they shrink the downward list but still exceed the upward room.
// Without options both heights are 0.
INSTANTIATE_TEST_SUITE_P(Options, DropdownExHeightTest,
                         ::testing::Values(HeightCase{20, 1100.0f / 1920 * 700, 700 - 1800.0f / 1920 * 700},
                                           HeightCase{2, 200, 700 - 1800.0f / 1920 * 700},
                                           HeightCase{0, 0, 0}));

}  // namespace

namespace {

// Screens write to the control itself (the downward dropdown): the upward copy follows,
// and a pick in the upward list reaches the control's own listeners once.
TEST_F(DropdownExTest, WritesOnTheControlReachTheUpwardCopyAndUpwardPicksReachTheControl) {
  auto* ex = MakeControl(1500);
  dropdown->AddOptions(std::vector<std::string>{"Jour", "Semaine", "Mois"});
  dropdown->SetValueWithoutNotify(1);  // before the first frame
  std::vector<int> controlPicks;
  // This listener sits on the original dropdown, unlike the fixture's, which listens to the
  // extension; both must hear an upward pick.
  dropdown->onValueChanged.AddListener([&](int v) { controlPicks.push_back(v); });
  loop.RunFrames(1);
  EXPECT_EQ(ex->value(), 1);
  EXPECT_EQ(ex->upwardDropdown->Value(), 1);

  Transform* panel = dropdown->Owner()->Parent()->GetComponent<Transform>();
  panel->SetAnchoredPosition({0, -1000});  // into the lower half: the upward copy is shown
  // The options, value and interactable flag all change before the next frame, so one frame must
  // carry the whole set over to the copy.
  dropdown->ClearOptions();
  dropdown->AddOptions(std::vector<std::string>{"Lundi", "Mardi"});
  dropdown->SetValueWithoutNotify(0);
  dropdown->SetInteractable(false);
  loop.RunFrames(1);
  engine::ui::Dropdown* up = ex->upwardDropdown.Get();
  ASSERT_FALSE(ex->IsDownwardActive());
  ASSERT_EQ(up->options.size(), 2u);
  EXPECT_EQ(up->captionText->GetText(), "Lundi");
  EXPECT_FALSE(up->Interactable());
  EXPECT_FALSE(ex->interactable());
  dropdown->SetInteractable(true);
  loop.RunFrames(1);
  EXPECT_TRUE(up->Interactable());

  // A pick in the upward list (the tap on a shown item is covered on the real screens).
  up->SetValue(1);
  // The pick was made on the copy. Both listeners get it once, so passing the value back to the
  // control must not raise it a second time.
  EXPECT_EQ(controlPicks, std::vector<int>{1});
  EXPECT_EQ(picks, std::vector<int>{1});
  EXPECT_EQ(dropdown->Value(), 1);
  EXPECT_EQ(up->Value(), 1);
}

}  // namespace
