#pragma once
// The avatar screen's gender toggles: index 0 male, 1 female.
//
// Rules:
// - Before its first frame each toggle i calls OnSelectionChanged(i, value) (its other
//   listeners removed).
// - UpdateToggle(): with a preview, the toggle of its gender is switched on silently; a
//   gender outside 0-1 switches every toggle off. currentGender follows.
// - OnSelectionChanged(i, on): currentGender = i and the manager's CurrentGender = i (which
//   asks for a random avatar when i differs from the preview's gender). A tap on the toggle
//   already on leaves it on and changes nothing.
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/toggle.h"

class AvatarCustomizationManager;
class AvatarManager;

class ui_AvatarGenderSelection : public engine::Component {
  ENGINE_COMPONENT(ui_AvatarGenderSelection)
 public:
  ui_AvatarGenderSelection() = default;
  ui_AvatarGenderSelection(const ui_AvatarGenderSelection& o)
      : engine::Component(o),
        genderToggles(o.genderToggles),
        customizationManager(o.customizationManager),
        avatarManager(o.avatarManager),
        currentGender(o.currentGender) {}

  // Configured.
  std::vector<engine::Ref<engine::ui::Toggle>> genderToggles;
  engine::Ref<AvatarCustomizationManager> customizationManager;
  engine::Ref<AvatarManager> avatarManager;
  int currentGender = 1;

  void UpdateToggle();
  void OnSelectionChanged(int _id, bool _state);
  // The toggle switched on, -1 when none.
  int SelectedGender() const;

 protected:
  void OnStart() override;
};
