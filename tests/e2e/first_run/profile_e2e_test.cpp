// The profile editor of the real app against the real reference server, as a person uses it:
// from the home page's button, typing into the fields, saving, reading what the screens show.
#include <gtest/gtest.h>

#include <optional>

#include "client/data/data_handler.h"
#include "client/performance/ui_panel_performance.h"
#include "engine/core/input.h"
#include "engine/json/json.h"
#include "engine/net/http_client.h"
#include "engine/ui/input_field.h"
#include "tests/client/shell/seeded_app_test.h"
#include "tests/support/seeded_server.h"

namespace {

// Each test signs a seeded account in through the screens, edits its profile in the popup, saves,
// and checks the result both on the app's labels and in JSON fetched by a separate HTTP client.
// The fixture's steps build on one another: LogInToMain reaches the page with the edit button,
// OpenEditor shows the popup, Retype fills a field and Save waits for the outcome. ServerLogin and
// ServerGet go round the app and open sessions of their own, which lets the password test watch
// one being revoked. The three tests edit three different accounts, and agent01 must keep its
// password because the team test signs in with it.
constexpr double kNetLimit = 15;

struct TokenAnswer {
  std::string token;
  template <class V> void Visit(V& v) { v("token", "token", token); }
};
struct MeAnswer {
  std::string pseudo;
  std::optional<std::string> birthday;
  template <class V> void Visit(V& v) {
    v("pseudo", "pseudo", pseudo);
    v("birthday", "birthday", birthday);
  }
};
struct TeamAnswer {
  std::string name;
  template <class V> void Visit(V& v) { v("name", "name", name); }
};

class ProfileE2E : public SeededAppTest {
 protected:

  // The result is taken before the extra frame, so it tells whether the wait succeeded, not
  // whether the object is still visible one frame later.
  bool Until(const char* path, double limit = kNetLimit) {
    bool ok = d().WaitUntil([&] { return d().IsVisible(path); }, limit);
    d().Frames(1);
    return ok;
  }
  std::string Text(const char* path) { return d().TextOf(path).value_or("<none>"); }
  // Logged in, the first-launch avatar screen closed, the pages' first loads in.
  void LogInToMain(const char* user) {
    ASSERT_TRUE(Until("LoginScreen")) << d().LastError();
    ASSERT_TRUE(d().Type("InputUsername", user));
    ASSERT_TRUE(d().Type("InputPassword", "palmares"));
    ASSERT_TRUE(d().Tap("LoginButton"));
    ASSERT_TRUE(Until("MainScreen")) << d().LastError();
    // WaitForPages looks only for a spinner or a pending request, so a call made before either has
    // begun would return at once.
    d().Frames(2);
    WaitForPages();
    if (d().IsVisible("AvatarPanel")) {
      ASSERT_TRUE(d().Tap("AvatarPanelClose"));
    }
    WaitForPages();
  }
  void WaitForPages() {
    // A scene without the performance panel counts as settled; otherwise its request must be over
    // as well as the spinner gone.
    auto settled = [&] {
      auto* panel = engine::Scene::FindObjectOfType<ui_PanelPerformance>();
      return !d().IsVisible("Spinner") && (!panel || !panel->RequestPending());
    };
    ASSERT_TRUE(d().WaitUntil(settled, kNetLimit, true)) << d().LastError();
    d().Frames(1);
  }
  void OpenEditor() {
    ASSERT_TRUE(d().Tap("ButtonEditProfile")) << d().LastError();
    ASSERT_TRUE(Until("PopupEditProfile"));
  }
  // Empties a field with the keyboard, then types the text.
  void Retype(const char* path, const std::string& text) {
    ASSERT_TRUE(d().Tap(path)) << d().LastError();
    d().PressKey(engine::Key::End);
    // The length is taken once, before deleting. Read again in the loop condition it would shrink
    // while i grows, and the ten characters of "24/12/1990" would lose only five. End comes first
    // because Backspace deletes leftwards from the caret.
    const size_t n = d().Find(path)->GetComponent<engine::ui::InputField>()->GetText().size();
    for (size_t i = 0; i < n; ++i) d().PressKey(engine::Key::Backspace);
    if (!text.empty()) {
      ASSERT_TRUE(d().Type(path, text)) << d().LastError();
    }
  }
  // Saves and waits until the editor closed or a message box opened.
  void Save() {
    ASSERT_TRUE(d().Tap("ButtonSave")) << d().LastError();
    // Either outcome ends the wait, so the caller has to check which one it got. After a refusal
    // the editor is still open with "Popup" showing.
    ASSERT_TRUE(d().WaitUntil([&] { return !d().IsVisible("PopupEditProfile") || d().IsVisible("Popup"); },
                              kNetLimit));
    d().Frames(1);
  }

