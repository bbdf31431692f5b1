/*
 * Resolves the min, preferred and flexible size of one object by letting its layout sources
 * compete in GetLayoutProperty. The Get functions read whatever the sources hold now.
 * CalculatePreferredSize first refreshes the subtree through CalculateSubtree and then reads the
 * same way, so it changes source state where the others don't.
 */
#include "engine/ui/layout/layout_utility.h"

#include <algorithm>

#include "engine/scene/scene_object.h"

namespace engine::ui {
namespace {

bool Counts(const ILayoutSource* s) {
  auto* c = dynamic_cast<const Component*>(s);
  return !c || c->IsActiveAndEnabled();
}

void CalculateSubtree(Transform* t, int axis) {
  SceneObject* o = t->Owner();
  if (!o || !o->ActiveInHierarchy()) return;
  // A parent source may build its input from its children's, so theirs must be current first.
  for (auto* child : t->ChildTransforms()) CalculateSubtree(child, axis);
  for (auto* s : o->GetComponents<ILayoutSource>()) {
    if (!Counts(s)) continue;
    if (axis == 0)
      s->CalculateLayoutInputHorizontal();
    else
      s->CalculateLayoutInputVertical();
  }
}

}  // namespace

float LayoutUtility::GetLayoutProperty(const Transform* t, const std::function<float(const ILayoutSource&)>& property,
                                       float defaultValue) {
  if (!t || !t->Owner() || !t->Owner()->ActiveInHierarchy()) return defaultValue;
  float value = defaultValue;
  int priority = -1 << 30;
  for (auto* s : t->Owner()->GetComponents<ILayoutSource>()) {
    if (!Counts(s)) continue;
    float v = property(*s);
    // Skipped before priorities are compared, so a high-priority source without an opinion does
    // not hide a lower one that has a value.
    if (v < 0) continue;
    int p = s->LayoutPriority();
    // A higher priority wins even with a smaller value: 50 at priority 0, then 20 at priority 1
    // gives 20; a further 30 at priority 1 gives 30.
    if (p > priority) {
      priority = p;
      value = v;
    } else if (p == priority && v > value) {
      value = v;
    }
  }
  return value;
}

float LayoutUtility::GetMinSize(const Transform* t, Axis axis) {
  return axis == Axis::Horizontal ? GetLayoutProperty(t, [](const ILayoutSource& s) { return s.MinWidth(); }, 0)
                                  : GetLayoutProperty(t, [](const ILayoutSource& s) { return s.MinHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const Transform* t, Axis axis) {
  // The two values are resolved separately and may come from different sources: min 80 with
  // preferred 50 gives 80.
  if (axis == Axis::Horizontal)
    return std::max(GetLayoutProperty(t, [](const ILayoutSource& s) { return s.MinWidth(); }, 0),
                    GetLayoutProperty(t, [](const ILayoutSource& s) { return s.PreferredWidth(); }, 0));
  return std::max(GetLayoutProperty(t, [](const ILayoutSource& s) { return s.MinHeight(); }, 0),
                  GetLayoutProperty(t, [](const ILayoutSource& s) { return s.PreferredHeight(); }, 0));
}

float LayoutUtility::GetFlexibleSize(const Transform* t, Axis axis) {
  return axis == Axis::Horizontal ? GetLayoutProperty(t, [](const ILayoutSource& s) { return s.FlexibleWidth(); }, 0)
                                  : GetLayoutProperty(t, [](const ILayoutSource& s) { return s.FlexibleHeight(); }, 0);
}

float LayoutUtility::CalculatePreferredSize(Transform* t, Axis axis) {
  if (!t) return 0;
  CalculateSubtree(t, 0);
  // The horizontal run above is needed for this axis too, since a height can depend on the width
  // input.
  if (axis == Axis::Vertical) CalculateSubtree(t, 1);
  return GetPreferredSize(t, axis);
}

}  // namespace engine::ui
