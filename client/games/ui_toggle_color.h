#pragma once
// ui_ToggleColor: the look of a bet colour toggle and the forwarding of its selection.
// OnValueChanged (bound to the toggle): the label turns white, its font becomes m1 while on
// and m2 while off; when on, uEvent is invoked.
#include <string>

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_events.h"

class ui_ToggleColor : public engine::Component {
  ENGINE_COMPONENT(ui_ToggleColor)
 public:
  engine::Ref<engine::ui::Text> Text;
  std::string m1 = "Bold";     // the label's font while on
  std::string m2 = "Regular";  // while off
  engine::ui::UiEvent<> uEvent;
  engine::Ref<engine::ui::Image> Foreground;  // not driven

  void OnValueChanged(bool _isChecked);
};
