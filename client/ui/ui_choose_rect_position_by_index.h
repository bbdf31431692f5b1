#pragma once
// UIChooseRectPositionByIndex: a stack of panels that slide to the top or the bottom
// around the chosen one. Button k (k >= 1) sits at TopPositions[k - 1] when k <= the
// current index and at BotPositions[k - 1] otherwise; button 0 never moves. Placed at
// once when created (index 0); OnButtonClick(i) slides them over TweenPanelDuration.
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/geometry.h"
#include "engine/ui/transform.h"

namespace Root::Modules::UI {

class UIChooseRectPositionByIndex : public engine::Component {
  ENGINE_COMPONENT(UIChooseRectPositionByIndex)
 public:
  UIChooseRectPositionByIndex() = default;
  UIChooseRectPositionByIndex(const UIChooseRectPositionByIndex& o)
      : Component(o),
        Buttons(o.Buttons),
        TopPositions(o.TopPositions),
        BotPositions(o.BotPositions),
        TweenPanelDuration(o.TweenPanelDuration) {}

  std::vector<engine::Ref<engine::ui::Transform>> Buttons;
  std::vector<engine::ui::Vector2> TopPositions;
  std::vector<engine::ui::Vector2> BotPositions;
  float TweenPanelDuration = 0.25f;
  int currentIndex = 0;  // run time

  void OnButtonClick(int _index);

 protected:
  void OnCreate() override;

 private:
  // Where button k goes for the chosen index (false: no position configured).
  bool TargetOf(size_t k, int index, engine::ui::Vector2& out) const;
  std::vector<engine::tween::Tween> moves_;
};

}  // namespace Root::Modules::UI
