/*
 * Fills the profile form from the session, shapes the birthday while it is typed, and saves the
 * form through one or two requests. SaveEdition checks the fields in a fixed order and sends
 * nothing until they all pass. The answers write into one shared Outcome, and whichever comes last
 * calls Finish, which closes the editor or reports what failed. The saving flag is held from the
 * first request until Finish, so two saves cannot overlap.
 */
#include "client/performance/ui_profil_edition.h"

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "client/core/date_time.h"
#include "client/performance/ui_panel_home.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/popup_handler.h"
#include "client/ui/string_concat_localize.h"
#include "engine/core/random.h"

namespace {

using Loc = StringConcatLocalize;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// For "  ab " the first kept index is 2 and the last is 3, so substr(2, 2) gives "ab". A text of
// blanks alone returns early, as there is no first index to count from.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// A placeholder that is not a Text is left as it is.
void SetPlaceholder(const engine::Ref<engine::ui::InputField>& field, const std::string& text) {
  if (!field || !field->placeholder) return;
  if (auto* label = dynamic_cast<engine::ui::Text*>(field->placeholder.Get())) label->SetText(text);
}

std::string Text(const engine::Ref<engine::ui::InputField>& field) { return field ? field->GetText() : ""; }

void Clear(const engine::Ref<engine::ui::InputField>& field) {
  if (field) field->SetText("");
}

// The first message of a 400 answer's field, {"<field>": ["<message>"]}; empty when none.
std::string FieldMessage(const HttpResponse* response, const char* field) {
  if (!response || response->statusCode != 400) return "";
  // The false argument turns exceptions off: a malformed body gives a discarded value, which is
  // not an object, so the result is an empty message.
  auto body = nlohmann::json::parse(response->body, nullptr, false);
  if (!body.is_object() || !body.contains(field) || !body[field].is_array() || body[field].empty() ||
      !body[field][0].is_string())
    return "";
  return body[field][0].get<std::string>();
}

// A refused field's message of a 400 answer, whichever field it names.
std::string AnyFieldMessage(const HttpResponse* response) {
  // The order decides when several fields were refused: a message for pseudo hides one for
  // birthday.
  for (const char* field : {"pseudo", "birthday", "password", "name"})
    if (auto m = FieldMessage(response, field); !m.empty()) return m;
  return "";
}

std::string DayMonthYear(const DateTime& d) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", d.Day(), d.Month(), d.Year());
  return buffer;
}

// 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

void ui_ProfilEdition::OnCreate() {
  if (!dataHandler) dataHandler = engine::Ref<DataHandler>(DataHandler::Instance());
}

void ui_ProfilEdition::OnStart() {
  if (!dataHandler) dataHandler = engine::Ref<DataHandler>(DataHandler::Instance());
  // The flag keeps a second start from adding a second listener, which would run the birthday task
  // twice for each change.
  if (listening || !BirthdayInput) return;
  listening = true;
  engine::Ref<ui_ProfilEdition> self(this);
  BirthdayInput->onValueChanged.AddListener([self](const std::string&) {
    if (self) self->StartTask(self->BirthdayInputValueChanged());
  });
}

void ui_ProfilEdition::OnActivate() {
  DataHandler* data = dataHandler ? dataHandler.Get() : DataHandler::Instance();
  if (!data) return;
  if (PseudoInput) PseudoInput->SetText(data->LoadPseudoMe());
  for (auto* field : {&OldPasswordInput, &NewPasswordInput, &ReNewPasswordInput}) Clear(*field);
  // The upper bound is left out, so the hint has 8 to 11 stars. Its length is random and tells
  // nothing about the real password.
  SetPlaceholder(NewPasswordInput, std::string(static_cast<size_t>(engine::Random::Shared().Range(8, 12)), '*'));
  auto me = data->LoadMe();
  const std::string birthday = me ? me->Birthday.value_or("") : "";
  // No birthday: an empty field with its hint, rather than a made-up date.
  lastBirthdayInput = birthday.empty() ? "" : DayMonthYear(data->LoadBirthdayMe());
  SetPlaceholder(BirthdayInput, "JJ/MM/AAAA");
  // Set without notifying, so filling the form does not start the birthday task. lastBirthdayInput
  // already holds the same text, and the first edit is compared with it.
  if (BirthdayInput) BirthdayInput->SetTextWithoutNotify(lastBirthdayInput);
  const bool leader = IsTeamLeader();
  if (teamName) teamName->SetActive(leader);
  if (teamInput) {
    // When the input sits on the teamName object itself, the line above has already switched that
    // object.
    if (teamInput->Owner() != teamName.Get()) teamInput->Owner()->SetActive(leader);
    auto team = data->LoadTeamMe();
    teamInput->SetText(leader && team ? team->Name : "");
  }
}

