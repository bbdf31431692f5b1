#pragma once
// ContentSizeFitterMaxWidth: caps a self-sizing label's width. Every frame, when the
// label's preferred width exceeds maxWidth, its ContentSizeFitter stops fitting the width
// (Unconstrained) and the width is set to maxWidth (anchors kept); otherwise the fitter
// fits the preferred width again. The label grows with its text up to maxWidth.
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/ui/layout/content_size_fitter.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/transform.h"

namespace Root::Modules::UI {

class ContentSizeFitterMaxWidth : public engine::Component {
  ENGINE_COMPONENT(ContentSizeFitterMaxWidth)
 public:
  ContentSizeFitterMaxWidth() = default;
  ContentSizeFitterMaxWidth(const ContentSizeFitterMaxWidth& o) : Component(o), maxWidth(o.maxWidth) {}

  float maxWidth = 0;  // configured

  // Applies the cap now (the frame hook calls it).
  void Apply();

 protected:
  void OnActivate() override;
  void OnFrame() override { Apply(); }

 private:
  engine::Ref<engine::ui::Transform> rectTransform_;
  engine::Ref<engine::ui::ContentSizeFitter> contentSizeFitter_;
  engine::Ref<engine::ui::LayoutElement> layoutElement_;
};

}  // namespace Root::Modules::UI
