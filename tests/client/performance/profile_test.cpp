// The profile editor and the profile card over loopback, worked through the event system:
// the birthday field and its check, the save's checks, the patches sent, the editor kept open
// on any failure, the team leader's two requests, and the card's failures and late answers.
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "client/kit/scene_widgets.h"
#include "client/performance/performance_pages.h"
#include "client/performance/profile_names.h"
#include "client/performance/profile_screens.h"
#include "client/performance/ui_panel_home.h"
#include "client/performance/ui_popup_profile.h"
#include "client/performance/ui_profil_edition.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/popup_handler.h"
#include "client/ui/string_concat_localize.h"
#include "engine/core/log.h"
#include "engine/json/write.h"
#include "engine/testing/driver.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rich_text.h"
#include "palmares_source_dir.h"
#include "tests/client/data/data_test_support.h"

namespace {

using Json = nlohmann::json;

// A player's record as the server writes it. An empty birthday leaves the key out instead of
// sending null or an empty text.
std::string Details(int64_t id, const std::string& pseudo, const std::string& birthday = "1990-05-12") {
  Json d = {{"id", id},      {"pseudo", pseudo}, {"role", 1}, {"tag", "Recouvrement"}, {"team", 5}, {"job", 12},
            {"user", {{"first_name", "Alice"}, {"last_name", "Martin"}, {"username", "AGENT01"}}}};
  if (!birthday.empty()) d["birthday"] = birthday;
  return d.dump();
}

// Runs the home page, the editor and the card against a local server whose answers the members
// below steer. SetUp fills the session with player 11, and Build then makes the scene for a role;
// the widget pointers and the driver are null until it has run. A test acts through the driver,
// waits for the requests to settle, and reads the labels, the session, the log and the PATCH
// requests the server saw.
class ProfileTest : public datatest::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    // The labels and the expected popup texts both go through this table, so it must be loaded
    // before a scene is built.
    ASSERT_TRUE(StringConcatLocalize::LoadTable(PALMARES_SOURCE_DIR "/assets/locale/fr.csv"));
    server = std::make_unique<datatest::TestServer>([this](httplib::Server& s) {
      // One request per connection, so that no idle connection holds up the stop in TearDown.
      s.set_keep_alive_max_count(1);
      s.Get("/api/ranking/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"count":0,"next":null,"results":[]})", "application/json");
      });
      // Id 11 is the user, 99 is not found and 41 is slow. Any other id gets cardJson as it
      // stands, whatever id that record holds.
      s.Get(R"(/api/players/(\d+)/)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string id = req.matches[1];
        // The wait comes before the lock: other answers are not held up by it, and cardJson is
        // read after it, so a test can still change what this request will bring.
        if (id == "41") std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a slow answer
        if (id == "99") {
          res.status = 404;
          return res.set_content(R"({"detail":"not found"})", "application/json");
        }
        std::lock_guard lock(mutex);
        res.set_content(id == "11" ? Details(11, "Moi") : cardJson, "application/json");
      });
      s.Patch("/api/players/11/", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        // A failing status comes first, then a fixed answer sent with status 200; with neither,
        // the route answers with the record that the patch describes.
        if (playerStatus != 200) {
          res.status = playerStatus;
          return res.set_content(playerAnswer, "application/json");
        }
        if (!playerAnswer.empty()) return res.set_content(playerAnswer, "application/json");
        Json body = Json::parse(req.body);
        // A null birthday becomes an empty text here, which makes Details leave the key out of the
        // answer.
        const std::string birthday = body["birthday"].is_string() ? body["birthday"].get<std::string>() : "";
        res.set_content(Details(11, body["pseudo"], birthday), "application/json");
      });
      // The nickname differs from what the tests send, so a record that was read again can be told
      // from one taken out of the patch's answer.
      s.Get("/api/me/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(Details(11, "Relu"), "application/json");
      });
      s.Patch("/api/teams/5/", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        if (teamStatus != 200) {
          res.status = teamStatus;
          return res.set_content(R"({"name":["Le nom de l'équipe doit compter de 1 à 40 caractères."]})",
                                 "application/json");
        }
        // The answer holds just the id and the name that was sent, not the team's unit.
        res.set_content(Json{{"id", 5}, {"name", Json::parse(req.body)["name"]}}.dump(), "application/json");
      });
    });
    UseServer(server->Base());
    auto& data = Handler().GameData();
    data.Token.token = "secret-key";
    data.Me->Id = 11;
    data.Me->Team = 5;
    data.Me->Job = 12;
    data.Me->Pseudo = "Moi";
    data.Me->Birthday = "1990-05-12";
    data.Me->User.FirstName = "Alice";
    data.Me->User.LastName = "Martin";
    Job job;
    job.Id = 12;
    job.Name = "Conseiller";
    data.JobList->push_back(job);
    Team team;
    team.Id = 5;
    // Team 5 points to unit 3 and unit 3 to center 2; the card gets its place names through this
    // chain. The names also try the removal of level words: "Equipe Equipiers" shows as
    // "Equipiers", "Unité Unité Nord" as "Nord", and "Centrex Lyon" stays whole.
    team.Name = "Equipe Equipiers";
    team.Unit = 3;
    data.TeamList->push_back(team);
    Unit unit;
    unit.Id = 3;
    unit.Name = "Unité Unité Nord";
    unit.Center = 2;
    data.UnitList->push_back(unit);
    Center center;
    center.Id = 2;
    center.Name = "Centrex Lyon";
    data.CenterList->push_back(center);
  }
  void TearDown() override {
    // The server must stop before the members its routes use go away. It is declared first, so
    // left to the destructor it would be destroyed last, after the mutex and the answer texts.
    server.reset();
    SessionFixture::TearDown();
  }
  // Builds the scene for a role: 1 is an agent, 2 a team leader, who also gets the team name's
  // row. A test may call it several times; the pointers and the driver are replaced, so take
  // nothing from an earlier scene. The session and the server's list of requests carry over.
  void Build(int role) {
    Handler().GameData().Me->Role = role;
    loop->LoadScene([&](engine::Loop& l) {
      auto* canvas = engine::ui::CreateCanvas("Canvas");
      l.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
      spinner = l.CreateObject("Spinner")->AddComponent<LoadingSpinHandler>();
      auto* page = engine::ui::CreateUiObject("HomePage", canvas->Owner());
      page->StretchToParent(0, 200, 0, 180);
      BuildHomePage(page->Owner());
      home = page->Owner()->GetComponentInChildren<ui_PanelHome>(true);
      home->maxMonhsBefore = 0;  // one month asked, no gauge: the home page settles at once
      edition = page->Owner()->GetComponentInChildren<ui_ProfilEdition>(true);
      card = BuildPopupProfile(canvas->Owner(), nullptr);
      // The message box: its title and text are what the tests read.
      auto* holder = engine::ui::CreateUiObject("Popups", canvas->Owner());
      popups = holder->Owner()->AddComponent<PopupHandler>();
      auto* box = engine::ui::CreateUiObject("Popup", holder->Owner(), false);
      popups->popup = box->Owner();
      popups->TextTitle = scene::Label("TextTitle", box->Owner(), "", 30, {});
      popups->TexteInfos = scene::Label("TexteInfos", box->Owner(), "", 30, {});
    });
    driver = std::make_unique<engine::testing::Driver>(*loop);
    driver->Frames(2);
    // Waits until the home page's own requests are done, so that later spinner counts come from
    // the test's actions alone.
    ASSERT_TRUE(RunUntil([this] { return home->setupRuns > 0 && spinner->InstanceWaitingAmount() == 0; }));
  }
  void OpenEditor() {
    home->DisplayProfileEdition(true);
    driver->Frames(2);
  }
  void Fill(const std::string& field, const std::string& text) {
    auto* input = driver->Find(field)->GetComponent<engine::ui::InputField>();
    input->SetText(text);
  }
  std::string Field(const std::string& field) {
    return driver->Find(field)->GetComponent<engine::ui::InputField>()->GetText();
  }
  // Empty while the box is closed, even if its label still holds a former text.
  std::string PopupText() const { return popups->popup->ActiveSelf() ? popups->TexteInfos->GetText() : ""; }
  // Requests accumulate over the whole test, so a test with several saves compares with the count
  // taken before each.
  std::vector<datatest::Seen> Patches() const {
    std::vector<datatest::Seen> out;
    for (auto& s : server->Requests())
      if (s.method == "PATCH") out.push_back(s);
    return out;
  }
  // Saves and waits until the requests it sent have settled.
  void Save() {
    ASSERT_TRUE(driver->Tap("ButtonSave")) << driver->LastError();
    // Saving() also covers the second reading of the player after an unreadable answer: the test
    // below finds the new nickname right after this call.
    ASSERT_TRUE(RunUntil([this] { return !edition->Saving(); }));
    driver->Frames(1);
  }

  std::unique_ptr<datatest::TestServer> server;
  std::unique_ptr<engine::testing::Driver> driver;
  // For the statuses and answer texts below, which the test changes while the server's threads may
  // be reading them.
  std::mutex mutex;
  // Statuses the two PATCH routes answer with; anything but 200 makes the route fail.
  int playerStatus = 200, teamStatus = 200;
  std::string playerAnswer;  // empty: the record of what was sent
  std::string cardJson = Details(40, "Zoé");
  ui_PanelHome* home = nullptr;
  ui_ProfilEdition* edition = nullptr;
  ui_PopupProfile* card = nullptr;
  PopupHandler* popups = nullptr;
  LoadingSpinHandler* spinner = nullptr;
};

