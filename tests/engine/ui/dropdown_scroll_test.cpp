// A dropdown's shown list scrolls when its options do not fit: drags move the items,
// clamped at both ends, the viewport clips them, and taps still choose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/raycast.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui_test_support.h"

namespace engine::ui {
namespace {

using testing::EventFixture;

// The list's viewport is the template: 600 units tall (world y 400..1000), items 100 tall.
class DropdownScrollTest : public EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    dropdown = GraphicBox<Image>("Dropdown", root, 100, 1000, 600, 100)->Owner()->AddComponent<Dropdown>();
    auto* tmpl = Box("Template", dropdown->GetTransform(), 0, -600, 600, 600);
    tmpl->Owner()->AddComponent<Image>();
    auto* content = CreateUiObject("Content", tmpl);
    content->StretchToParent();
    auto* item = Box("Item", content, 0, 500, 600, 100);
    item->Owner()->AddComponent<Image>();
    item->Owner()->AddComponent<Toggle>();
    dropdown->itemText = Box("Item Label", item, 0, 0, 600, 100)->Owner()->AddComponent<Text>();
    dropdown->listTemplate = tmpl;
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("Option " + std::to_string(i));
    dropdown->AddOptions(names);
    dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
    loop.RunFrames(1);
  }
  Rect ItemRect(int i) const {
    auto* o = loop.Find("Dropdown List/Content/Item " + std::to_string(i) + ": Option " + std::to_string(i), true);
    return o ? o->GetComponent<Transform>()->WorldRect() : Rect();
  }
  Dropdown* dropdown = nullptr;
  std::vector<int> changes;
};

TEST_F(DropdownScrollTest, DragScrollsClampedAndTapsStillChoose) {
  Tap(dropdown);
  ASSERT_TRUE(dropdown->IsExpanded());
  SceneObject* list = dropdown->ListObject();
  EXPECT_NE(list->GetComponent<RectMask>(), nullptr);  // the template had no mask
  EXPECT_FLOAT_EQ(ItemRect(0).YMax(), 1000);
  EXPECT_FLOAT_EQ(ItemRect(9).y, 0);  // far below the viewport
  // Items outside the viewport are not hit: the tap lands on the blocker.
  auto below = RaycastTop(Pixels({400, 350}));
  ASSERT_TRUE(below);
  EXPECT_EQ(below->object, dropdown->BlockerObject());

  Swipe({400, 500}, {400, 800});
  EXPECT_TRUE(dropdown->IsExpanded());  // a drag on the items chose nothing
  EXPECT_TRUE(changes.empty());
  EXPECT_NEAR(ItemRect(8).y, 400, 1e-3f);

  Tap(ItemRect(8).Center());
  EXPECT_EQ(dropdown->Value(), 8);
  EXPECT_EQ(changes, (std::vector<int>{8}));

  // Opened again, it shows the chosen item; drags stop at both ends.
  Tap(dropdown);
  Rect chosen = ItemRect(8);
  EXPECT_GE(chosen.y, 400 - 1e-3f);
  EXPECT_LE(chosen.YMax(), 1000 + 1e-3f);
  Swipe({400, 500}, {400, 950});
  Swipe({400, 500}, {400, 950});
  EXPECT_NEAR(ItemRect(9).y, 400, 1e-3f);
  Swipe({400, 900}, {400, 450});
  Swipe({400, 900}, {400, 450});
  EXPECT_NEAR(ItemRect(0).YMax(), 1000, 1e-3f);
  // A horizontal drag does not scroll it.
  Swipe({200, 700}, {600, 700});
  EXPECT_NEAR(ItemRect(0).YMax(), 1000, 1e-3f);
}

TEST_F(DropdownScrollTest, OptionsThatFitDoNotScrollOrClip) {
  dropdown->ClearOptions();
  dropdown->AddOptions(std::vector<std::string>{"Jour", "Semaine"});
  Tap(dropdown);
  ASSERT_TRUE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->ListObject()->GetComponent<RectMask>(), nullptr);
  Swipe({400, 850}, {400, 990});
  EXPECT_FLOAT_EQ(loop.Find("Content/Item 0: Jour", true)->GetComponent<Transform>()->WorldRect().YMax(), 1000);
}

}  // namespace
}  // namespace engine::ui
