/*
 * Ties toggles and pages together by index: a toggle turned on sets its page, and SwitchToggle
 * turns on the toggle of a given page. OnStart ends by selecting page 1.
 */
#include "client/shell/ui_footer_selection.h"

void ui_FooterSelection::OnStart() {
  toggles.clear();
  // A null button keeps an empty slot, so the index remains the page number in both vectors.
  for (auto& t : uiFooterToggles) toggles.emplace_back(t ? t->GetComponent<engine::ui::Toggle>() : nullptr);
  for (size_t i = 0; i < toggles.size(); ++i)
    if (toggles[i]) toggles[i]->onValueChanged.AddListener([this, i](bool on) { OnSelectionChanged(static_cast<int>(i), on); });
  OnSelectionChanged(1, true);
}

void ui_FooterSelection::OnSelectionChanged(int _id, bool _state) {
  if (_id < 0 || _id >= static_cast<int>(uiFooterToggles.size())) return;
  if (uiFooterToggles[_id]) uiFooterToggles[_id]->SwitchActivation(_state);
  // SetPage is skipped when the view already shows this page, which keeps toggle and page view
  // from driving each other in circles.
  if (_state && horizontalScrollSnap && horizontalScrollSnap->CurrentPage() != _id) horizontalScrollSnap->SetPage(_id);
}

void ui_FooterSelection::SwitchToggle(int _id) {
  if (_id >= 0 && _id < static_cast<int>(toggles.size()) && toggles[_id]) toggles[_id]->SetIsOn(true);
  onTabChanged.Raise();
}

void ui_FooterSelection::EnableSelection() {
  for (auto& t : toggles)
    if (t) t->SetInteractable(true);
}

void ui_FooterSelection::DisableSelection() {
  for (auto& t : toggles)
    if (t) t->SetInteractable(false);
}