TEST(ProfileRules, BirthdaysAreRealDaysFrom1900ToToday) {
  const DateTime today = DateTime::Now();
  char todayText[40], nextYearText[40];
  // Padded with zeros because the check wants two digits for day and month: "1/5/1990" is refused.
  std::snprintf(todayText, sizeof todayText, "%02d/%02d/%04d", today.Day(), today.Month(), today.Year());
  std::snprintf(nextYearText, sizeof nextYearText, "%02d/%02d/%04d", today.Day(), today.Month(), today.Year() + 1);
  // The leap years follow the Gregorian rule: 2000 divides by 400 and has a 29 February, 1900
  // divides by 100 only and has none. When the test runs on a 29 February, next year's text names
  // no real day and is refused for that reason instead.
  const std::pair<std::string, bool> cases[] = {
      {"12/05/1990", true}, {"31/02/1990", false}, {"29/02/2000", true},  {"29/02/1900", false},
      {"29/02/2024", true}, {"29/02/2023", false}, {"30/04/1990", true},  {"31/04/1990", false},
      {"1/5/1990", false},  {"00/01/1990", false}, {"01/13/1990", false}, {"31/12/1899", false},
      {"01/01/1900", true}, {todayText, true},     {nextYearText, false}, {"ab/cd/efgh", false},
      {"", false},          {"12-05-1990", false}, {"12/05/19901", false}};
  for (const auto& [text, valid] : cases) EXPECT_EQ(ui_ProfilEdition::IsBirthdayValid(text), valid) << text;
}

