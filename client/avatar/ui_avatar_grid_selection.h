#pragma once
// The avatar screen's element grid: one cell per element of the open tab's catalogue.
//
// Rules:
// - GenerateGrid(elements, manager): ClearGrid(), then one cell per element, in order, built
//   from gridElementTemplate under `container`, named after the element, its toggle in
//   `toggleGroup` and on only for the element the preview wears. The group lets every cell
//   be off, so building never puts on an element nobody picked.
// - ClearGrid(): destroys every cell (never the template: it is a recipe, not a child), and
//   once they are gone (the next frame) asks the engine to unload what nothing uses any more
//   (their icons are freed by the cells' pictures themselves).
#include <string>
#include <vector>

#include "client/data/avatar.h"
#include "engine/scene/component.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/toggle_group.h"

class AvatarCustomizationManager;
class AvatarManager;
class ui_AvatarGridElement;

class ui_AvatarGridSelection : public engine::Component {
  ENGINE_COMPONENT(ui_AvatarGridSelection)
 public:
  ui_AvatarGridSelection() = default;
  ui_AvatarGridSelection(const ui_AvatarGridSelection& o)
      : engine::Component(o),
        gridElementTemplate(o.gridElementTemplate),
        toggleGroup(o.toggleGroup),
        avatarManager(o.avatarManager),
        container(o.container) {}

  // Configured.
  engine::Template gridElementTemplate;
  engine::Ref<engine::ui::ToggleGroup> toggleGroup;
  engine::Ref<AvatarManager> avatarManager;
  engine::Ref<engine::SceneObject> container;  // where the cells go (this object when unset)

  void GenerateGrid(const std::vector<Customization>& _customizations,
                    AvatarCustomizationManager* _customizationManager);
  void ClearGrid();
  // The live cells, in order.
  std::vector<ui_AvatarGridElement*> Cells() const;
  // Assets freed by the last unload after a ClearGrid.
  int LastUnloaded() const { return lastUnloaded; }

 private:
  engine::SceneObject* Container() { return container ? container.Get() : Owner(); }
  int lastUnloaded = 0;
};
