#pragma once
// ItemCulling: tells the items of a scroll view whether they are in sight.
//
// Items are the content's active children (content: the ScrollRect's on this object
// unless set). An item is visible when its world rectangle overlaps the viewport's,
// grown by `margin` on every side. The application implements ICullable on an item's
// components (on the item object or below it) and hears OnVisibilityChanged(visible).
//
// - Checked every frame after the layout pass (FrameStep::Late, order
//   ItemCulling::HookOrder), so items placed by the layout this frame are judged where
//   they are drawn. Only changes are reported; after Init() every item is reported once
//   at the next check (or at once by Refresh()).
// - Init(): call after the list is refilled; it forgets what was reported. A change in
//   the set of children is also noticed by itself, and then only the new items and
//   those whose state changed are reported.
// - Nothing is deactivated or moved: the layout sees every item as before.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/ui/transform.h"

namespace engine::ui {

class ScrollRect;

class ICullable {
 public:
  virtual ~ICullable() = default;
  virtual void OnVisibilityChanged(bool visible) = 0;
};

class ItemCulling : public Component {
  ENGINE_COMPONENT(ItemCulling)
 public:
  static constexpr int HookOrder = 200;

  Ref<Transform> content;
  Ref<Transform> viewport;
  float margin = 0;

  ItemCulling() = default;
  ItemCulling(const ItemCulling& o) : Component(o), content(o.content), viewport(o.viewport), margin(o.margin) {}

  void Init();
  // Checks now and reports changes.
  void Refresh();
  // Last reported state (false for an item never reported).
  bool IsVisible(const Transform* item) const;
  int VisibleCount() const;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  Transform* Content() const;
  Transform* View() const;
  struct Item {
    Ref<Transform> transform;
    bool visible = false;
    bool reported = false;
  };
  std::vector<Item> items_;
  int hookId_ = 0;
};

}  // namespace engine::ui
