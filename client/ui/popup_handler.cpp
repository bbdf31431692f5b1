#include "client/ui/popup_handler.h"

#include "client/ui/sounds_player.h"
#include "client/ui/string_concat_localize.h"

void PopupHandler::OnCreate() {
  Owner()->SetActive(true);
  if (TextValidate) TextValidate->SetText(StringConcatLocalize::Localize("POPUP/VALIDATE"));
  if (TextCancel) TextCancel->SetText(StringConcatLocalize::Localize("POPUP/CANCEL"));
  if (TextOK) TextOK->SetText(StringConcatLocalize::Localize("POPUP/OK"));
  soundsPlayer = SoundsPlayer::Instance();
  ClosePopup();
}

void PopupHandler::ClosePopup() {
  if (popup) popup->SetActive(false);
}

void PopupHandler::OnButton(bool positive, const Action& action) {
  if (auto* sounds = soundsPlayer.Get()) sounds->PlaySound(positive ? SoundType::Positif : SoundType::Negatif);
  if (action) action();
  ClosePopup();
}

void PopupHandler::DisplayPopup(e_PopupType _ePopupType, const std::string& _title, const std::string& _infos,
                                Action _actionValidate, Action _actionCancel) {
  if (popup) popup->SetActive(true);
  if (TextTitle) TextTitle->SetText(_title);
  if (TexteInfos) TexteInfos->SetText(_infos);
  for (auto* b : {ButtonValidate.Get(), ButtonCancel.Get(), ButtonOK.Get()}) {
    if (!b) continue;
    b->Owner()->SetActive(false);
    b->onClick.RemoveAllListeners();
  }
  if (_ePopupType == e_PopupType::Ok) {
    if (ButtonOK) {
      ButtonOK->Owner()->SetActive(true);
      ButtonOK->onClick.AddListener([this, _actionValidate] { OnButton(true, _actionValidate); });
    }
  } else {
    if (ButtonValidate) {
      ButtonValidate->Owner()->SetActive(true);
      ButtonValidate->onClick.AddListener([this, _actionValidate] { OnButton(true, _actionValidate); });
    }
    if (ButtonCancel) {
      ButtonCancel->Owner()->SetActive(true);
      ButtonCancel->onClick.AddListener([this, _actionCancel] { OnButton(false, _actionCancel); });
    }
  }
}
