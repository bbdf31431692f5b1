#pragma once
// ui_FakeButtonElement: the look of a button inside another element (the two halves of
// a two-button toggle). Not an element itself: it is never focused, only shown as
// highlighted or not.
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/ui/color.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Root::Modules::UI {

class ui_FakeButtonElement : public engine::Component {
  ENGINE_COMPONENT(ui_FakeButtonElement)
 public:
  engine::ui::Color highlightedColor = engine::ui::Color::White();
  engine::ui::Color normalColor = engine::ui::Color::White();
  engine::Ref<engine::ui::Image> Indicator_Image;
  engine::Ref<engine::ui::Text> Text;

  // The indicator shows exactly while highlighted; the label takes highlightedColor or
  // normalColor.
  void FakeSelect(bool _select);
};

}  // namespace Root::Modules::UI
