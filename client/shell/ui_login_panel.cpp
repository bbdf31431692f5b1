/*
 * Takes name and password from the form, passes them to the DataHandler and reports the outcome.
 * Login sets waiting_ and raises the waiting state; the handlers for each outcome go through
 * EndWaiting, which undoes both. The response callback covers a login that opened no session, and
 * the two DataHandler events tell how the data load ended. The menu moves on after a full load or
 * an EmptyToken error; other failures show a popup and leave the form in place.
 */
#include "client/shell/ui_login_panel.h"

#include "client/data/data_enums.h"
#include "client/data/popup_port.h"
#include "client/shell/analytics_manager.h"
#include "client/ui/string_concat_localize.h"
#include "engine/cloud/analytics_client.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

void ui_LoginPanel::OnCreate() {
  dataHandler = DataHandler::Instance();
  popuHandler = PopupHandler::Instance();
  loadingSpinHandler = LoadingSpinHandler::Instance();
}

void ui_LoginPanel::OnActivate() {
  if (dataHandler) {
    // The auto-login panel connects to the same two events, so each panel listens only while
    // active; otherwise one outcome could step the menu from both.
    loaded_ = dataHandler->OnAllDataLoaded.Connect([this] { AllDataLoaded(); });
    failed_ = dataHandler->OnLoadDataError.Connect([this](int code) { LoadDataError(code); });
  }
  UpdateVersionText();
}

void ui_LoginPanel::OnDeactivate() {
  loaded_.Disconnect();
  failed_.Disconnect();
}

void ui_LoginPanel::Next() {
  if (ui_Menu) ui_Menu->Next();
}

void ui_LoginPanel::UpdateVersionText() {
  if (!TextVersion || !Version) return;
  TextVersion->SetText(StringConcatLocalize::Localize("LOGIN/KESTRAM_VERSION", Version->ToText()));
}

// Works on UTF-8 bytes: ASCII letters and the two-byte characters led by 0xC3 are converted, the
// rest pass unchanged. "é" is C3 A9 and becomes C3 89, "É". The length never changes, so the text
// can be edited in place.
std::string ui_LoginPanel::ToUpper(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // U+00E0..U+00FE (except U+00F7 ÷) map to U+00C0..U+00DE: second byte minus 0x20.
      unsigned char d = static_cast<unsigned char>(out[i + 1]);
      // "ÿ" (C3 BF) is left alone, since its capital, U+0178, lies outside this block.
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = static_cast<char>(d - 0x20);
      // Steps over the second byte, which belongs to the character just handled.
      ++i;
    }
  }
  return out;
}

void ui_LoginPanel::InputFieldForceUppercase(const std::string& _text) {
  // ToUpper leaves its own output unchanged, so running this again on the converted text gives the
  // same result.
  if (InputUsername) InputUsername->SetText(ToUpper(_text));
}

void ui_LoginPanel::Login() {
  std::string user = InputUsername ? InputUsername->GetText() : std::string();
  std::string password = InputPassword ? InputPassword->GetText() : std::string();
  if (user.empty() || password.empty()) {
    LoginEmpty();
    return;
  }
  // A second press during a login is ignored, so one raise of the waiting state is matched by one
  // lowering. Empty fields are reported before this and never raise it.
  if (waiting_) return;
  waiting_ = true;
  PopupPort::RaiseWaiting();
  if (!dataHandler) {
    LoginError();
    return;
  }
  engine::Ref<ui_LoginPanel> self(this);
  // The name is converted here as well, in case the field's text did not pass through
  // InputFieldForceUppercase; the password is sent as typed. The callback checks self because the
  // answer may come after the panel is gone.
  dataHandler->Login_AutoLoad(ToUpper(user), password, [self](HttpResponse* response) {
    if (!self) return;
    // DataHandler calls back only when no session was opened: a success here is an
    // answer without a token, which would otherwise leave the spinner up for good.
    if (!response || response->IsSuccess())
      self->LoginError();
    else if (response->statusCode == 400)
      self->BadLoginError();
    else if (response->statusCode == 429)
      self->ThrottledLoginError(response->body);
    else
      self->LoginError();
  });
}

