/*
 * Finds the graphics under a point by walking each canvas's object tree. Collect appends hits in
 * drawing order, parents before children, while passing clipping and blocking down as by-value
 * flags, so siblings don't affect each other. RaycastCanvas reverses the list to get front to
 * back, and the screen-level functions visit the root canvases from the top one down.
 */
#include "engine/ui/raycast.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/transform.h"

namespace engine::ui {

namespace {

bool ClipsChildren(const SceneObject& o) {
  for (auto* m : o.GetComponents<Mask>())
    if (m->Enabled() && o.GetComponent<Graphic>()) return true;
  for (auto* m : o.GetComponents<RectMask>())
    if (m->Enabled()) return true;
  return false;
}

void Collect(const SceneObject& o, Canvas* root, Vector2 p, bool clipped, bool blocked,
             std::vector<RaycastHit>& out) {
  if (!o.ActiveInHierarchy() || o.IsDestroying()) return;
  for (auto* c : o.GetComponents<Canvas>()) {
    if (!c->Enabled()) return;
    if (c != root && c->overrideSorting) return;  // its own layer
  }
  for (auto* g : o.GetComponents<CanvasGroup>()) {
    if (!g->Enabled()) continue;
    // The reset comes first, so a group that ignores its parents can still block through its own
    // blocksRaycasts.
    if (g->ignoreParentGroups) blocked = false;
    if (!g->blocksRaycasts) blocked = true;
  }
  auto* t = o.GetComponent<Transform>();
  // Decided before the object's own graphics are tested, so they are clipped as well. Once set,
  // the flag stays set for everything below.
  if (!clipped && ClipsChildren(o) && t && !t->ContainsWorldPoint(p)) clipped = true;
  if (!clipped && !blocked)
    for (auto* g : o.GetComponents<Graphic>())
      if (g->Enabled() && g->raycastTarget && g->IsRaycastLocationValid(p)) {
        out.push_back({g, const_cast<SceneObject*>(&o), root, p});
        // One hit per object is enough, even with several graphics on it.
        break;
      }
  // A blocked branch is still walked, because a deeper group with ignoreParentGroups can lift the
  // block.
  for (auto& child : o.Children()) Collect(*child, root, p, clipped, blocked, out);
}

}  // namespace

std::vector<RaycastHit> RaycastCanvas(Canvas& canvas, Vector2 canvasPoint) {
  std::vector<RaycastHit> out;
  if (!canvas.Owner()) return out;
  // Groups above the canvas count too.
  bool blocked = canvas.Owner()->Parent() && !CanvasGroup::GroupsBlockRaycasts(canvas.Owner()->Parent());
  Collect(*canvas.Owner(), &canvas, canvasPoint, false, blocked, out);
  std::reverse(out.begin(), out.end());  // drawn last = in front
  return out;
}

std::vector<RaycastHit> RaycastAll(Vector2 screen) {
  std::vector<RaycastHit> out;
  auto canvases = Canvas::ShownRootCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    auto hits = RaycastCanvas(**it, (*it)->ScreenToCanvas(screen));
    out.insert(out.end(), hits.begin(), hits.end());
  }
  return out;
}

std::optional<RaycastHit> RaycastTop(Vector2 screen) {
  auto canvases = Canvas::ShownRootCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    auto hits = RaycastCanvas(**it, (*it)->ScreenToCanvas(screen));
    // Stops at the first canvas with a hit, so those behind it are not walked.
    if (!hits.empty()) return hits.front();
  }
  return std::nullopt;
}

}  // namespace engine::ui
