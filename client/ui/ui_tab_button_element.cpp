/*
 * Keeps a highlight flag and mirrors it in an animator state. The flag changes even without an
 * animator, and activation replays the state that belongs to it.
 */
#include "client/ui/ui_tab_button_element.h"

#include "engine/scene/scene_object.h"

namespace Root::Modules::UI {

void ui_TabButtonElement::OnCreate() {
  animator = GetComponent<engine::ui::Animator>();
  // Replaces a configured value, so a tab is created deselected.
  isHighlighted = false;
}

// A highlight set while the tab was inactive is played again here.
void ui_TabButtonElement::OnActivate() { SetState(isHighlighted); }

void ui_TabButtonElement::Highlight() {
  if (animator) animator->Play(animationHighlighted);
  isHighlighted = true;
}

void ui_TabButtonElement::Deselect() {
  if (animator) animator->Play(animationNormal);
  isHighlighted = false;
}

void ui_TabButtonElement::SetState(bool _isHightlighted) {
  if (_isHightlighted)
    Highlight();
  else
    Deselect();
}

void ui_TabButtonElement::OnPointerClick(engine::ui::PointerEventData&) { onClick.Invoke(); }

}  // namespace Root::Modules::UI
