/*
 * Answers alpha, interaction and raycast queries by climbing from an object through its parents
 * with ForGroups and folding each enabled group's setting into a running product or logical AND.
 */
#include "engine/ui/canvas_group.h"

#include "engine/scene/loop.h"

namespace engine::ui {

namespace {
template <class F>
void ForGroups(const SceneObject* o, F&& f) {
  for (; o; o = o->Parent()) {
    bool stop = false;
    for (auto* g : o->GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      f(*g);
      // The climb ends only after every group on this object is applied, so their order there
      // doesn't matter.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

void CanvasGroup::SetAlpha(float a) {
  if (alpha == a) return;
  alpha = a;
  MarkDirty(Owner());
}

float CanvasGroup::GroupAlpha(const SceneObject* o) {
  float a = 1;
  ForGroups(o, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::GroupsAllowInteraction(const SceneObject* o) {
  bool ok = true;
  ForGroups(o, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool CanvasGroup::GroupsBlockRaycasts(const SceneObject* o) {
  bool ok = true;
  ForGroups(o, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

}  // namespace engine::ui
