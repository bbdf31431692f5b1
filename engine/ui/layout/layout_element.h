#pragma once
// LayoutElement: overrides the sizes a layout group reads for its object.
// Values below 0 are unset. Its priority (1) is above Text's and the groups' (0).
// ignoreLayout: the parent group leaves this object out (it keeps its own rectangle).
#include "engine/ui/layout/layout_behaviour.h"
#include "engine/ui/layout_source.h"

namespace engine::ui {

class LayoutElement : public LayoutBehaviour, public ILayoutSource, public ILayoutIgnorer {
  ENGINE_COMPONENT(LayoutElement)
 public:
  bool ignoreLayout = false;
  float minWidth = -1;
  float minHeight = -1;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float flexibleWidth = -1;
  float flexibleHeight = -1;
  int layoutPriority = 1;

  float MinWidth() const override { return minWidth; }
  float PreferredWidth() const override { return preferredWidth; }
  float FlexibleWidth() const override { return flexibleWidth; }
  float MinHeight() const override { return minHeight; }
  float PreferredHeight() const override { return preferredHeight; }
  float FlexibleHeight() const override { return flexibleHeight; }
  int LayoutPriority() const override { return layoutPriority; }
  bool IgnoreLayout() const override { return ignoreLayout; }

  uint64_t Signature() const override;
};

}  // namespace engine::ui