TEST(ProfileRules, LevelWordsGoOnlyAsWholeWords) {
  // The word goes from the front as often as it is repeated, and outer or doubled spaces go with
  // it. "Equipiers" merely begins with the same letters and stays, as does a level word at the
  // end; a name made of the word alone becomes empty.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Equipe Equipe Nord", "Equipe", "Nord"}, {"Equipe Equipiers", "Equipe", "Equipiers"},
      {"Equipiers Nord", "Equipe", "Equipiers Nord"}, {"Unité  Sud ", "Unité", "Sud"},
      {"Centre", "Centre", ""}, {"Nord Equipe", "Equipe", "Nord Equipe"}};
  for (auto [name, word, shown] : cases) EXPECT_EQ(ProfileNames::StripLevelWord(name, word), shown) << name;
}

TEST(ProfileRules, PatchesMaskPasswordsInTheirTextAndCarryThemInJson) {
  // The new password comes first and the current one second.
  PlayerInfoPatch patch(UserPatch("nouveau-secret", "ancien-secret"), "1990-05-12", "Zoé");
  EXPECT_EQ(patch.ToString().find("secret"), std::string::npos) << patch.ToString();
  EXPECT_NE(patch.ToString().find("********"), std::string::npos);
  EXPECT_EQ(patch.UserPatch.ToString().find("secret"), std::string::npos);
  // Compared as text, so the order of the keys counts as well.
  EXPECT_EQ(engine::json::Write(patch),
            R"({"user":{"password":"nouveau-secret","old_password":"ancien-secret"},"birthday":"1990-05-12","pseudo":"Zoé"})");
  // Without a password the patch has no "user" key at all, while a missing birthday is still
  // written, as null.
  EXPECT_EQ(engine::json::Write(PlayerInfoPatchNoPass(std::nullopt, "Zoé")), R"({"birthday":null,"pseudo":"Zoé"})");
  EXPECT_EQ(engine::json::Write(TeamPatch("Azur")), R"({"name":"Azur"})");
}

