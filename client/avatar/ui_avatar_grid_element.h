#pragma once
// One cell of the avatar screen's element grid.
//
// Rules:
// - InitializeElement(element, manager, group, autoSelect): the icon loads into elementImage
//   (customizationIcon stays hidden), the toggle joins the group and is set on exactly when
//   autoSelect, silently: building the grid wears nothing. From then on switching it on
//   puts the element on the avatar (manager.ChangeElement); a tap on the worn cell keeps it on.
// - DisplayCustomizationImage(sprite): hides `loading`, shows customizationIcon with it.
#include "client/data/avatar.h"
#include "client/media/ui_loading_image.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"

class AvatarCustomizationManager;

class ui_AvatarGridElement : public engine::Component {
  ENGINE_COMPONENT(ui_AvatarGridElement)
 public:
  ui_AvatarGridElement() = default;
  ui_AvatarGridElement(const ui_AvatarGridElement& o)
      : engine::Component(o),
        customizationIcon(o.customizationIcon),
        elementImage(o.elementImage),
        selectionToggle(o.selectionToggle),
        loading(o.loading),
        customizationManager(o.customizationManager) {}

  // Configured.
  engine::Ref<engine::ui::Image> customizationIcon;
  engine::Ref<ui_LoadingImage> elementImage;
  engine::Ref<engine::ui::Toggle> selectionToggle;
  engine::Ref<engine::SceneObject> loading;
  engine::Ref<AvatarCustomizationManager> customizationManager;

  void InitializeElement(const Customization& _customization, AvatarCustomizationManager* _customizationManager,
                         engine::ui::ToggleGroup* toggleGroup, bool _autoSelect);
  void OnCustomizationSelected(bool _state, const Customization& _customization);
  void DisplayCustomizationImage(const engine::media::Sprite& _sprite);
  const Customization& Element() const { return element; }

 private:
  Customization element;
};
