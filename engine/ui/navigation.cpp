/*
 * Turns the selectables of a root canvas into a reading order and steps through it.
 * NavigationOrder filters them with IsCandidate, sorts by top edge, cuts the list into rows and
 * sorts each row by left edge. NextInNavigationOrder rebuilds that list on each call, so nothing
 * is cached between key presses and moved or disabled widgets are taken into account.
 */
#include "engine/ui/navigation.h"

#include <algorithm>

#include "engine/scene/loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/transform.h"

namespace engine::ui {

namespace {

struct Candidate {
  Selectable* selectable;
  Rect rect;
  size_t order;  // hierarchy order, for stable ties
};

Canvas* RootOf(const SceneObject* o) {
  Canvas* c = Canvas::Of(o);
  return c ? c->RootCanvas() : nullptr;
}

bool IsCandidate(Selectable* s, Canvas* root) {
  if (!s->IsActiveAndEnabled() || !s->CanBeSelected() || !s->GetTransform()) return false;
  Canvas* c = Canvas::Of(s->Owner());
  return c && c->IsShown() && c->RootCanvas() == root;
}

}  // namespace

std::vector<Selectable*> NavigationOrder(Canvas& rootCanvas) {
  std::vector<Candidate> all;
  Loop* loop = Loop::Current();
  if (!loop) return {};
  for (auto* s : loop->FindObjectsOfType<Selectable>())
    if (IsCandidate(s, &rootCanvas)) all.push_back({s, s->GetTransform()->WorldRect(), all.size()});
  std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
    return a.rect.YMax() > b.rect.YMax();
  });
  std::vector<Selectable*> out;
  for (size_t i = 0; i < all.size();) {
    // The row is measured against its first member only, so a staircase of widgets cannot pull it
    // downwards. With a first rectangle from y 60 to 100 the middle is 80: a top edge at 90 joins,
    // one at 80 starts the next row.
    float middle = all[i].rect.Center().y;
    size_t end = i + 1;
    while (end < all.size() && all[end].rect.YMax() > middle) ++end;
    std::stable_sort(all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(end),
                     [](const Candidate& a, const Candidate& b) {
                       if (a.rect.x != b.rect.x) return a.rect.x < b.rect.x;
                       if (a.rect.YMax() != b.rect.YMax()) return a.rect.YMax() > b.rect.YMax();
                       return a.order < b.order;
                     });
    for (size_t k = i; k < end; ++k) out.push_back(all[k].selectable);
    i = end;
  }
  return out;
}

Selectable* NextInNavigationOrder(SceneObject* from, bool backwards) {
  Canvas* root = from ? RootOf(from) : nullptr;
  std::vector<Selectable*> order;
  if (root) order = NavigationOrder(*root);
  if (order.empty()) {
    // Reached when the object has no canvas, or its root canvas has no candidate.
    auto roots = Canvas::ShownRootCanvases();  // bottom first
    for (auto it = roots.rbegin(); it != roots.rend() && order.empty(); ++it)
      if ((*it)->IsRootCanvas()) order = NavigationOrder(**it);
  }
  if (order.empty()) return nullptr;
  auto at = std::find_if(order.begin(), order.end(), [&](Selectable* s) { return from && s->Owner() == from; });
  if (at == order.end()) return backwards ? order.back() : order.front();
  size_t i = static_cast<size_t>(at - order.begin());
  size_t n = order.size();
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: with 4 entries,
  // backwards from 0 gives (0 + 4 - 1) % 4 = 3.
  return order[backwards ? (i + n - 1) % n : (i + 1) % n];
}

}  // namespace engine::ui
