#pragma once
// Shared part of HorizontalLayoutGroup and VerticalLayoutGroup.
//
// Along the main axis children follow each other with `spacing`; across it each child
// fills the inner size or keeps its own, aligned by childAlignment.
// childControlWidth/Height: the group sets the children's sizes from their min /
// preferred / flexible sizes (off: children keep their sizes, the group only places them).
// childForceExpandWidth/Height: children count as at least 1 flexible, so spare room
// is shared among them (with control off they are spread out instead).
// Main axis sizing: between the totals of min and preferred sizes, each child gets
// lerp(min, preferred) by how far the room is between them; beyond the preferred total
// the spare room goes to children in proportion to their flexible sizes; with no
// flexible child the block is aligned by childAlignment.
// reverseArrangement: the last child comes first.
#include "engine/ui/layout/layout_group.h"

namespace engine::ui {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool reverseArrangement = false;

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);
  void MixSettings(uint64_t& h) const override;

 private:
  void GetChildSizes(Transform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                     float& flexible) const;
};

}  // namespace engine::ui