bool ui_ProfilEdition::IsTeamLeader() const {
  DataHandler* data = dataHandler ? dataHandler.Get() : DataHandler::Instance();
  auto me = data ? data->LoadMe() : nullptr;
  return me && me->Role == static_cast<int>(e_Role::Equi);
}

engine::FrameTask ui_ProfilEdition::BirthdayInputValueChanged() {
  if (!BirthdayInput) co_return;
  std::string text = BirthdayInput->GetText();
  // Without this early exit a slash could not be deleted: "12/" shortened to "12" has two
  // characters again, and the code below would put the slash straight back.
  if (text.size() < lastBirthdayInput.size()) {  // a deletion
    lastBirthdayInput = text;
    co_return;
  }
  // Only the last character is examined. For "é", stored as the bytes C3 A9, the loop steps back
  // from the continuation byte A9 to C3, and erase removes both.
  if (!text.empty() && !IsDigit(text.back()) && text.back() != '/') {
    // The whole last character, when it is more than one byte.
    size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    text.erase(at);
  }
  // "12" becomes "12/" and "12/05" becomes "12/05/". Other lengths get no slash.
  if (text.size() == 2 || text.size() == 5) text += "/";
  if (text.size() > 10) text.resize(10);
  lastBirthdayInput = text;
  BirthdayInput->SetTextWithoutNotify(text);
  // At once too: several characters may arrive in one frame (a fast typist, a paste).
  BirthdayInput->SetCaretPosition(static_cast<int>(text.size()));
  // The task holds its own reference to the field and uses nothing else after the wait, since the
  // editor may be gone by the time the frame ends.
  engine::Ref<engine::ui::InputField> field = BirthdayInput;
  co_await engine::EndOfFrame();
  if (field) field->SetCaretPosition(static_cast<int>(field->GetText().size()));
}

bool ui_ProfilEdition::IsBirthdayValid(const std::string& text) {
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') return false;
  // With these eight positions known to be digits, std::stoi below cannot throw.
  for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!IsDigit(text[i])) return false;
  const int day = std::stoi(text.substr(0, 2)), month = std::stoi(text.substr(3, 2)), year = std::stoi(text.substr(6));
  if (year < 1900 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 29/02/2024 passes, as February then has 29 days; 29/02/2023 fails against the 28 in the table.
  const int length = month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
  if (day > length) return false;
  // Not after today.
  const DateTime today = DateTime::Now();
  // Year, month and day are packed so that numbers sort like dates: 05/03/2024 gives 20240305.
  // Today itself is accepted.
  const long given = year * 10000L + month * 100L + day;
  const long now = today.Year() * 10000L + today.Month() * 100L + today.Day();
  return given <= now;
}

void ui_ProfilEdition::Popup(const std::string& text) {
  if (auto* popup = PopupHandler::Instance())
    popup->DisplayPopup(e_PopupType::Ok, Loc::Localize("ERROR/ERROR_EDIT_TITLE"), text);
}