TEST(ProfileRules, SecretsGoOnlyOverHttpsOrToThisDevice) {
  // The host itself must be compared, not the start of the address. Two of the refused rows begin
  // like the loopback address but lead elsewhere: in one it is the first part of a longer host
  // name, in the other it stands before the "@" as user information. A private network address is
  // not this device either.
  const std::pair<const char*, bool> cases[] = {
      {"https://palmares.example/api/players/1/", true}, {"http://127.0.0.1:8765/api/", true},
      {"http://localhost/api/", true},                   {"http://[::1]:8765/api/", true},
      {"http://LOCALHOST:1/", true},                     {"http://palmares.example/api/", false},
      {"http://127.0.0.1.evil.example/", false},         {"http://127.0.0.1@evil.example/", false},
      {"http://10.0.0.1/", false}};
  for (auto [url, allowed] : cases) EXPECT_EQ(DataHandler::SecretAllowed(url), allowed) << url;
}

TEST_F(ProfileTest, TheBirthdayFieldFormatsWhatIsTypedAndNeverPutsBackASlash) {
  Build(1);
  OpenEditor();
  // Typing "12051990" gains a slash after the second and the fourth digit; the letter in "12a05"
  // is dropped, and digits after the eighth are cut. Five backspaces on "12/05/1990" remove the
  // year and its slash, and the result stays "12/05" without a new slash.
  struct Case {
    std::string start, typed;
    int backspaces;
    std::string shown;
  } cases[] = {
      {"", "12051990", 0, "12/05/1990"}, {"", "12a05", 0, "12/05/"},
      {"", "120519901234", 0, "12/05/1990"}, {"", "1", 0, "1"},
      {"12/05/1990", "", 5, "12/05"}, {"12/05/1990", "", 8, "12"},
  };
  for (const Case& c : cases) {
    auto* input = driver->Find("BirthdayInput")->GetComponent<engine::ui::InputField>();
    input->SetTextWithoutNotify(c.start);
    // The starting text went in without a change notice, so the editor's record of the last text
    // is set by hand to agree with the field.
    edition->lastBirthdayInput = c.start;
    ASSERT_TRUE(driver->Tap("BirthdayInput")) << driver->LastError();
    // The tap may leave the caret anywhere in the text; typing and deleting must start from its
    // end.
    driver->PressKey(engine::Key::End);
    if (!c.typed.empty()) { ASSERT_TRUE(driver->Type("BirthdayInput", c.typed)) << driver->LastError(); }
    for (int i = 0; i < c.backspaces; ++i) {
      driver->PressKey(engine::Key::Backspace);
      // A frame after each key lets the field handle one deletion before the next.
      driver->Frames(1);
    }
    driver->Frames(2);
    EXPECT_EQ(input->GetText(), c.shown) << c.start << " + " << c.typed;
    // The caret must stand after an added slash, or the next digit would land before it. The text
    // is plain ASCII, so its byte count equals the caret's position.
    EXPECT_EQ(input->CaretPosition(), static_cast<int>(c.shown.size())) << c.typed;
  }
}

TEST_F(ProfileTest, EachActivationFillsTheFieldsAndAMissingBirthdayShowsItsHint) {
  Handler().GameData().Me->Birthday.reset();
  Build(1);
  OpenEditor();
  EXPECT_EQ(Field("PseudoInput"), "Moi");
  EXPECT_EQ(Field("BirthdayInput"), "");
  EXPECT_EQ(driver->TextOf("BirthdayInput/Placeholder"), "JJ/MM/AAAA");
  // The hint consists of stars alone, and its length is held to a range, 8 to 11, not to one
  // value.
  const std::string stars = *driver->TextOf("NewPasswordInput/Placeholder");
  EXPECT_GE(stars.size(), 8u);
  EXPECT_LE(stars.size(), 11u);
  EXPECT_EQ(stars.find_first_not_of('*'), std::string::npos);
  EXPECT_FALSE(driver->IsVisible("EditionCard/teamName"));  // an agent has no team row
  // Saving leaves the birthday unset: the patch says null, never 01/01/1900.
  Save();
  ASSERT_EQ(Patches().size(), 1u);
  // Compared as JSON, so the order of the keys does not matter. With the password fields empty, no
  // "user" key may be sent.
  EXPECT_EQ(Json::parse(Patches()[0].body), Json::parse(R"({"birthday":null,"pseudo":"Moi"})"));
  EXPECT_FALSE(edition->Owner()->ActiveSelf());
}

