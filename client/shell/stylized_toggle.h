#pragma once
// Visual dressing of a toggle: an overlay faded in while off, a grey-out while not
// interactable.
#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"

class StylizedToggle : public engine::Component {
  ENGINE_COMPONENT(StylizedToggle)
 public:
  engine::Ref<engine::ui::Toggle> _toggle;
  engine::Ref<engine::ui::Image> _ininteractibleImage;
  engine::Ref<engine::ui::Image> _onImage;

 protected:
  void OnStart() override;
  void OnFrame() override;
};
