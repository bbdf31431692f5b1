#pragma once
// The profile editor, opened from the home panel: nickname, birthday, password (current one,
// new one and its repetition) and, for a team leader, the team's name.
//
// Rules:
// - Each activation fills the fields from the session: nickname, birthday "dd/MM/yyyy" (empty,
//   with the « JJ/MM/AAAA » hint, when the player has none), empty password fields with a
//   new '*' hint of 8 to 11 characters, and for a team leader the team's name (the team row
//   hidden for anyone else).
// - Every change of the birthday field runs BirthdayInputValueChanged (a frame task): a
//   deletion is kept as it is; a character other than a digit or '/' is dropped; "/" follows
//   the day and the month; the text stops at 10 characters; the caret goes to the end after
//   the frame.
// - SaveEdition checks, first failure wins, each an Ok popup: birthday, nickname, team name,
//   repeated password, current password given for a new one, a secure address for a password.
//   Nothing is sent on a failed check. Without a new password the patch carries none.
// - The player's request and (team leader) the team's are sent together and awaited
//   together, one spinner step each. Only when every request succeeded does the editor close
//   (the home panel's labels refreshed); otherwise it stays open with what was typed, the
//   labels show what was saved, and one popup names what was not (a wrong current password:
//   « Le mot de passe actuel est incorrect. »). A save while one is under way does nothing.
#include <optional>
#include <string>

#include "client/data/data_handler.h"
#include "engine/core/frame_task.h"
#include "engine/scene/component.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

class ui_PanelHome;

class ui_ProfilEdition : public engine::Component {
  ENGINE_COMPONENT(ui_ProfilEdition)
 public:
  // Configured.
  engine::Ref<DataHandler> dataHandler;  // taken when created when unset
  engine::Ref<ui_PanelHome> uiPanelHome;
  engine::Ref<engine::ui::InputField> PseudoInput, OldPasswordInput, NewPasswordInput, ReNewPasswordInput,
      BirthdayInput;
  engine::Ref<engine::SceneObject> teamName;  // the team-name row's label object
  engine::Ref<engine::ui::InputField> teamInput;
  std::string lastBirthdayInput;

  void SaveEdition();
  // "dd/MM/yyyy" of a real day from 01/01/1900 to today.
  static bool IsBirthdayValid(const std::string& text);
  // Runs on each change of the birthday field.
  engine::FrameTask BirthdayInputValueChanged();

  bool Saving() const { return saving; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnActivate() override;

 private:
  struct Outcome {
    bool playerDone = false, teamDone = false;
    bool playerOk = true, teamOk = true;
    bool wrongOldPassword = false, tooManyTries = false;
    std::string playerReason, teamReason;  // the server's French message for a refused field
  };
  void Finish(const Outcome& outcome);
  void Popup(const std::string& text);
  bool IsTeamLeader() const;
  bool listening = false;
  bool saving = false;
};