TEST_F(ProfileTest, TheChecksComeInOrderAndSendNothing) {
  // Most rows break several rules at once to show which check speaks first: birthday, nickname,
  // team name, matching passwords, then the current password. The first row also has an empty
  // nickname and two different passwords, yet only the birthday is named. A nickname or team name
  // made of spaces counts as empty.
  struct Case {
    int role;
    std::string birthday, pseudo, team, password, repeat, old;
    const char* term;
    bool passwordsEmptied;
  } cases[] = {
      {1, "31/02/1990", "", "", "a", "b", "", "ERROR/ERROR_EDIT_BIRTHDAY", false},
      {1, "12/05/1990", "  ", "", "a", "b", "", "ERROR/ERROR_NO_LOGIN", false},
      {2, "12/05/1990", "Moi", " ", "a", "b", "", "ERROR/ERROR_NO_TEAM_NAME", false},
      {2, "12/05/1990", "Moi", "Nord", "secret-1", "secret-2", "x", "ERROR/ERROR_MATCHING_PASSWORD", true},
      {1, "12/05/1990", "Moi", "", "secret-1", "secret-1", "", "ERROR/ERROR_NO_OLD_PASSWORD", false},
  };
  for (const Case& c : cases) {
    Build(c.role);
    OpenEditor();
    Fill("BirthdayInput", c.birthday);
    Fill("PseudoInput", c.pseudo);
    if (c.role == 2) Fill("teamInput", c.team);
    Fill("NewPasswordInput", c.password);
    Fill("ReNewPasswordInput", c.repeat);
    Fill("OldPasswordInput", c.old);
    // Tapped directly and not through Save, since a refused save has no request to wait for.
    ASSERT_TRUE(driver->Tap("ButtonSave")) << driver->LastError();
    driver->Frames(2);
    std::string expected = StringConcatLocalize::Localize(c.term);
    // This message alone carries a second sentence, saying that nothing was saved.
    if (std::string(c.term) == "ERROR/ERROR_MATCHING_PASSWORD")
      expected += " " + StringConcatLocalize::Localize("ERROR/ERROR_NOT_SAVED");
    EXPECT_EQ(PopupText(), expected) << c.term;
    EXPECT_EQ(popups->TextTitle->GetText(), StringConcatLocalize::Localize("ERROR/ERROR_EDIT_TITLE"));
    // Two passwords that do not match are emptied; after the other refusals they stay, so the user
    // need not type them again.
    EXPECT_EQ(Field("NewPasswordInput").empty(), c.passwordsEmptied || c.password.empty()) << c.term;
    EXPECT_TRUE(edition->Owner()->ActiveSelf());
    // One server serves all the rows, so a patch sent by any earlier row would show here too.
    EXPECT_TRUE(Patches().empty()) << c.term;
  }
}

TEST_F(ProfileTest, APasswordIsRefusedInFrenchForAnAddressThatIsNotSecure) {
  Build(1);
  // Changed after Build, because the home page needs the local server to settle. The new address
  // is plain http to another host, where a password may not go.
  UseServer("http://palmares.example/");
  OpenEditor();
  Fill("NewPasswordInput", "secret-12");
  Fill("ReNewPasswordInput", "secret-12");
  Fill("OldPasswordInput", "palmares");
  ASSERT_TRUE(driver->Tap("ButtonSave")) << driver->LastError();
  driver->Frames(2);
  EXPECT_EQ(PopupText(), StringConcatLocalize::Localize("ERROR/ERROR_INSECURE_PASSWORD"));
  // Makes sure that a real French sentence came back and not the term itself, which the comparison
  // above would also accept.
  EXPECT_EQ(PopupText().rfind("Le mot de passe", 0), 0u);
  // The refusal comes before any wait begins, so nothing is left spinning.
  EXPECT_EQ(spinner->InstanceWaitingAmount(), 0);
}

