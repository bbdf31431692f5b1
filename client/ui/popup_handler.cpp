/*
 * Drives one box whose texts and buttons are refilled by Show for every message. At most one
 * further box waits in covered_ while a question is up. Buttons and CancelQuestion end in
 * OnButton, which runs the action and then ClosePopup, and that either brings the waiting box back
 * or hides the popup.
 */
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
  if (questionShown_) {
    // Cleared before Show so the restored box counts as an ordinary one and its own closing hides
    // the popup.
    questionShown_ = false;
    if (covered_) {
      // Moved out and reset first: a covered box comes back once only.
      Content back = std::move(*covered_);
      covered_.reset();
      Show(back);
      return;
    }
  }
  if (popup) popup->SetActive(false);
}

void PopupHandler::OnButton(bool positive, const Action& action) {
  if (auto* sounds = soundsPlayer.Get()) sounds->PlaySound(positive ? SoundType::Positif : SoundType::Negatif);
  if (action) action();
  ClosePopup();
}

void PopupHandler::DisplayPopup(e_PopupType _ePopupType, const std::string& _title, const std::string& _infos,
                                Action _actionValidate, Action _actionCancel) {
  Content content{_ePopupType, _title, _infos, std::move(_actionValidate), std::move(_actionCancel)};
  // The flag alone is not enough: if the popup object was hidden without ClosePopup, the new box
  // is shown directly and the stale flag is cleared below.
  if (IsQuestionShown()) {
    covered_ = std::move(content);
    return;
  }
  questionShown_ = false;
  Show(content);
}

void PopupHandler::DisplayQuestion(e_PopupType _ePopupType, const std::string& _title, const std::string& _infos,
                                   Action _actionValidate, Action _actionCancel) {
  // Over another question: that one is replaced, what it covered stays covered.
  if (!IsQuestionShown()) {
    if (IsShown())
      covered_ = current_;
    else
      covered_.reset();
  }
  questionShown_ = true;
  Show({_ePopupType, _title, _infos, std::move(_actionValidate), std::move(_actionCancel)});
}

void PopupHandler::CancelQuestion() {
  if (!IsQuestionShown()) return;
  // An Ok box offers no cancel button, so its cancel action is not run even if one was given.
  OnButton(false, current_.type == e_PopupType::Ok ? Action{} : current_.cancel);
}

void PopupHandler::Show(const Content& content) {
  current_ = content;
  if (popup) popup->SetActive(true);
  if (TextTitle) TextTitle->SetText(content.title);
  if (TexteInfos) TexteInfos->SetText(content.infos);
  for (auto* b : {ButtonValidate.Get(), ButtonCancel.Get(), ButtonOK.Get()}) {
    if (!b) continue;
    b->Owner()->SetActive(false);
    // Without this, a click would also run the actions of boxes shown earlier on the same button.
    b->onClick.RemoveAllListeners();
  }
  // The listeners capture these copies by value, so they do not depend on current_, which the next
  // Show overwrites.
  Action validate = content.validate, cancel = content.cancel;
  if (content.type == e_PopupType::Ok) {
    if (ButtonOK) {
      ButtonOK->Owner()->SetActive(true);
      ButtonOK->onClick.AddListener([this, validate] { OnButton(true, validate); });
    }
  } else {
    if (ButtonValidate) {
      ButtonValidate->Owner()->SetActive(true);
      ButtonValidate->onClick.AddListener([this, validate] { OnButton(true, validate); });
    }
    if (ButtonCancel) {
      ButtonCancel->Owner()->SetActive(true);
      ButtonCancel->onClick.AddListener([this, cancel] { OnButton(false, cancel); });
    }
  }
}
