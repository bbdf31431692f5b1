/*
 * Watches each frame for the release of Escape, then either cancels the question on show or asks
 * whether to quit, passing the quit call along as the question's action.
 */
#include "client/shell/quit_game.h"

#include "client/ui/popup_handler.h"
#include "client/ui/string_concat_localize.h"
#include "engine/core/input.h"
#include "engine/device/device_services.h"

void QuitGame::OnFrame() {
  if (!engine::Input::GetKeyUp(engine::Key::Escape)) return;
  auto* popups = PopupHandler::Instance();
  // The back key on the question itself answers it as « Annuler ».
  if (popups && popups->IsQuestionShown())
    popups->CancelQuestion();
  else
    DisplayPopupQuit();
}

void QuitGame::DisplayPopupQuit() {
  auto* popups = PopupHandler::Instance();
  // Without a popup handler nothing can be asked, so the key has no effect.
  if (!popups) return;
  popups->DisplayQuestion(e_PopupType::ValidateCancel, StringConcatLocalize::Localize("POPUP/QUIT_TITLE"),
                       StringConcatLocalize::Localize("POPUP/QUIT_INFO"), [] { engine::device::Quit(); });
}
