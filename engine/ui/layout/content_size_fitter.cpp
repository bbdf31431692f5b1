/*
 * Sets a transform's size on one axis at a time to its minimum or preferred layout size, and
 * hashes the fit modes together with the owner's sources into a signature.
 */
#include "engine/ui/layout/content_size_fitter.h"

#include "engine/ui/layout/layout_rebuilder.h"
#include "engine/ui/layout/layout_utility.h"

namespace engine::ui {

uint64_t ContentSizeFitter::Signature() const {
  uint64_t h = Seed;
  Mix(h, static_cast<int>(horizontalFit));
  Mix(h, static_cast<int>(verticalFit));
  if (Owner()) MixSources(h, Owner());
  return h;
}

void ContentSizeFitter::OnRectTransformDimensionsChange() {
  if (IsActiveAndEnabled()) SetDirty();
}

void ContentSizeFitter::Fit(int axis) {
  FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  auto* t = GetTransform();
  if (mode == FitMode::Unconstrained || !t) return;
  // The cast needs Transform::Axis to number horizontal as 0, like the axis argument.
  auto a = static_cast<Transform::Axis>(axis);
  float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(t, a) : LayoutUtility::GetPreferredSize(t, a);
  t->SetSizeWithCurrentAnchors(a, size);
}

}  // namespace engine::ui
