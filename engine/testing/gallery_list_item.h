#pragma once
// An item of the gallery's long list: hides its graphics while ItemCulling says it is
// out of sight (the layout still sees it, so the list keeps its size).
#include "engine/ui/item_culling.h"
#include "engine/scene/component.h"

namespace engine::testing::gallery {

class GalleryListItem : public Component, public ui::ICullable {
  ENGINE_COMPONENT(GalleryListItem)
 public:
  void OnVisibilityChanged(bool visible) override;
  bool Shown() const { return shown_; }

 private:
  bool shown_ = true;
};

}  // namespace engine::testing::gallery