// What an agent's save sends, and what the editor does with each answer.
TEST_F(ProfileTest, AnAgentsSaveClosesOnlyOnSuccessAndOtherwiseKeepsWhatWasTyped) {
  // An empty answer with status 200 lets the route send back what was patched. In the last two
  // rows the save succeeded but its answer cannot be used, so the editor closes and the nickname
  // is the one read again, "Relu".
  struct Case {
    const char* name;
    bool password;
    int status;
    std::string answer;
    const char* popup;     // term of the popup's first words; null: none
    bool closes;
    std::string mePseudo;  // the session's nickname afterwards
  } cases[] = {
      {"saved", false, 200, "", nullptr, true, "Nova"},
      {"saved with a new password", true, 200, "", nullptr, true, "Nova"},
      {"wrong current password", true, 400, R"({"old_password":["Le mot de passe actuel est incorrect."]})",
       "ERROR/ERROR_OLD_PASSWORD", false, "Moi"},
      {"too many tries", true, 429, R"({"detail":"x"})", "ERROR/ERROR_PASSWORD_TRIES", false, "Moi"},
      {"server error", false, 500, R"({"detail":"down"})", "ERROR/ERROR_PROFILE_NOT_SAVED", false, "Moi"},
      // Saved, but the answer does not read: the player is read again.
      {"unreadable success", false, 200, "<html>oops</html>", nullptr, true, "Relu"},
      {"another player's record", false, 200, Details(12, "Autre"), nullptr, true, "Relu"},
  };
  for (const Case& c : cases) {
    {
      std::lock_guard lock(mutex);
      playerStatus = c.status;
      playerAnswer = c.answer;
    }
    // The session outlives the scene, so the nickname saved by the row before is put back;
    // otherwise "Moi" after a failure would prove nothing.
    Handler().GameData().Me->Pseudo = "Moi";
    Build(1);
    OpenEditor();
    const size_t before = Patches().size();
    Fill("PseudoInput", "Nova");
    if (c.password) {
      Fill("OldPasswordInput", "palmares");
      Fill("NewPasswordInput", "secret-12");
      Fill("ReNewPasswordInput", "secret-12");
    }
    // Starts after the scene is built, so it holds the lines of this save and not those of the
    // start-up.
    engine::LogCapture log;
    Save();
    auto sent = Patches();
    // One patch per save, also after a failure: it is not sent again by itself.
    ASSERT_EQ(sent.size(), before + 1) << c.name;
    const Json body = Json::parse(sent.back().body);
    EXPECT_EQ(sent.back().target, "/api/players/11/");
    EXPECT_EQ(sent.back().contentType, "application/json");
    EXPECT_EQ(sent.back().authorization, "Token secret-key");
    EXPECT_EQ(body["pseudo"], "Nova") << c.name;
    EXPECT_EQ(body["birthday"], "1990-05-12") << c.name;
    if (c.password) {
      EXPECT_EQ(body["user"], (Json{{"password", "secret-12"}, {"old_password", "palmares"}}));
    } else {
      // The key must be absent, not empty, when no password was typed.
      EXPECT_FALSE(body.contains("user")) << c.name;
    }
    EXPECT_EQ(edition->Owner()->ActiveSelf(), !c.closes) << c.name;
    if (c.popup) {
      // Only the start is compared: the popup may go on after the term's words.
      EXPECT_EQ(PopupText().rfind(StringConcatLocalize::Localize(c.popup), 0), 0u) << PopupText();
    } else {
      EXPECT_EQ(PopupText(), "") << c.name;
    }
    EXPECT_EQ(Handler().LoadPseudoMe(), c.mePseudo) << c.name;
    EXPECT_EQ(spinner->InstanceWaitingAmount(), 0) << c.name;
    if (!c.closes) {
      EXPECT_EQ(Field("PseudoInput"), "Nova");
      // After a failed request the typed password stays as well, ready for another try.
      EXPECT_EQ(Field("NewPasswordInput"), c.password ? "secret-12" : "");
    } else {
      // Searched for within the label, which also has a caption before the nickname.
      EXPECT_NE(home->LabelPseudo->GetText().find(c.mePseudo), std::string::npos) << home->LabelPseudo->GetText();
    }
    if (c.status >= 400) {
      EXPECT_EQ(log.CountContaining(engine::LogLevel::Error, "Error : " + std::to_string(c.status) + " on request : "),
                1);
      EXPECT_EQ(log.CountContaining(engine::LogLevel::Error, " URL : " + server->Base() + "api/players/11/"), 1);
    }
    // Neither the body, the passwords nor the session header reach the log.
    for (const auto& line : log.Lines()) {
      // This one word covers the new password and the session token, as both begin with it.
      EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
      // The closing quote ties the match to the JSON value; the bare word may appear elsewhere in
      // a line.
      EXPECT_EQ(line.text.find("palmares\""), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find("\"pseudo\":\"Nova\""), std::string::npos) << line.text;
    }
  }
}

