#pragma once
// ContentSizeFitter: sizes its own rectangle to its min or preferred size (from the
// sources on the same object: a layout group, a Text, a LayoutElement), per axis.
// The fit modes are public and may change at run time; the next pass applies them.
// Unconstrained leaves that axis alone. The size is set with the current anchors
// (SetSizeWithCurrentAnchors), so the pivot stays where it is.
#include "engine/ui/layout/layout_behaviour.h"
#include "engine/ui/layout_source.h"

namespace engine::ui {

class ContentSizeFitter : public LayoutBehaviour, public ILayoutSelfController, public IRectChangedHandler {
  ENGINE_COMPONENT(ContentSizeFitter)
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }
  uint64_t Signature() const override;

 protected:
  void OnRectTransformDimensionsChange() override;

 private:
  void Fit(int axis);
};

}  // namespace engine::ui
