/*
 * Keeps the gender toggles and the avatar's gender in step in both directions. A tap goes from the
 * listener set in OnStart through OnSelectionChanged to the customization manager. UpdateToggle
 * goes the other way, setting the toggles from the preview without notifying, so that it does not
 * request a gender change itself.
 */
#include "client/avatar/ui_avatar_gender_selection.h"

#include "client/avatar/avatar_customization_manager.h"
#include "client/avatar/avatar_manager.h"

void ui_AvatarGenderSelection::OnStart() {
  engine::Ref<ui_AvatarGenderSelection> self(this);
  for (size_t i = 0; i < genderToggles.size(); ++i) {
    engine::ui::Toggle* toggle = genderToggles[i].Get();
    if (!toggle) continue;
    toggle->onValueChanged.RemoveAllListeners();
    const int id = int(i);
    toggle->onValueChanged.AddListener([self, id](bool value) {
      if (self) self->OnSelectionChanged(id, value);
    });
  }
}

void ui_AvatarGenderSelection::UpdateToggle() {
  if (!avatarManager || !avatarManager->HasPreview()) return;
  const int gender = avatarManager->AvatarPreview.Gender;
  // With two toggles, a gender of 2 is not known: both go off and currentGender becomes -1.
  const bool known = gender >= 0 && gender < int(genderToggles.size());
  for (size_t i = 0; i < genderToggles.size(); ++i)
    if (engine::ui::Toggle* t = genderToggles[i].Get(); t && !(known && int(i) == gender)) {
      if (engine::ui::ToggleGroup* g = t->Group()) {
        // A group that forbids having no toggle on could refuse to let this one go off, so that is
        // allowed for this one call and the group's setting is then restored.
        const bool allow = g->allowSwitchOff;
        g->allowSwitchOff = true;
        t->SetIsOnWithoutNotify(false);
        g->allowSwitchOff = allow;
      } else {
        t->SetIsOnWithoutNotify(false);
      }
    }
  if (known && genderToggles[size_t(gender)]) genderToggles[size_t(gender)]->SetIsOnWithoutNotify(true);
  currentGender = known ? gender : -1;
}

void ui_AvatarGenderSelection::OnSelectionChanged(int _id, bool _state) {
  // SelectedGender() is -1 when no toggle is on. Together with a matching currentGender this tells
  // a second tap on the chosen toggle from a switch to another one.
  if (!_state) {
    // A tap on the gender already chosen keeps it chosen.
    if (_id == currentGender && SelectedGender() == -1 && _id >= 0 && _id < int(genderToggles.size()) &&
        genderToggles[size_t(_id)])
      genderToggles[size_t(_id)]->SetIsOnWithoutNotify(true);
    return;
  }
  currentGender = _id;
  if (customizationManager) customizationManager->SetCurrentGender(_id);
}

int ui_AvatarGenderSelection::SelectedGender() const {
  for (size_t i = 0; i < genderToggles.size(); ++i)
    if (genderToggles[i] && genderToggles[i]->IsOn()) return int(i);
  return -1;
}