  // What the server holds, read over the wire with a session of its own.
  static std::string ServerLogin(const std::string& user, const std::string& password) {
    engine::net::HttpClient client;
    auto auth = engine::net::HttpRequest::Create(server_->BaseUrl() + "api/authenticate/", engine::net::HttpMethod::Post);
    auth->AddField("username", user);
    auth->AddField("password", password);
    client.SendAndWait(auth);
    // No answer, a status other than 200 and an unreadable body all come back as an empty token,
    // so callers test for empty().
    if (!auth->Response() || auth->Response()->statusCode != 200) return "";
    auto token = engine::json::Read<TokenAnswer>(auth->Response()->body);
    return token ? token->token : "";
  }
  static std::optional<std::string> ServerGet(const std::string& path, const std::string& token, int* status = nullptr) {
    engine::net::HttpClient client;
    auto get = engine::net::HttpRequest::Create(server_->BaseUrl() + path);
    get->AddHeader("Authorization", "Token " + token);
    client.SendAndWait(get);
    // The status is stored before the early return, so a caller can see a 401 even though the body
    // is nullopt; 0 means no response arrived.
    if (status) *status = get->Response() ? get->Response()->statusCode : 0;
    if (!get->Response() || get->Response()->statusCode != 200) return std::nullopt;
    return get->Response()->body;
  }
};

TEST_F(ProfileE2E, AnAgentChangesNicknameAndBirthdayAndTheScreensFollowAlsoAfterARestart) {
  LogInToMain("agent01");
  OpenEditor();
  EXPECT_FALSE(d().IsVisible("EditionCard/teamName"));  // an agent has no team row
  Retype("PseudoInput", "Étoile du plateau");
  // Only digits are typed and the field puts in the slashes: 24121990 becomes 24/12/1990, which
  // the server later returns as 1990-12-24.
  Retype("BirthdayInput", "24121990");
  EXPECT_EQ(Text("BirthdayInput"), "24/12/1990");
  Save();
  EXPECT_FALSE(d().IsVisible("PopupEditProfile")) << Text("TexteInfos");
  EXPECT_FALSE(d().IsVisible("Popup"));
  EXPECT_NE(Text("TextWelcome").find("Étoile du plateau"), std::string::npos) << Text("TextWelcome");
  EXPECT_NE(Text("LabelPseudo").find("Étoile du plateau"), std::string::npos) << Text("LabelPseudo");
  auto me = engine::json::Read<MeAnswer>(ServerGet("api/me/", ServerLogin("AGENT01", "palmares")).value_or(""));
  ASSERT_TRUE(me);
  EXPECT_EQ(me->pseudo, "Étoile du plateau");
  EXPECT_EQ(me->birthday, "1990-12-24");
  // The editor shows what was saved when it opens again, and so does the app after a restart.
  OpenEditor();
  EXPECT_EQ(Text("PseudoInput"), "Étoile du plateau");
  EXPECT_EQ(Text("BirthdayInput"), "24/12/1990");
  // A day that does not exist is refused before anything is sent.
  Retype("BirthdayInput", "31021990");
  Save();
  ASSERT_TRUE(d().IsVisible("Popup"));
  // rfind with position 0 is a "starts with" test: it gives 0 only if the message begins with this
  // sentence, and whatever follows is ignored.
  EXPECT_EQ(Text("TexteInfos").rfind("La date de naissance n'est pas valide", 0), 0u) << Text("TexteInfos");
  ASSERT_TRUE(d().Tap("ButtonOK"));
  EXPECT_TRUE(d().IsVisible("PopupEditProfile"));
  ASSERT_TRUE(d().Tap("ButtonCancel"));
  app_->Restart();
  d().SetRealTime(true);
  ASSERT_TRUE(Until("MainScreen")) << d().LastError();
  // No login is typed after the restart, so the session must have been kept. The main screen may
  // be visible before the profile has loaded, hence a wait on the text itself.
  ASSERT_TRUE(d().WaitUntil([&] { return Text("TextWelcome").find("Étoile du plateau") != std::string::npos; },
                            kNetLimit))
      << Text("TextWelcome");
}

TEST_F(ProfileE2E, AWrongCurrentPasswordSavesNothingAndARightOneRevokesTheOtherSessions) {
  const std::string other = ServerLogin("UNITE01", "palmares");
  ASSERT_FALSE(other.empty());
  LogInToMain("unite01");
  OpenEditor();
  // The nickname is changed along with the wrong password so that a partial save would show up on
  // the server.
  Retype("PseudoInput", "Nouveau nom");
  Retype("OldPasswordInput", "pas-le-bon");
  Retype("NewPasswordInput", "tout-neuf-42");
  Retype("ReNewPasswordInput", "tout-neuf-42");
  Save();
  ASSERT_TRUE(d().IsVisible("Popup"));
  EXPECT_EQ(Text("TexteInfos").rfind("Le mot de passe actuel est incorrect.", 0), 0u) << Text("TexteInfos");
  ASSERT_TRUE(d().Tap("ButtonOK"));
  // Still open, with what was typed; nothing saved.
  EXPECT_TRUE(d().IsVisible("PopupEditProfile"));
  EXPECT_EQ(Text("PseudoInput"), "Nouveau nom");
  EXPECT_NE(engine::json::Read<MeAnswer>(ServerGet("api/me/", other).value_or(""))->pseudo, "Nouveau nom");
  EXPECT_FALSE(ServerLogin("UNITE01", "palmares").empty());
  // The right one: saved, this session stays, the other one is sent away.
  Retype("OldPasswordInput", "palmares");
  Save();
  EXPECT_FALSE(d().IsVisible("PopupEditProfile"));
  int status = 0;
  ServerGet("api/me/", other, &status);
  EXPECT_EQ(status, 401);
  EXPECT_TRUE(ServerLogin("UNITE01", "palmares").empty());
  EXPECT_FALSE(ServerLogin("UNITE01", "tout-neuf-42").empty());
  ASSERT_TRUE(d().Tap("ButtonEditProfile"));  // the app's own session still works
  ASSERT_TRUE(Until("PopupEditProfile"));
  EXPECT_EQ(Text("PseudoInput"), "Nouveau nom");
}

TEST_F(ProfileE2E, ATeamLeaderRenamesTheTeamAndTheHomePageShowsIt) {
  LogInToMain("equipe01");
  OpenEditor();
  ASSERT_TRUE(d().IsVisible("EditionCard/teamName"));
  const std::string before = Text("teamInput");
  EXPECT_FALSE(before.empty());
  Retype("teamInput", "Equipe Étoiles");
  Save();
  EXPECT_FALSE(d().IsVisible("PopupEditProfile"));
  // The label leaves out the leading "Equipe ", while the server check below expects the full
  // name.
  EXPECT_EQ(Text("LabelTeam"), "Étoiles");
  auto* data = DataHandler::Instance();
  // The team id comes from the app's own data, but the name is read through another user's
  // session, so the check does not rest on what the app has in memory.
  auto team = engine::json::Read<TeamAnswer>(
      ServerGet("api/teams/" + std::to_string(data->LoadTeamMe()->Id) + "/", ServerLogin("AGENT01", "palmares"))
          .value_or(""));
  ASSERT_TRUE(team);
  EXPECT_EQ(team->name, "Equipe Étoiles");
}

}  // namespace
