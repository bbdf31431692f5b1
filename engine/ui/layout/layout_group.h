#pragma once
// LayoutGroup: base of the groups that size and place their children.
//
// Children taken into account ("rect children"): active children with a Transform whose
// ILayoutIgnorer (LayoutElement.ignoreLayout) does not ask to be left out. They are
// collected in sibling order by CalculateLayoutInputHorizontal.
//
// Hooks for subclasses, run in this order by the pass (layout_rebuilder.h):
//   CalculateLayoutInputHorizontal  collects rectChildren, then computes the horizontal
//                                   min / preferred / flexible sizes of the group;
//                                   an override may call the base and then reorder
//                                   rectChildren or change its own settings (cell size)
//   SetLayoutHorizontal             places and sizes the children horizontally
//   CalculateLayoutInputVertical    vertical sizes (every width is already set)
//   SetLayoutVertical               places and sizes the children vertically
// Positions are measured from the group's top-left corner, inside the padding; children
// are anchored to the top-left (horizontal: left edge, vertical: top edge).
#include <vector>

#include "engine/ui/layout/layout_behaviour.h"
#include "engine/ui/layout_source.h"

namespace engine::ui {

class LayoutGroup : public LayoutBehaviour, public ILayoutSource, public ILayoutGroup, public IRectChangedHandler {
 public:
  enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
  };
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
  };

  // Configured fields (changes are picked up by the next pass).
  Padding padding;
  Alignment childAlignment = Alignment::UpperLeft;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override = 0;
  float MinWidth() const override { return totalMin_[0]; }
  float PreferredWidth() const override { return totalPreferred_[0]; }
  float FlexibleWidth() const override { return totalFlexible_[0]; }
  float MinHeight() const override { return totalMin_[1]; }
  float PreferredHeight() const override { return totalPreferred_[1]; }
  float FlexibleHeight() const override { return totalFlexible_[1]; }

  const std::vector<Transform*>& RectChildren() const { return rectChildren_; }
  uint64_t Signature() const override;

 protected:
  void OnRectTransformDimensionsChange() override;
  void OnChildrenChanged() override;

  // 0 = left / top, 0.5 = centre, 1 = right / bottom.
  float AlignmentOnAxis(int axis) const;
  // Offset from the top-left corner (inside padding) of a block of `requiredSpace`
  // (without padding) aligned on the axis.
  float StartOffset(int axis, float requiredSpace) const;
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  float TotalMin(int axis) const { return totalMin_[axis]; }
  float TotalPreferred(int axis) const { return totalPreferred_[axis]; }
  float TotalFlexible(int axis) const { return totalFlexible_[axis]; }
  // Places the child at `pos` from the top-left along the axis, with `size` (or its own
  // size when size < 0).
  static void SetChildAlongAxis(Transform* child, int axis, float pos, float size = -1);
  float RectSize(int axis) const;
  // Settings of the subclass for the signature.
  virtual void MixSettings(uint64_t& h) const = 0;

  std::vector<Transform*> rectChildren_;

 private:
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};

}  // namespace engine::ui
