#include "engine/ui/layout/layout_behaviour.h"

#include "engine/ui/layout/layout_rebuilder.h"

namespace engine::ui {

Transform* LayoutBehaviour::GetTransform() const { return GetComponent<Transform>(); }

void LayoutBehaviour::SetDirty() {
  if (auto* t = GetTransform()) LayoutRebuilder::MarkForRebuild(t);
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
