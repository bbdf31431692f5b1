#pragma once
// UITab: one tab of a sprite-based tab bar (UITabSystem). Select(bool) shows
// SelectedSprite or NormalSprite. An unselected tab previews SelectedSprite while hovered
// and becomes the bar's selected tab when clicked; the selected tab ignores the pointer.
#include "engine/core/object.h"
#include "engine/media/sprite.h"
#include "engine/scene/component.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/image.h"

namespace Root::Modules::UI {

class UITabSystem;

class UITab : public engine::Component,
              public engine::ui::IPointerEnterHandler,
              public engine::ui::IPointerExitHandler,
              public engine::ui::IPointerClickHandler {
  ENGINE_COMPONENT(UITab)
 public:
  engine::media::Sprite NormalSprite;
  engine::media::Sprite SelectedSprite;
  engine::Ref<engine::ui::Image> mImage;
  bool isSelected = false;            // run time
  engine::Ref<UITabSystem> tabSystem;  // run time

  void Init(UITabSystem* _tabSystem) { tabSystem = _tabSystem; }
  void Select(bool _isSelected);

  void OnPointerEnter(engine::ui::PointerEventData& e) override;
  void OnPointerExit(engine::ui::PointerEventData& e) override;
  void OnPointerClick(engine::ui::PointerEventData& e) override;
};

}  // namespace Root::Modules::UI