TEST_F(ProfileTest, ATeamLeadersTwoRequestsAreAwaitedTogetherAndOnePopupNamesWhatFailed) {
  // With 200 and 400 the player is saved and the team is not: the popup names the team and says
  // that a part was saved. With 500 and 400 both are named and nothing is said of a part. The
  // editor closes only when both succeed.
  struct Case {
    int player, team;
    bool closes;
    std::vector<const char*> named;  // terms the one popup holds
  } cases[] = {
      {200, 200, true, {}},
      {200, 400, false, {"ERROR/ERROR_TEAM_NOT_SAVED", "ERROR/ERROR_PART_SAVED"}},
      {500, 200, false, {"ERROR/ERROR_PROFILE_NOT_SAVED", "ERROR/ERROR_PART_SAVED"}},
      {500, 400, false, {"ERROR/ERROR_PROFILE_NOT_SAVED", "ERROR/ERROR_TEAM_NOT_SAVED"}},
  };
  for (const Case& c : cases) {
    {
      std::lock_guard lock(mutex);
      playerStatus = c.player;
      playerAnswer = c.player == 200 ? "" : R"({"detail":"down"})";
      teamStatus = c.team;
    }
    Handler().GameData().Me->Pseudo = "Moi";
    // The first row renames the team in the session, so each row starts again from the former
    // name.
    Handler().LoadTeamMe()->Name = "Equipe Equipiers";
    Build(2);
    OpenEditor();
    EXPECT_TRUE(driver->IsVisible("EditionCard/teamName"));
    EXPECT_EQ(Field("teamInput"), "Equipe Equipiers");
    Fill("PseudoInput", "Nova");
    Fill("teamInput", "Equipe Nord");
    engine::LogCapture log;
    Save();
    EXPECT_EQ(edition->Owner()->ActiveSelf(), !c.closes);
    const std::string popup = PopupText();
    // Both failures are looked for in the same text, as a second popup would have replaced the
    // first.
    for (const char* term : c.named) EXPECT_NE(popup.find(StringConcatLocalize::Localize(term)), std::string::npos) << popup;
    if (c.named.empty()) { EXPECT_EQ(popup, ""); }
    // What was saved shows; the rest keeps its former value and its field keeps what was typed.
    EXPECT_EQ(Handler().LoadTeamMe()->Name, c.team == 200 ? "Equipe Nord" : "Equipe Equipiers");
    EXPECT_EQ(Handler().LoadPseudoMe(), c.player == 200 ? "Nova" : "Moi");
    if (!c.closes) { EXPECT_EQ(Field("teamInput"), "Equipe Nord"); }
    // The label drops the level word: the session's "Equipe Nord" shows as "Nord".
    EXPECT_EQ(home->LabelTeam->GetText(), c.team == 200 ? "Nord" : "Equipiers");
    if (c.team != 200) {
      EXPECT_EQ(log.CountContaining(engine::LogLevel::Error, " : URL : " + server->Base() + "api/teams/5/"), 1);
    }
    EXPECT_EQ(spinner->InstanceWaitingAmount(), 0);
  }
}

TEST_F(ProfileTest, TheCardShowsThePlayerAndItsPlacesAndEscapesTheirWords) {
  cardJson = Details(40, "<size=90>Zoé</size>");
  Build(1);
  card->Owner()->SetActive(true);
  card->Initialize(40);
  // The spinner is up as soon as Initialize returns, before any frame has run.
  EXPECT_EQ(spinner->InstanceWaitingAmount(), 1);
  ASSERT_TRUE(RunUntil([this] { return !card->Loading(); }));
  driver->Frames(1);
  EXPECT_EQ(spinner->InstanceWaitingAmount(), 0);
  EXPECT_EQ(card->fullName->GetText(), "Alice Martin");
  // The nickname's tags show as written.
  EXPECT_EQ(card->pseudo->Parse().plainText, "<size=90>Zoé</size>");
  const std::string tag = ProfileNames::kSemiBoldTag;
  // The record has just the ids of job and team; these names are looked up in the session's lists.
  const std::pair<engine::ui::Text*, std::string> shown[] = {
      {card->job.Get(), "Métier : Conseiller"},  {card->activity.Get(), "Activité : Recouvrement"},
      {card->teamName.Get(), "Équipe : Equipiers"}, {card->unitName.Get(), "Unité : Nord"},
      {card->centerName.Get(), "Centre : Centrex Lyon"}};
  for (auto [label, plain] : shown) {
    EXPECT_EQ(label->Parse().plainText, plain);
    // The raw text has the font tag while the plain text above does not, so the tag was taken as
    // markup and not shown.
    EXPECT_NE(label->GetText().find(tag), std::string::npos) << label->GetText();
    EXPECT_TRUE(label->Enabled());
  }
  // The last run is the name after the caption, and it is the part in semi-bold.
  EXPECT_EQ(card->teamName->Parse().runs.back().font, "dorvane_semi_bold SDF");
  EXPECT_TRUE(driver->IsVisible("PopupProfile/Card/Actions"));  // another player: room for actions
  EXPECT_FALSE(driver->IsVisible("PopupProfile/Card/Unavailable"));
  // The user's own card has no actions; an empty activity is no label.
  Handler().GameData().Me->Tag = "";
  // Id 11 is the session's own player.
  card->Initialize(11);
  ASSERT_TRUE(RunUntil([this] { return !card->Loading(); }));
  driver->Frames(1);
  EXPECT_FALSE(driver->IsVisible("PopupProfile/Card/Actions"));
  EXPECT_EQ(card->fullName->GetText(), "Alice Martin");
}

