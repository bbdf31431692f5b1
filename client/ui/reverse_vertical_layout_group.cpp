/*
 * Sorts the children by descending sibling index before the base class's vertical pass, so indices
 * 0, 1, 2 are taken as 2, 1, 0.
 */
#include "client/ui/reverse_vertical_layout_group.h"

#include <algorithm>

#include "engine/scene/scene_object.h"

namespace Root::Modules::UI {

void ReverseVerticalLayoutGroup::CalculateLayoutInputVertical() {
  std::stable_sort(rectChildren_.begin(), rectChildren_.end(), [](engine::ui::Transform* a, engine::ui::Transform* b) {
    return a->Owner()->SiblingIndex() > b->Owner()->SiblingIndex();
  });
  VerticalLayoutGroup::CalculateLayoutInputVertical();
}

}  // namespace Root::Modules::UI
