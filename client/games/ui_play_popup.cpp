/*
 * Keeps a notice's term beside its translated label, and lets the loss popup hide itself before it
 * hands control to the manager.
 */
#include "client/games/ui_play_popup.h"

#include "client/games/ui_games_manager.h"
#include "client/ui/string_concat_localize.h"

void ui_PlayPopup::InitializePopup(const std::string& _descriptionKey) {
  term = _descriptionKey;
  if (InformationText) InformationText->SetText(StringConcatLocalize::Localize(_descriptionKey));
}

void ui_NothingPopup::Close() {
  Owner()->SetActive(false);
  if (gamesManager) gamesManager->EndPlay();
}
