#pragma once
// The avatar screen's colour panel: a fixed row of swatches for the open tab's colours.
//
// Rules:
// - InitializeColors(colours, selected): no colours switches `canvas` off (the panel is
//   hidden); otherwise it is on, swatch i shows colour i (swatches past the last colour are
//   hidden) and the layout is rebuilt.
// - The one swatch switched on is the first whose colour, as eight upper-case hexadecimal
//   digits (red, green, blue, alpha), equals the selected one; with no selected colour or
//   no match none is. Filling applies nothing to the avatar and plays no sound.
#include <optional>
#include <vector>

#include "client/avatar/ui_avatar_color_toggle.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class AvatarCustomizationManager;

class ui_AvatarColorPanel : public engine::Component {
  ENGINE_COMPONENT(ui_AvatarColorPanel)
 public:
  ui_AvatarColorPanel() = default;
  ui_AvatarColorPanel(const ui_AvatarColorPanel& o)
      : engine::Component(o), colorToggles(o.colorToggles), canvas(o.canvas), customizationManager(o.customizationManager) {}

  // Configured.
  std::vector<engine::Ref<ui_AvatarColorToggle>> colorToggles;
  engine::Ref<engine::SceneObject> canvas;
  engine::Ref<AvatarCustomizationManager> customizationManager;

  void InitializeColors(const std::vector<AvatarColor>& _availableColors, std::optional<AvatarColor> _selectedColor);
  // The index of the swatch switched on, -1 when none.
  int SelectedIndex() const;
};

// Eight upper-case hexadecimal digits, red, green, blue, alpha.
std::string ColorText8(const AvatarColor& color);
