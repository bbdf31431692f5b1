#pragma once
// One theme of the selector: its icon, its name, a mark on the chosen one.
#include <string>

#include "client/data/theme.h"
#include "client/media/ui_loading_image.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class ui_ThemeButton : public engine::Component {
  ENGINE_COMPONENT(ui_ThemeButton)
 public:
  // Configured.
  engine::Ref<ui_LoadingImage> themeIcon;
  engine::Ref<engine::ui::Text> themeName;
  engine::Ref<engine::ui::Button> button;
  engine::Ref<engine::SceneObject> selectedOverlay;

  int id = -1;
  std::string name;
  engine::Event<> onThemeSelected;

  // Loads the icon, shows the name, names the object "Theme " + name, shows the mark when
  // _isSelected. A click switches to theme `id` (ignored while id is outside the list),
  // logs "switch_theme" with "theme_name", then raises onThemeSelected.
  void Initialize(const Theme& _theme, int _id, bool _isSelected);

 protected:
  void OnCreate() override;

 private:
  void Clicked();
};