void ui_LoginPanel::LoginEmpty() {
  if (popuHandler)
    popuHandler->DisplayPopup(e_PopupType::Ok, StringConcatLocalize::Localize("ERROR/ERROR_TITLE"),
                              StringConcatLocalize::Localize("ERROR/ERROR_LOGIN_EMPTY"));
}

void ui_LoginPanel::EndWaiting() {
  // Cleared on failure as well as success, or Login would ignore every later press.
  waiting_ = false;
  PopupPort::LowerWaiting();
}

void ui_LoginPanel::LoginError() {
  EndWaiting();
  // The password is emptied from the popup's callback, not at once. The callback holds the field
  // itself, so it does not depend on the panel.
  engine::Ref<engine::ui::InputField> password = InputPassword;
  if (popuHandler)
    popuHandler->DisplayPopup(e_PopupType::Ok, StringConcatLocalize::Localize("ERROR/ERROR_TITLE"),
                              StringConcatLocalize::Localize("ERROR/ERROR_INFOS"), [password] {
                                if (password) password->SetText("");
                              });
  if (auto* analytics = AnalyticsManager::Instance()) analytics->LogEvent("login_error", "account");
}

// Unlike LoginError, this leaves the typed password in its field, so a slip can be corrected.
void ui_LoginPanel::BadLoginError() {
  EndWaiting();
  if (popuHandler)
    popuHandler->DisplayPopup(e_PopupType::Ok, StringConcatLocalize::Localize("ERROR/ERROR_TITLE"),
                              StringConcatLocalize::Localize("ERROR/ERROR_LOGIN_BAD"));
  if (auto* analytics = AnalyticsManager::Instance()) analytics->LogEvent("bad_login_error", "account");
}

namespace {
// The one field read from the body of a 429 answer.
struct DetailAnswer {
  std::string detail;
  template <class V> void Visit(V& v) { v("detail", "detail", detail); }
};
}  // namespace

void ui_LoginPanel::ThrottledLoginError(const std::string& _body) {
  EndWaiting();
  std::string message = StringConcatLocalize::Localize("ERROR/ERROR_LOGIN_THROTTLED");
  // The server's own text replaces the localized one only if the body parses and detail is neither
  // empty nor longer than 300 bytes: 300 is shown, 301 is not.
  if (auto answer = engine::json::Read<DetailAnswer>(_body); answer && !answer->detail.empty() && answer->detail.size() <= 300)
    message = answer->detail;
  if (popuHandler)
    popuHandler->DisplayPopup(e_PopupType::Ok, StringConcatLocalize::Localize("ERROR/ERROR_TITLE"), message);
  if (auto* analytics = AnalyticsManager::Instance()) analytics->LogEvent("throttled_login_error", "account");
}

void ui_LoginPanel::AllDataLoaded() {
  EndWaiting();
  if (auto* analytics = AnalyticsManager::Instance()) analytics->LogEvent(engine::cloud::kEventLogin, "account");
  Next();
}

void ui_LoginPanel::LoadDataError(int _StatusCode) {
  engine::Log::Info("-- Login - LoadDataError - " + std::to_string(_StatusCode));
  EndWaiting();
  // EmptyToken moves on without a popup; other codes keep the form open under an error message.
  if (_StatusCode == static_cast<int>(e_ErrorType::EmptyToken)) {
    Next();
    return;
  }
  if (popuHandler)
    popuHandler->DisplayPopup(e_PopupType::Ok, StringConcatLocalize::Localize("ERROR/ERROR_TITLE"),
                              StringConcatLocalize::Localize("ERROR/ERROR_INFOS_LOAD"));
}
