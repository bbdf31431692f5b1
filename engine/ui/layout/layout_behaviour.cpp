/*
 * Ties a layout component's active state to the rebuilder: activation starts watching and marks
 * the layout, deactivation stops watching and marks it again. MixSources supplies groups and
 * fitters with a digest of other size sources.
 */
#include "engine/ui/layout/layout_behaviour.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/layout/layout_rebuilder.h"
#include "engine/ui/layout_source.h"

namespace engine::ui {

Transform* LayoutBehaviour::GetTransform() const { return GetComponent<Transform>(); }

void LayoutBehaviour::SetDirty() {
  if (auto* t = GetTransform()) LayoutRebuilder::MarkForRebuild(t);
}

void LayoutBehaviour::MixSources(uint64_t& h, const SceneObject* o) {
  for (auto* s : o->GetComponents<ILayoutSource>()) {
    // Layout components are watched through their own Signature while active, so their sizes are
    // left out here.
    if (dynamic_cast<const LayoutBehaviour*>(s)) continue;
    auto* c = dynamic_cast<const Component*>(s);
    Mix(h, !c || c->IsActiveAndEnabled());
    Mix(h, s->MinWidth());
    Mix(h, s->PreferredWidth());
    Mix(h, s->FlexibleWidth());
    Mix(h, s->MinHeight());
    Mix(h, s->PreferredHeight());
    Mix(h, s->FlexibleHeight());
  }
}

void LayoutBehaviour::OnActivate() {
  LayoutRebuilder::Watch(this);
  SetDirty();
}

void LayoutBehaviour::OnDeactivate() {
  LayoutRebuilder::Unwatch(this);
  SetDirty();
}

}  // namespace engine::ui
