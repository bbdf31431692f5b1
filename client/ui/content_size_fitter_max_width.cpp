/*
 * Looks up its sibling components on activation, then on each Apply compares the text's preferred
 * width with the cap and switches the fitter's horizontal mode accordingly.
 */
#include "client/ui/content_size_fitter_max_width.h"

#include "engine/ui/layout/layout_utility.h"

namespace Root::Modules::UI {

void ContentSizeFitterMaxWidth::OnActivate() {
  rectTransform_ = GetComponent<engine::ui::Transform>();
  contentSizeFitter_ = GetComponent<engine::ui::ContentSizeFitter>();
  layoutElement_ = GetComponent<engine::ui::LayoutElement>();
}

void ContentSizeFitterMaxWidth::Apply() {
  using engine::ui::ContentSizeFitter;
  if (!rectTransform_ || !contentSizeFitter_) return;
  const float preferred =
      engine::ui::LayoutUtility::CalculatePreferredSize(rectTransform_.Get(), engine::ui::Transform::Axis::Horizontal);
  // The preferred width is measured afresh, not read from the current size, so shortened text is
  // released again. With maxWidth 200, a width of 200 stays fitted and 201 is capped.
  if (preferred > maxWidth) {
    contentSizeFitter_->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
    rectTransform_->SetSizeWithCurrentAnchors(engine::ui::Transform::Axis::Horizontal, maxWidth);
  } else {
    contentSizeFitter_->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  }
}

}  // namespace Root::Modules::UI
