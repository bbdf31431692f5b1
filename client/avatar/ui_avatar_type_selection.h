#pragma once
// The avatar screen's tabs: one toggle per element type, in the configured order.
//
// Rules:
// - Before its first frame each toggle i calls OnSelectionChanged(i, value) when it changes,
//   its image shows the tab's icon (loaded when it has an address), the toggle of
//   `currentType` is switched on and the manager's CurrentType set to it.
// - OnSelectionChanged(i, on): currentType = i and the manager's CurrentType = i; off does
//   nothing. An index outside the tabs is ignored.
#include <vector>

#include "client/avatar/avatar_type_parameters.h"
#include "client/media/ui_loading_image.h"
#include "engine/scene/component.h"
#include "engine/ui/toggle.h"

class AvatarCustomizationManager;
class ui_AvatarColorPanel;

class ui_AvatarTypeSelection : public engine::Component {
  ENGINE_COMPONENT(ui_AvatarTypeSelection)
 public:
  ui_AvatarTypeSelection() = default;
  ui_AvatarTypeSelection(const ui_AvatarTypeSelection& o)
      : engine::Component(o),
        typeToggles(o.typeToggles),
        typeIcons(o.typeIcons),
        colorPicker(o.colorPicker),
        customizationManager(o.customizationManager),
        orederdTypesParameters(o.orederdTypesParameters),
        currentType(o.currentType) {}

  // Configured.
  std::vector<engine::Ref<engine::ui::Toggle>> typeToggles;
  std::vector<engine::Ref<ui_LoadingImage>> typeIcons;  // the toggles' pictures, same order
  engine::Ref<ui_AvatarColorPanel> colorPicker;
  engine::Ref<AvatarCustomizationManager> customizationManager;
  std::vector<AvatarTypeParameters> orederdTypesParameters;
  int currentType = 0;

  void OnSelectionChanged(int _id, bool _state);

 protected:
  void OnStart() override;
};
