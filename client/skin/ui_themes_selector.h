#pragma once
// The list of the player's themes, one button each, the chosen one marked.
//
// Rules:
// - Each activation logs "open_theme_selector" (category "theme") and shows the list; when
//   no list has arrived yet it asks for one (after a failure too) and stays empty until then.
// - While active it shows again each new list the manager receives.
// - A choice rebuilds the list (the mark moves). The template is never a child of the
//   container, so clearing the container never loses it.
#include "client/skin/ui_theme_button.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/resources.h"

class SkinManager;

class ui_ThemesSelector : public engine::Component {
  ENGINE_COMPONENT(ui_ThemesSelector)
 public:
  // Configured.
  engine::Ref<SkinManager> skinManager;
  engine::Template themeButtonTemplate;  // builds an object carrying a ui_ThemeButton
  engine::Ref<engine::SceneObject> container;

  void DisplayList();

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override;

 private:
  engine::Connection received_;
};
