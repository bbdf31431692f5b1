/*
 * Forwards the spinner count and error popups to the scene's singletons, looked up anew on every
 * call, so one installed port can serve successive scenes. The scene's count and the fallback's
 * are separate, and nothing is carried from one to the other.
 */
#include "client/ui/popup_scene_port.h"

#include "client/ui/loading_spin_handler.h"
#include "client/ui/popup_handler.h"
#include "client/ui/string_concat_localize.h"

int ScenePopupPort::InstanceWaitingAmount() const {
  if (auto* spinner = LoadingSpinHandler::Instance()) return spinner->InstanceWaitingAmount();
  return fallback_.InstanceWaitingAmount();
}

void ScenePopupPort::SetInstanceWaitingAmount(int value) {
  if (auto* spinner = LoadingSpinHandler::Instance())
    spinner->SetInstanceWaitingAmount(value);
  else
    fallback_.SetInstanceWaitingAmount(value);
}

void ScenePopupPort::ShowOkPopup(const std::string& titleTerm, const std::string& textTerm) {
  if (auto* popups = PopupHandler::Instance()) {
    // PopupHandler takes finished text, so terms are localised here; the fallback receives them
    // raw.
    popups->DisplayPopup(e_PopupType::Ok, StringConcatLocalize::Localize(titleTerm),
                         StringConcatLocalize::Localize(textTerm));
    return;
  }
  fallback_.ShowOkPopup(titleTerm, textTerm);
}

void ScenePopupPort::InstallForScene() { PopupPort::Install(std::make_shared<ScenePopupPort>()); }
