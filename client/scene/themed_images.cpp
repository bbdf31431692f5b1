// Which images of the main screens take their look from the skin: by object name, the slot
// each shows (or the skin's tint it takes).
#include <string>
#include <vector>

#include "client/scene/scene_parts.h"
#include "client/skin/ui_skin_element_switch.h"

namespace {

struct ThemedImage {
  const char* name;
  SkinElementType type;
  bool tint;
  const char* under = nullptr;  // only below an object of this name
};

// Each slot where the theme's art and the text drawn over it read well together.
const ThemedImage kThemedImages[] = {
    {"MainScreen", SkinElementType::Background, false},
    {"Header", SkinElementType::Header_Background, false},
    {"Footer", SkinElementType::Footer_Background, false},
    {"DateBadge", SkinElementType::Title_Background, false},
    {"PerformanceInformations", SkinElementType::Date_Background, false},
    {"ButtonPlacementInfos", SkinElementType::Gauge_Circle, false},
    {"EmptyIcon", SkinElementType::Player_Circle, false},
    {"SearchButton", SkinElementType::Button_Generic_01, false},
    {"ButtonPersonalRanking", SkinElementType::Button_Generic_02, false},
    {"ButtonMainPerformance", SkinElementType::Button_Generic_03, false},
    {"SelectionButtonHolder", SkinElementType::Button_Filter_01_Idle, false},
    {"IconOn", SkinElementType::Button_Filter_01_Selected, false, "Footer"},
    {"Icon", SkinElementType::Button_Filter_02_Idle, false, "Footer"},
    {"ButtonTeamRanking", SkinElementType::Button_Filter_02_Selected, false},
    {"RankingDropdownChevron", SkinElementType::Button_Swipe, false},
    // Tinted: the footer's underline and the dots of the empty pages.
    {"BotBar", SkinElementType::Background, true},
    {"EmptyDot", SkinElementType::Background, true},
};

void Collect(engine::SceneObject* o, const std::string& name, std::vector<engine::SceneObject*>& out) {
  if (o->Name() == name) out.push_back(o);
  for (const auto& child : o->Children()) Collect(child.get(), name, out);
}

}  // namespace

void AddThemedImages(engine::SceneObject* root) {
  for (const ThemedImage& t : kThemedImages) {
    std::vector<engine::SceneObject*> scopes{root}, found;
    if (t.under) {
      scopes.clear();
      Collect(root, t.under, scopes);
    }
    for (auto* scope : scopes) Collect(scope, t.name, found);
    for (auto* named : found) {
      // The object's own image, else the first below it (round buttons draw on a child).
      auto* image = named->GetComponent<engine::ui::Image>();
      if (!image) image = named->GetComponentInChildren<engine::ui::Image>(true);
      auto* o = image ? image->Owner() : nullptr;
      if (!o || o->GetComponent<ui_SkinElementSwitch>()) continue;
      auto* sw = o->AddComponent<ui_SkinElementSwitch>();
      sw->type = t.type;
      sw->colorTint = t.tint;
    }
  }
}