TEST_F(ProfileTest, TheCardSaysUnavailableForNoIdOrAFailedLoadAndDropsLateAnswers) {
  Build(1);
  card->Owner()->SetActive(true);
  // No id at all and an id the server does not know must end in the same state.
  for (std::optional<int64_t> id : {std::optional<int64_t>(), std::optional<int64_t>(99)}) {
    card->Initialize(id);
    ASSERT_TRUE(RunUntil([this] { return !card->Loading(); }));
    driver->Frames(1);
    EXPECT_TRUE(driver->IsVisible("PopupProfile/Card/Unavailable"));
    EXPECT_EQ(driver->TextOf("PopupProfile/Card/Unavailable"), "Profil indisponible");
    // A failed card must not keep the name of the one shown before.
    EXPECT_EQ(card->fullName->GetText(), "");
    EXPECT_FALSE(driver->IsVisible("PopupProfile/Card/Actions"));
    EXPECT_EQ(spinner->InstanceWaitingAmount(), 0);
  }
  // A slow answer for an earlier card is dropped: the later one stays.
  card->Initialize(41);
  card->Initialize(40);
  // One, not two: the second Initialize takes over from the first, whose wait no longer counts.
  EXPECT_EQ(spinner->InstanceWaitingAmount(), 1);
  ASSERT_TRUE(RunUntil([this] { return !card->Loading(); }));
  EXPECT_EQ(card->pseudo->GetText(), "Zoé");
  {
    std::lock_guard lock(mutex);
    // The slow request reads this record after its sleep, so its answer says "Tardif". If the card
    // accepted it, the nickname below would change.
    cardJson = Details(41, "Tardif");
  }
  // Loading() follows the latest card alone; the dropped request can be seen only in the client's
  // own count.
  ASSERT_TRUE(RunUntil([this] { return Loader().Client().InFlight() == 0; }));  // the slow answer has come
  driver->Frames(2);
  EXPECT_EQ(card->pseudo->GetText(), "Zoé");
  EXPECT_EQ(spinner->InstanceWaitingAmount(), 0);
  // An answer after the card closed is dropped too, and the spinner came down at the close.
  card->Initialize(41);
  // Closed while the request is still running, so its answer finds the card inactive.
  card->Owner()->SetActive(false);
  EXPECT_EQ(spinner->InstanceWaitingAmount(), 0);
  ASSERT_TRUE(RunUntil([this] { return Loader().Client().InFlight() == 0; }));
  driver->Frames(2);
  // The former nickname is gone and the late answer did not fill the label again.
  EXPECT_EQ(card->pseudo->GetText(), "");
  EXPECT_EQ(spinner->InstanceWaitingAmount(), 0);
}

}  // namespace

namespace {

TEST_F(ProfileTest, TheHomeLabelsShowNicknamesAndTeamNamesAsWritten) {
  // Both names are set before the scene is built, so the start-up also meets them.
  Handler().GameData().Me->Pseudo = "<size=90>Moi</size>";
  Handler().LoadTeamMe()->Name = "Equipe <b>Nord</b>";
  Build(1);
  home->UpdateLabels();
  // The caption is the label's own; the nickname's tags must count as characters and not change
  // the size.
  EXPECT_EQ(home->LabelPseudo->Parse().plainText, "Pseudo : <size=90>Moi</size>");
  // The level word goes although a tag follows it, and the tag stays visible as text.
  EXPECT_EQ(home->LabelTeam->Parse().plainText, "<b>Nord</b>");
  EXPECT_EQ(home->LabelTeam->Parse().runs.size(), 1u);  // one run: no tag took effect
}

}  // namespace
