#pragma once
// One footer button: widened with its bar shown while its page is current.
#include <memory>

#include "client/shell/footer_toggle_parameters.h"
#include "engine/scene/component.h"
#include "engine/ui/color.h"
#include "engine/ui/geometry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/transform.h"

class ui_FooterToggle : public engine::Component {
  ENGINE_COMPONENT(ui_FooterToggle)
 public:
  engine::Ref<engine::ui::LayoutElement> layoutElement;
  engine::Ref<engine::ui::Transform> botBar;
  std::shared_ptr<const FooterToggleParameters> parameters;
  engine::ui::Vector2 startIconSize;
  engine::ui::Vector2 startAnchoredPos;
  // The page's pictogram: `glyphOn` while the page is current, `glyphOff` otherwise (set at
  // each switch; author it in `glyphOff`).
  engine::Ref<engine::ui::Graphic> glyph;
  engine::ui::Color glyphOn = engine::ui::Color::White();
  engine::ui::Color glyphOff = engine::ui::Color::White();

  void SwitchActivation(bool _state);
};
