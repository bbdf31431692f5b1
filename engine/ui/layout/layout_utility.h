#pragma once
// Size queries for any rectangle, from the ILayoutSource components on its object.
//   min       the largest min of the winning priority; 0 when nobody says
//   preferred max(min, preferred); 0 when nobody says
//   flexible  0 when nobody says
// Get* read the inputs as the last layout calculation left them (inside the layout pass
// they are current). Calculate* first run the input calculation of the object's subtree
// (children first, horizontal before vertical), so they are current anywhere, e.g. to
// ask how tall a text would be before the next pass.
#include <functional>

#include "engine/ui/layout_source.h"
#include "engine/ui/transform.h"

namespace engine::ui {

class LayoutUtility {
 public:
  using Axis = Transform::Axis;
  static float GetMinSize(const Transform* t, Axis axis);
  static float GetPreferredSize(const Transform* t, Axis axis);
  static float GetFlexibleSize(const Transform* t, Axis axis);
  static float GetMinWidth(const Transform* t) { return GetMinSize(t, Axis::Horizontal); }
  static float GetMinHeight(const Transform* t) { return GetMinSize(t, Axis::Vertical); }
  static float GetPreferredWidth(const Transform* t) { return GetPreferredSize(t, Axis::Horizontal); }
  static float GetPreferredHeight(const Transform* t) { return GetPreferredSize(t, Axis::Vertical); }
  static float GetFlexibleWidth(const Transform* t) { return GetFlexibleSize(t, Axis::Horizontal); }
  static float GetFlexibleHeight(const Transform* t) { return GetFlexibleSize(t, Axis::Vertical); }

  static float CalculatePreferredSize(Transform* t, Axis axis);

  // The winning value of a property among the object's sources (defaultValue when none).
  static float GetLayoutProperty(const Transform* t, const std::function<float(const ILayoutSource&)>& property,
                                 float defaultValue);
};

}  // namespace engine::ui
