/*
 * Measures and places children in a single row or column. For each axis, CalcAlongAxis stores the
 * group's min, preferred and flexible totals, and SetChildrenAlongAxis later shares out the real
 * size using those totals, so it must run second. Both read the children through GetChildSizes,
 * which keeps measuring and placing consistent.
 */
#include "engine/ui/layout/horizontal_or_vertical_layout_group.h"

#include <algorithm>

#include "engine/ui/layout/layout_utility.h"

namespace engine::ui {

void HorizontalOrVerticalLayoutGroup::MixSettings(uint64_t& h) const {
  Mix(h, spacing);
  Mix(h, childForceExpandWidth);
  Mix(h, childForceExpandHeight);
  Mix(h, childControlWidth);
  Mix(h, childControlHeight);
  Mix(h, reverseArrangement);
}

// Without size control the child's current size serves as both min and preferred, so interpolation
// between them changes nothing. Force expand raises flexible to at least 1 but keeps larger
// values: a child with 3 still gets three times the share of one with 1.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(Transform* child, int axis, bool controlSize, bool forceExpand,
                                                   float& min, float& preferred, float& flexible) const {
  auto a = static_cast<Transform::Axis>(axis);
  if (!controlSize) {
    min = child->Size()[axis];
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, a);
    preferred = LayoutUtility::GetPreferredSize(child, a);
    flexible = LayoutUtility::GetFlexibleSize(child, a);
  }
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float combinedPadding = axis == 0 ? padding.Horizontal() : padding.Vertical();
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True when the axis is not the one the children follow each other on: a horizontal group has
  // false for axis 0 and true for axis 1.
  bool across = isVertical != (axis == 1);
  for (auto* child : rectChildren_) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    if (across) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      // Along the main axis sizes add up: three children of 50 with spacing 10 and padding 20 give
      // 20 + 180 - 10 = 190, the last spacing being removed after the loop.
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  if (!across && !rectChildren_.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  // Keeps the preferred total from falling below the min total, which the interpolation in
  // SetChildrenAlongAxis relies on.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  float size = RectSize(axis);
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float alignment = AlignmentOnAxis(axis);
  bool across = isVertical != (axis == 1);
  const size_t n = rectChildren_.size();
  auto childAt = [&](size_t i) { return rectChildren_[reverseArrangement ? n - 1 - i : i]; };

  if (across) {
    float inner = size - (axis == 0 ? padding.Horizontal() : padding.Vertical());
    for (size_t i = 0; i < n; ++i) {
      Transform* child = childAt(i);
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      // With inner 80, min 20 and preferred 50, an inflexible child gets 50 and a flexible one 80.
      // Min wins over a smaller inner size, so the child may stick out. Both upper bounds include
      // min because std::clamp needs ordered bounds.
      float required = std::clamp(inner, min, flexible > 0 ? std::max(min, size) : std::max(min, preferred));
      float start = StartOffset(axis, required);
      if (controlSize) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        // The child keeps its size and is aligned inside the space it was allotted.
        float offsetInCell = (required - child->Size()[axis]) * alignment;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    return;
  }

  float pos = axis == 0 ? padding.left : padding.top;
  float flexMultiplier = 0;
  // The stored total already contains padding and spacing, so it compares directly with the full
  // size.
  float surplus = size - TotalPreferred(axis);
  if (surplus > 0) {
    if (TotalFlexible(axis) == 0)
      pos = StartOffset(axis, TotalPreferred(axis) - (axis == 0 ? padding.Horizontal() : padding.Vertical()));
    else
      flexMultiplier = surplus / TotalFlexible(axis);
  }
  float minMaxLerp = 0;
  // Equal totals would divide by zero, and then min is already the preferred size. With totals 100
  // and 200 and a size of 150 the factor is 0.5, so a child of min 20 and preferred 60 gets 40.
  if (TotalMin(axis) != TotalPreferred(axis))
    minMaxLerp = std::clamp((size - TotalMin(axis)) / (TotalPreferred(axis) - TotalMin(axis)), 0.0f, 1.0f);
  for (size_t i = 0; i < n; ++i) {
    Transform* child = childAt(i);
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    // A surplus of 90 over flexible sizes 1 and 2 gives a multiplier of 30, adding 30 and 60.
    float childSize = min + (preferred - min) * minMaxLerp + flexible * flexMultiplier;
    if (controlSize) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      float offsetInCell = (childSize - child->Size()[axis]) * alignment;
      SetChildAlongAxis(child, axis, pos + offsetInCell);
    }
    pos += childSize + spacing;
  }
}

}  // namespace engine::ui
