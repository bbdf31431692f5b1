/*
 * Wires the avatar screen's tabs to the manager's current type. Toggle events pass through
 * OnSelectionChanged, while the starting tab is set silently and reported to the manager directly.
 * A toggle's position in the list is its type index.
 */
#include "client/avatar/ui_avatar_type_selection.h"

#include "client/avatar/avatar_customization_manager.h"

void ui_AvatarTypeSelection::OnStart() {
  engine::Ref<ui_AvatarTypeSelection> self(this);
  for (size_t i = 0; i < typeToggles.size(); ++i) {
    engine::ui::Toggle* toggle = typeToggles[i].Get();
    if (!toggle) continue;
    const int id = int(i);
    toggle->onValueChanged.AddListener([self, id](bool value) {
      if (self) self->OnSelectionChanged(id, value);
    });
    if (i < typeIcons.size() && typeIcons[i] && i < orederdTypesParameters.size() &&
        !orederdTypesParameters[i].icon.empty())
      typeIcons[i]->LoadImage(orederdTypesParameters[i].icon);
  }
  // The silent switch does not reach the listeners added above, which is why the manager is told
  // separately below.
  if (currentType >= 0 && currentType < int(typeToggles.size()) && typeToggles[size_t(currentType)])
    typeToggles[size_t(currentType)]->SetIsOnWithoutNotify(true);
  if (customizationManager) customizationManager->SetCurrentType(currentType);
}

void ui_AvatarTypeSelection::OnSelectionChanged(int _id, bool _state) {
  // Only the tab being switched on counts; the off event of the one being left must not change the
  // type.
  if (!_state || _id < 0 || _id >= int(orederdTypesParameters.size())) return;
  currentType = _id;
  if (customizationManager) customizationManager->SetCurrentType(_id);
}
