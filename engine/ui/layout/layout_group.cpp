/*
 * Collects the children a group lays out and gives subclasses shared alignment, placement and size
 * storage. The horizontal input step fills rectChildren_, which the later steps reuse. Signature
 * digests settings, size and children for the watching pass, while the change handlers mark the
 * layout directly.
 */
#include "engine/ui/layout/layout_group.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/layout/layout_rebuilder.h"

namespace engine::ui {

void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  auto* t = GetTransform();
  if (!t) return;
  for (auto* child : t->ChildTransforms()) {
    if (!child->Owner()->ActiveInHierarchy()) continue;
    bool ignore = false;
    for (auto* ig : child->Owner()->GetComponents<ILayoutIgnorer>()) {
      auto* c = dynamic_cast<Component*>(ig);
      // An ignorer that is a disabled component has no say; one active ignorer is enough to leave
      // the child out.
      if ((!c || c->IsActiveAndEnabled()) && ig->IgnoreLayout()) ignore = true;
    }
    if (!ignore) rectChildren_.push_back(child);
  }
}

uint64_t LayoutGroup::Signature() const {
  uint64_t h = Seed;
  Mix(h, padding.left);
  Mix(h, padding.right);
  Mix(h, padding.top);
  Mix(h, padding.bottom);
  Mix(h, static_cast<int>(childAlignment));
  MixSettings(h);
  if (auto* t = GetTransform()) {
    Mix(h, t->Size());
    for (auto* child : t->ChildTransforms()) {
      // The pointers are mixed in sibling order, so reordering equal children also changes the
      // digest.
      Mix(h, static_cast<const void*>(child));
      Mix(h, child->Owner()->ActiveSelf());
      Mix(h, child->Size());
      MixSources(h, child->Owner());
    }
  }
  return h;
}

void LayoutGroup::OnRectTransformDimensionsChange() {
  if (IsActiveAndEnabled()) SetDirty();
}

void LayoutGroup::OnChildrenChanged() {
  if (IsActiveAndEnabled()) SetDirty();
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment);
  // The enum runs row by row in threes: MiddleRight is 5, so 5 % 3 gives 1.0 across and 5 / 3, an
  // integer division, gives 0.5 down.
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::RectSize(int axis) const {
  auto* t = GetTransform();
  return t ? t->Size()[axis] : 0;
}

float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
  float required = requiredSpace + (axis == 0 ? padding.Horizontal() : padding.Vertical());
  float surplus = RectSize(axis) - required;
  // In a size of 300 with padding 10 on both sides, a centred block of 100 leaves 180 and starts
  // at 10 + 90 = 100. A negative surplus moves a centred block back past the padding.
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

void LayoutGroup::SetChildAlongAxis(Transform* child, int axis, float pos, float size) {
  if (!child) return;
  if (size < 0) size = child->Size()[axis];
  child->SetInsetAndSizeFromParentEdge(axis == 0 ? Transform::Edge::Left : Transform::Edge::Top, pos, size);
}

}  // namespace engine::ui
