/*
 * Rebuilds and empties the avatar screen's grid. Each rebuild first clears the old cells, then
 * makes one object per element and hands it the manager, the shared toggle group and whether the
 * preview already wears it. Destruction is deferred, so dying cells can still sit among the
 * children, and walks over them filter on IsLive. Unused assets are released by a task that runs a
 * frame later.
 */
#include "client/avatar/ui_avatar_grid_selection.h"

#include "client/avatar/avatar_manager.h"
#include "client/avatar/ui_avatar_grid_element.h"
#include "engine/core/frame_task.h"
#include "engine/scene/loop.h"

namespace {
// Unloads after the frame's deferred destructions have taken effect.
engine::FrameTask UnloadWhenGone(engine::Ref<ui_AvatarGridSelection> grid, int* counter) {
  // Unloading in the same frame would still find the dying cells holding their assets, so those
  // would not be freed.
  co_await engine::NextFrame();
  const int freed = engine::Resources::UnloadUnusedAssets();
  // The counter points into the grid, so it is written only if the grid outlived the wait.
  if (grid) *counter = freed;
}
}  // namespace

void ui_AvatarGridSelection::GenerateGrid(const std::vector<Customization>& _customizations,
                                          AvatarCustomizationManager* _customizationManager) {
  ClearGrid();
  if (!gridElementTemplate.build) return;
  for (const Customization& element : _customizations) {
    engine::SceneObject* o = engine::Instantiate(gridElementTemplate, Container());
    if (!o) continue;
    o->SetName(element.Name);
    auto* cell = o->GetComponent<ui_AvatarGridElement>();
    if (!cell) continue;
    const bool worn = avatarManager && avatarManager->AvatarPreview.Contains(element);
    cell->InitializeElement(element, _customizationManager, toggleGroup.Get(), worn);
  }
}

void ui_AvatarGridSelection::ClearGrid() {
  engine::SceneObject* parent = Container();
  bool any = false;
  for (const auto& child : parent->Children())
    if (child->IsLive()) {
      engine::Destroy(child.get());
      any = true;
    }
  // An already empty grid starts no task and leaves lastUnloaded as it was.
  if (any && Owner()->ActiveInHierarchy()) StartTask(UnloadWhenGone(engine::Ref<ui_AvatarGridSelection>(this), &lastUnloaded));
}

std::vector<ui_AvatarGridElement*> ui_AvatarGridSelection::Cells() const {
  std::vector<ui_AvatarGridElement*> out;
  const engine::SceneObject* parent = container ? container.Get() : Owner();
  for (const auto& child : parent->Children())
    if (child->IsLive())
      if (auto* cell = child->GetComponent<ui_AvatarGridElement>()) out.push_back(cell);
  return out;
}
