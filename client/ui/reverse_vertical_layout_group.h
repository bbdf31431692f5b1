#pragma once
// ReverseVerticalLayoutGroup: a vertical layout group that stacks its children in reverse
// sibling order (the last child on top). The order is taken from the sibling indices
// before each vertical pass, so running the calculation twice does not undo it.
#include "engine/ui/layout/vertical_layout_group.h"

namespace Root::Modules::UI {

class ReverseVerticalLayoutGroup : public engine::ui::VerticalLayoutGroup {
  ENGINE_COMPONENT(ReverseVerticalLayoutGroup)
 public:
  void CalculateLayoutInputVertical() override;
};

}  // namespace Root::Modules::UI
