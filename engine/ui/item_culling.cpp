/*
 * Finds which children of a scroll content overlap the view and tells their ICullable components
 * when that changes. While active, a hook in the loop's Late step calls Refresh, which rebuilds
 * items_ from the active children and then compares world rectangles. items_ carries the last
 * reported state between checks, so clearing it in Init makes the next Refresh report afresh.
 */
#include "engine/ui/item_culling.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "engine/scene/loop.h"
#include "engine/ui/scroll_rect.h"

namespace engine::ui {
namespace {

// Encloses the world corners in an upright box, so a rotated item may count as overlapping a
// little early.
Rect WorldBounds(const Transform* t) {
  auto corners = t->GetWorldCorners();
  Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vector2 mx{-mn.x, -mn.y};
  for (auto c : corners) {
    mn = {std::min(mn.x, c.x), std::min(mn.y, c.y)};
    mx = {std::max(mx.x, c.x), std::max(mx.y, c.y)};
  }
  return Rect::MinMax(mn, mx);
}

}  // namespace

Transform* ItemCulling::Content() const {
  if (content) return content.Get();
  if (auto* s = GetComponent<ScrollRect>()) return s->content.Get();
  return nullptr;
}

Transform* ItemCulling::View() const {
  if (viewport) return viewport.Get();
  if (auto* s = GetComponent<ScrollRect>()) return s->ViewTransform();
  return GetComponent<Transform>();
}

void ItemCulling::Init() { items_.clear(); }

void ItemCulling::OnActivate() {
  Init();
  // The hook holds a Ref, not a bare pointer, so it can tell when the component is gone.
  Ref<ItemCulling> self = this;
  hookId_ = Owner()->OwnerLoop().AddStepHook(
      FrameStep::Late,
      [self] {
        if (self && self->IsActiveAndEnabled()) self->Refresh();
      },
      HookOrder);
}

void ItemCulling::OnDeactivate() {
  if (hookId_) Owner()->OwnerLoop().RemoveStepHook(hookId_);
  hookId_ = 0;
}

void ItemCulling::Refresh() {
  Transform* c = Content();
  Transform* v = View();
  if (!c || !v) return;
  // Current items, keeping what was reported for those already known.
  // The children are usually those of the last check in the same order: look at the item
  // in the same place first, and search the whole list only when it is another one.
  std::vector<Item> now;
  now.reserve(items_.size());
  for (auto* child : c->ChildTransforms()) {
    // An inactive child drops out of the list and is reported as new once it is active again.
    if (!child->Owner()->ActiveSelf()) continue;
    const size_t at = now.size();
    // If B leaves A, B, C, then C now stands at index 1, fails the quick check and is found by the
    // search with its state kept.
    auto known = at < items_.size() && items_[at].transform == child
                     ? items_.begin() + std::ptrdiff_t(at)
                     : std::find_if(items_.begin(), items_.end(), [child](const Item& i) { return i.transform == child; });
    now.push_back(known != items_.end() ? *known : Item{child, false, false});
  }
  items_ = std::move(now);

  Rect view = WorldBounds(v);
  view = {view.x - margin, view.y - margin, view.width + 2 * margin, view.height + 2 * margin};
  for (size_t i = 0; i < items_.size(); ++i) {
    Item& item = items_[i];
    // A handler called for an earlier item may have destroyed this one.
    if (!item.transform) continue;
    Rect r = WorldBounds(item.transform.Get());
    bool visible = r.Overlaps(view);
    if (item.reported && item.visible == visible) continue;
    item.visible = visible;
    item.reported = true;
    // State is stored first and the Ref copied, so nothing reads item after a handler may have
    // changed items_.
    Ref<Transform> t = item.transform;
    for (auto* cullable : t->Owner()->GetComponentsInChildren<ICullable>(true)) {
      cullable->OnVisibilityChanged(visible);
      if (!t) break;  // a handler destroyed the item
    }
  }
}

bool ItemCulling::IsVisible(const Transform* item) const {
  for (auto& i : items_)
    if (i.transform.Get() == item) return i.reported && i.visible;
  return false;
}

int ItemCulling::VisibleCount() const {
  return static_cast<int>(
      std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.reported && i.visible; }));
}

}  // namespace engine::ui
