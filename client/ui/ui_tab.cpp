/*
 * Swaps a tab's sprite for selection and hover, and forwards clicks to the tab bar.
 */
#include "client/ui/ui_tab.h"

#include "client/ui/ui_tab_system.h"

namespace Root::Modules::UI {

void UITab::Select(bool _isSelected) {
  if (!mImage) return;
  isSelected = _isSelected;
  mImage->SetSprite(_isSelected ? SelectedSprite : NormalSprite);
}

void UITab::OnPointerEnter(engine::ui::PointerEventData&) {
  if (!isSelected && mImage) mImage->SetSprite(SelectedSprite);
}

void UITab::OnPointerExit(engine::ui::PointerEventData&) {
  if (!isSelected && mImage) mImage->SetSprite(NormalSprite);
}

void UITab::OnPointerClick(engine::ui::PointerEventData&) {
  // Does nothing until the bar is set, normally by Init. The bar answers by calling Select(true)
  // on this tab.
  if (!isSelected && tabSystem) tabSystem->SetSelectedTab(this);
}

}  // namespace Root::Modules::UI
