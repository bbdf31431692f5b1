#pragma once
// ui_ButtonElement: a button as a window element. Selecting it shows its indicators,
// makes its button the event system's selected object and raises OnSelectEvent.
#include "client/ui/ui_element.h"
#include "engine/core/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_events.h"

namespace Root::Modules::UI {

class ui_ButtonElement : public ui_Element {
  ENGINE_COMPONENT(ui_ButtonElement)
 public:
  engine::Ref<engine::ui::Button> mButton;
  engine::Ref<engine::ui::Text> Text;
  engine::Ref<engine::SceneObject> Indicator;
  engine::Ref<engine::ui::Image> Indicator_Image;
  engine::ui::UiEvent<> OnSelectEvent;

  // Indicators on/off; when selected, the button becomes the selected control and
  // OnSelectEvent is raised.
  void Select(bool _select) override;
  // Indicators on/off, and the button's target graphic coloured with the button's own
  // highlighted (selected) or normal colour. No selection change, no event.
  void GraphicalSelection(bool _select);

 private:
  void ShowIndicators(bool _select);
};

}  // namespace Root::Modules::UI
