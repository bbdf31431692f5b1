/*
 * Fills one cell with an avatar element and passes its selection on. InitializeElement stores the
 * element and the manager, starts loading the icon and hooks the toggle. A tap then reaches
 * OnCustomizationSelected, which hands the element to the manager or, when the cell went off,
 * decides whether it must come back on.
 */
#include "client/avatar/ui_avatar_grid_element.h"

#include "client/avatar/avatar_customization_manager.h"
#include "client/avatar/avatar_manager.h"

void ui_AvatarGridElement::InitializeElement(const Customization& _customization,
                                             AvatarCustomizationManager* _customizationManager,
                                             engine::ui::ToggleGroup* toggleGroup, bool _autoSelect) {
  customizationManager = _customizationManager;
  element = _customization;
  // This icon stays hidden until DisplayCustomizationImage gives it a sprite.
  if (customizationIcon) customizationIcon->Owner()->SetActive(false);
  if (elementImage) elementImage->LoadImage(_customization.Icon);
  if (!selectionToggle) return;
  // Set without notifying, so that marking the chosen element does not apply it to the avatar
  // again.
  selectionToggle->SetIsOnWithoutNotify(_autoSelect);
  selectionToggle->SetGroup(toggleGroup);
  engine::Ref<ui_AvatarGridElement> self(this);
  // The listener reads the element at the time of the tap, so it passes on what the cell holds
  // then.
  selectionToggle->onValueChanged.AddListener([self](bool value) {
    if (self) self->OnCustomizationSelected(value, self->element);
  });
}

void ui_AvatarGridElement::OnCustomizationSelected(bool _state, const Customization& _customization) {
  AvatarCustomizationManager* manager = customizationManager.Get();
  if (_state) {
    if (manager) manager->ChangeElement(_customization);
    return;
  }
  // The element worn stays chosen: a tap on its own cell does not take it off (when another
  // cell was picked, that one is already on).
  if (!selectionToggle) return;
  engine::ui::ToggleGroup* group = selectionToggle->Group();
  if (group && group->AnyTogglesOn()) return;
  AvatarManager* avatars = manager ? manager->avatarManager.Get() : nullptr;
  // The preview decides: a cell whose element it does not contain stays off, as does one without a
  // manager to ask.
  if (avatars && avatars->AvatarPreview.Contains(_customization)) selectionToggle->SetIsOnWithoutNotify(true);
}

void ui_AvatarGridElement::DisplayCustomizationImage(const engine::media::Sprite& _sprite) {
  if (loading) loading->SetActive(false);
  if (!customizationIcon) return;
  customizationIcon->sprite = _sprite;
  customizationIcon->Owner()->SetActive(true);
}
