/*
 * Places panels from two position lists and slides them when the chosen index changes. OnCreate
 * sets the positions directly and OnButtonClick animates towards them; both ask TargetOf and skip
 * a panel that is unset or has no position.
 */
#include "client/ui/ui_choose_rect_position_by_index.h"

namespace Root::Modules::UI {

bool UIChooseRectPositionByIndex::TargetOf(size_t k, int index, engine::ui::Vector2& out) const {
  // For index 2, panels 1 and 2 use TopPositions[0] and [1], and panel 3 uses BotPositions[2]. The
  // signed cast keeps a negative index below every k.
  const auto& list = static_cast<int>(k) > index ? BotPositions : TopPositions;
  if (k == 0 || k - 1 >= list.size()) return false;
  out = list[k - 1];
  return true;
}

void UIChooseRectPositionByIndex::OnCreate() {
  currentIndex = 0;
  for (size_t k = 1; k < Buttons.size(); ++k) {
    engine::ui::Vector2 target;
    if (Buttons[k] && TargetOf(k, currentIndex, target)) Buttons[k]->SetAnchoredPosition(target);
  }
}

void UIChooseRectPositionByIndex::OnButtonClick(int _index) {
  if (_index == currentIndex) return;
  currentIndex = _index;
  // A click during a slide takes the panels from where they are.
  for (auto& m : moves_) m.Kill();
  moves_.clear();
  for (size_t k = 1; k < Buttons.size(); ++k) {
    engine::Ref<engine::ui::Transform> button = Buttons[k];
    engine::ui::Vector2 target;
    if (!button || !TargetOf(k, _index, target)) continue;
    moves_.push_back(engine::tween::To<engine::ui::Vector2>(
                         [button] { return button ? button->AnchoredPosition() : engine::ui::Vector2{}; },
                         [button](engine::ui::Vector2 p) {
                           if (button) button->SetAnchoredPosition(p);
                         },
                         target, TweenPanelDuration)
                         .BindTo(button.Get()));
  }
}

}  // namespace Root::Modules::UI