void ui_ProfilEdition::SaveEdition() {
  DataHandler* data = dataHandler ? dataHandler.Get() : DataHandler::Instance();
  if (saving || !data) return;
  const std::string birthdayText = Text(BirthdayInput);
  const std::string pseudo = Trim(Text(PseudoInput));
  const bool leader = IsTeamLeader();
  const std::string team = Trim(Text(teamInput));
  const std::string password = Text(NewPasswordInput);
  // An empty birthday is no birthday; anything else must be a real one.
  if (!birthdayText.empty() && !IsBirthdayValid(birthdayText)) return Popup(Loc::Localize("ERROR/ERROR_EDIT_BIRTHDAY"));
  if (pseudo.empty()) return Popup(Loc::Localize("ERROR/ERROR_NO_LOGIN"));
  if (leader && team.empty()) return Popup(Loc::Localize("ERROR/ERROR_NO_TEAM_NAME"));
  // The passwords are compared untrimmed, so a space counts as a character. On a mismatch only the
  // two new-password fields are emptied; the rest of the form stays.
  if (password != Text(ReNewPasswordInput)) {
    Popup(Loc::Localize("ERROR/ERROR_MATCHING_PASSWORD") + " " + Loc::Localize("ERROR/ERROR_NOT_SAVED"));
    Clear(NewPasswordInput);
    Clear(ReNewPasswordInput);
    return;
  }
  if (!password.empty() && Text(OldPasswordInput).empty()) return Popup(Loc::Localize("ERROR/ERROR_NO_OLD_PASSWORD"));
  if (!password.empty() && (!data->Url || !DataHandler::SecretAllowed(data->Url->Players())))
    return Popup(Loc::Localize("ERROR/ERROR_INSECURE_PASSWORD"));

  std::optional<std::string> birthday;
  // Reorders "31/12/1990" into "1990-12-31". The fixed positions hold because IsBirthdayValid has
  // passed the text; an empty field leaves birthday unset.
  if (!birthdayText.empty())
    birthday = birthdayText.substr(6, 4) + "-" + birthdayText.substr(3, 2) + "-" + birthdayText.substr(0, 2);
  auto me = data->LoadMe();
  const int64_t playerId = me ? me->Id : 0;
  auto outcome = std::make_shared<Outcome>();
  // For anyone but a leader the team part counts as done, and teamOk keeps its default of true, so
  // the player's answer alone leads to Finish. This is set before any request so that settle never
  // reads it too early.
  outcome->teamDone = !leader;
  saving = true;
  engine::Ref<ui_ProfilEdition> self(this);
  auto settle = [self, outcome] {
    if (self && outcome->playerDone && outcome->teamDone) self->Finish(*outcome);
  };
  LoadingSpinHandler::Step(+1);
  // The callback shares ownership of the outcome, so it can lower the spinner and record its
  // result even when the editor is gone; only settle needs the editor.
  auto onPlayer = [outcome, settle](HttpResponse* response, std::shared_ptr<PlayerDetails>) {
    LoadingSpinHandler::Step(-1);
    outcome->playerDone = true;
    outcome->playerOk = response && response->IsSuccess();
    // Non-empty only for a 400 answer that names old_password, which AnyFieldMessage does not look
    // for.
    outcome->wrongOldPassword = !FieldMessage(response, "old_password").empty();
    outcome->tooManyTries = response && response->statusCode == 429;
    outcome->playerReason = AnyFieldMessage(response);
    settle();
  };
  if (password.empty()) {
    data->EditInfos(PlayerInfoPatchNoPass(birthday, pseudo), playerId, onPlayer);
  } else {
    data->EditInfos(PlayerInfoPatch(UserPatch(password, Text(OldPasswordInput)), birthday, pseudo), playerId,
                    onPlayer);
  }
  if (!leader) return;
  auto myTeam = data->LoadTeamMe();
  // The team's step is raised apart from the player's, because each callback lowers one.
  LoadingSpinHandler::Step(+1);
  data->EditTeamInfos(TeamPatch(team), myTeam ? myTeam->Id : -1,
                      [outcome, settle](HttpResponse* response, std::shared_ptr<Team>) {
                        LoadingSpinHandler::Step(-1);
                        outcome->teamDone = true;
                        outcome->teamOk = response && response->IsSuccess();
                        outcome->teamReason = AnyFieldMessage(response);
                        settle();
                      });
}

void ui_ProfilEdition::Finish(const Outcome& outcome) {
  // Cleared on success and failure alike, or the next SaveEdition would return at once.
  saving = false;
  if (outcome.playerOk && outcome.teamOk) {
    if (uiPanelHome) {
      uiPanelHome->UpdateLabels();
      uiPanelHome->DisplayProfileEdition(false);
    }
    return;
  }
  // What was saved shows at once; the editor keeps what was typed.
  if (uiPanelHome) uiPanelHome->UpdateLabels();
  std::string text;
  if (!outcome.playerOk) {
    // The most specific cause wins: a refused current password, then too many tries, then the
    // general message. A reason sent by the server is added after it.
    if (outcome.wrongOldPassword) text = Loc::Localize("ERROR/ERROR_OLD_PASSWORD");
    else if (outcome.tooManyTries) text = Loc::Localize("ERROR/ERROR_PASSWORD_TRIES");
    else text = Loc::Localize("ERROR/ERROR_PROFILE_NOT_SAVED");
    if (!outcome.playerReason.empty()) text += " " + outcome.playerReason;
  }
  if (!outcome.teamOk) {
    if (!text.empty()) text += "\n";
    text += Loc::Localize("ERROR/ERROR_TEAM_NOT_SAVED");
    if (!outcome.teamReason.empty()) text += " " + outcome.teamReason;
  }
  if (outcome.playerOk != outcome.teamOk) text += "\n" + Loc::Localize("ERROR/ERROR_PART_SAVED");
  Popup(text);
}
