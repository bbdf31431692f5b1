// The client binary as a user runs it, a subprocess against a seeded reference server:
// `palmares session`, and the app itself headless through scenario files (two clients with
// their own data folders for the social page).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/seeded_server.h"

namespace {

struct ClientRun {
  int exitCode = -1;
  std::string out;
};

// Runs the client binary with the arguments (no shell), collecting standard output (and
// the error output too when asked: a scenario says there why it failed).
ClientRun RunClient(const std::vector<std::string>& args, bool withErrors = false) {
  int pipeFd[2];
  if (::pipe(pipeFd) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFd[1], 1);
    if (withErrors) ::dup2(pipeFd[1], 2);
    ::close(pipeFd[0]);
    ::close(pipeFd[1]);
    std::vector<char*> argv;
    std::string bin = PALMARES_CLIENT_BIN;
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(bin.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeFd[1]);
  ClientRun run;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0) run.out.append(buf, static_cast<size_t>(n));
  ::close(pipeFd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class SessionCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = testsupport::StartSeededServer().release(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() /
              ("palmares-e2e-session-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
  }
  void TearDown() override { std::filesystem::remove_all(dataDir); }
  ClientRun Session(std::vector<std::string> extra) {
    std::vector<std::string> args = {"session", "--server", server_->BaseUrl(), "--data-dir", dataDir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunClient(args);
  }
  // "First Last" of a seeded player, as the search results and titles show it.
  static std::string NameOf(const std::string& user) {
    auto s = server_->Db().Prepare("SELECT first_name || ' ' || last_name FROM players WHERE username = ?");
    s.Bind(1, user);
    return s.Step() ? s.Text(0) : std::string();
  }
  static int64_t Count(const std::string& sql) {
    auto s = server_->Db().Prepare(sql);
    return s.Step() ? s.Int(0) : -1;
  }
  // The login form, the avatar panel closed; then, when asked, the social page shown.
  static std::string LogIn(const std::string& user, bool toSocialPage = true) {
    std::string body = "until LoginScreen visible within 20\n"
                       "type InputUsername " + user + "\n"
                       "type InputPassword palmares\n"
                       "tap LoginButton\n"
                       "until AvatarPanel visible within 30\n"
                       "until Spinner hidden within 30\n"
                       "tap AvatarPanelClose\n"
                       "until AvatarPanel hidden\n";
    if (toSocialPage) body += "tap FooterToggle4\n"
                              "until \"Content/Conversation3\" visible within 20\n"
                              "wait 0.5\n";
    return body;
  }
  // From the social page: « Nouveau message », the colleague found by name, the text sent.
  static std::string WriteTo(const std::string& name, const std::string& text) {
    return "tap NewMessage\n"
           "until \"Result : " + name + "\" visible within 20\n"
           "tap \"Result : " + name + "\"\n"
           "until Thread visible within 10\n"
           "type MessageInput " + text + "\n"
           "tap SendButton\n";
  }
  // The app headless on the device whose data folder is `device`, through a scenario.
  ClientRun RunApp(const std::string& device, const std::string& name, const std::string& body) {
    const std::filesystem::path folder = dataDir / device;
    std::filesystem::create_directories(folder);
    const std::filesystem::path scenario = dataDir / (name + ".scenario");
    std::ofstream(scenario) << body;
    return RunClient({"--server", server_->BaseUrl(), "--data-dir", folder.string(), "--headless", "--scenario",
                      scenario.string(), "--screenshots", (dataDir / "shots").string()},
                     true);
  }
  // A run in progress says it reached a point with a screenshot of that name.
  bool AwaitShot(const std::string& name) {
    const std::filesystem::path shot = dataDir / "shots" / (name + ".png");
    for (int i = 0; i < 1200 && !std::filesystem::exists(shot); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::filesystem::exists(shot);
  }
  static palmares::server::Server* server_;
  std::filesystem::path dataDir;
};

palmares::server::Server* SessionCommand::server_ = nullptr;

}  // namespace

TEST_F(SessionCommand, ADemoAccountLogsInAndTheCountsArePrinted) {
  ClientRun run = Session({"--user", "AGENT01", "--password", "palmares"});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("event: OnAllDataLoaded"), std::string::npos) << run.out;
  for (const char* line : {"centres: 2\n", "units: 3\n", "teams: 6\n", "role: 1\n", "player: "})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  EXPECT_NE(run.out.find("gauges: "), std::string::npos);
  EXPECT_NE(run.out.find("jobs: "), std::string::npos);

  // The stored token opens the next session without a user.
  ClientRun again = Session({});
  EXPECT_EQ(again.exitCode, 0) << again.out;
  EXPECT_NE(again.out.find("automatic login"), std::string::npos);
  EXPECT_NE(again.out.find("event: OnAllDataLoaded"), std::string::npos);
}

TEST_F(SessionCommand, AWrongPasswordPrintsThe400AndFails) {
  ClientRun run = Session({"--user", "AGENT01", "--password", "wrong"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.out.find("authentication failed: 400"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("wrong"), std::string::npos);  // the password is never echoed
}

TEST_F(SessionCommand, WithoutTokenOrUserItSaysSoAndFails) {
  ClientRun run = Session({});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("event: OnLoadDataError(0)"), std::string::npos) << run.out;
}

TEST_F(SessionCommand, AFailingEndpointIsReportedWithItsStatus) {
  server_->SetFault("jobs", 500);
  ClientRun run = Session({"--user", "AGENT01", "--password", "palmares"});
  server_->SetFault("jobs", 0);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("event: OnLoadDataError(1)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("failed: 500"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("jobs: none"), std::string::npos) << run.out;
}

TEST_F(SessionCommand, ASuccessWhoseBodyDoesNotReadIsAFailedLoad) {
  server_->SetBodyFault("api/gauges/", palmares::server::BadBody::Garbage);
  ClientRun run = Session({"--user", "AGENT01", "--password", "palmares"});
  server_->SetBodyFault("api/gauges/", palmares::server::BadBody::None);
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_EQ(run.out.find("OnAllDataLoaded"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("event: OnLoadDataError(1)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("failed: 200 OK : the answer does not read\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("gauges: none"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("teams: 6"), std::string::npos) << run.out;  // the others loaded
}

// The app itself (real main, real scene, headless) with a stored token and a failing
// reference load: the splash's "Impossible de se connecter" popup is its only way on. The
// back key's question goes over it, « Annuler » gives it back, and its OK leads to the form.
TEST_F(SessionCommand, TheSplashsPopupSurvivesTheBackKeysQuestion) {
  ClientRun login = Session({"--user", "AGENT01", "--password", "palmares"});
  ASSERT_EQ(login.exitCode, 0) << login.out;  // the token is stored in the data folder
  const std::filesystem::path scenario = dataDir / "splash.scenario";
  std::ofstream(scenario) << "until Popup visible within 20\n"
                             "expect TextTitle text Impossible de se connecter\n"
                             "expect AutoLoginScreen visible\n"
                             "key Escape\n"
                             "expect TextTitle text Quitter Palmarès\n"
                             "tap ButtonCancel\n"
                             "expect Popup visible\n"
                             "expect TextTitle text Impossible de se connecter\n"
                             "expect TexteInfos text Veuillez vous reconnecter.\n"
                             "tap ButtonOK\n"
                             "until LoginScreen visible within 5\n";
  server_->SetFault("api/gauges/", 500);
  ClientRun run = RunClient({"--server", server_->BaseUrl(), "--data-dir", dataDir.string(), "--headless",
                             "--scenario", scenario.string(), "--screenshots", (dataDir / "shots").string()},
                            true);
  server_->SetFault("api/gauges/", 0);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("passed"), std::string::npos) << run.out;
}

// Two people on their own devices (two client runs, two data folders) against one server:
// AGENT01 writes to AGENT02 from « Nouveau message » and challenges them to a duel; AGENT02
// finds the message on top of their conversations and in the thread, and accepts the duel;
// AGENT01, back in the app, reads « Accepté ».
TEST_F(SessionCommand, TwoAgentsWriteToEachOtherAndDuel) {
  const std::string mate = NameOf("AGENT02");
  ASSERT_FALSE(mate.empty());
  const std::string text = "Bonjour, un duel la semaine prochaine ?";
  // AGENT01: the message, then the duel on next week.
  ClientRun first = RunApp("a", "a-write", LogIn("agent01") +
                                       "tap NewMessage\n"
                                       "until \"PanelSocial/SearchPopup\" visible within 10\n"
                                       "until \"Result : " + mate + "\" visible within 20\n"
                                       "tap \"Result : " + mate + "\"\n"
                                       "until Thread visible within 10\n"
                                       "expect ThreadTitle text " + mate + "\n"
                                       "type MessageInput " + text + "\n"
                                       "tap SendButton\n"
                                       "until Spinner hidden within 20\n"
                                       "tap ThreadBack\n"
                                       "until Thread hidden\n"
                                       "until \"Conversation3/LastMessageBox/LastMessage\" text Vous : " + text +
                                       " within 20\n"
                                       "tap TabDuels\n"
                                       "until NewBattle visible within 10\n"
                                       "wait 0.5\n"
                                       "tap NewBattle\n"
                                       "until BattleForm visible within 10\n"
                                       "tap ChooseOpponent\n"
                                       "until \"Result : " + mate + "\" visible within 20\n"
                                       "tap \"Result : " + mate + "\"\n"
                                       "until OpponentName text " + mate + " within 10\n"
                                       "tap \"BattleForm/Card/DateSelector/TitleRow/DateIncreaseButton\"\n"
                                       "tap StakeRed\n"
                                       "tap CreateBattle\n"
                                       "until BattleForm hidden within 20\n"
                                       "until \"Battle5/StatusPill/Status\" text En attente de l'adversaire within 20\n");
  ASSERT_EQ(first.exitCode, 0) << first.out;
  // AGENT02: the conversation on top, the message in the thread, the duel accepted.
  ClientRun second = RunApp("b", "b-answer", LogIn("agent02") +
                                         "expect \"Conversation3/LastMessageBox/LastMessage\" text " + text + "\n"
                                         "tap \"Content/Conversation3\"\n"
                                         "until Thread visible within 10\n"
                                         "until \"Message6/Bubble/Text\" text " + text + " within 20\n"
                                         "tap ThreadBack\n"
                                         "until Thread hidden\n"
                                         "tap TabDuels\n"
                                         "until \"Battle5/StatusPill/Status\" text En attente de votre réponse within 20\n"
                                         "wait 0.5\n"
                                         "tap \"Battle5/Accept\"\n"
                                         "until \"Battle5/StatusPill/Status\" text Accepté within 20\n");
  ASSERT_EQ(second.exitCode, 0) << second.out;
  // AGENT01 again (signed in from the first run): the duel reads « Accepté ».
  ClientRun third = RunApp("a", "a-read", "until MainScreen visible within 30\n"
                                  "until Spinner hidden within 30\n"
                                  "tap FooterToggle4\n"
                                  "until \"Content/Conversation3\" visible within 20\n"
                                  "wait 0.8\n"
                                  "tap TabDuels\n"
                                  "until \"Battle5/StatusPill/Status\" text Accepté within 20\n");
  EXPECT_EQ(third.exitCode, 0) << third.out;
}

// Live: AGENT02 stays on the social page while AGENT01 writes; the pushed message moves the
// conversation to the top of AGENT02's list without any reload.
TEST_F(SessionCommand, AMessageReachesTheOtherClientsOpenSocialPageLive) {
  const std::string mate = NameOf("AGENT02");
  ASSERT_FALSE(mate.empty());
  const std::string text = "Message en direct";
  ClientRun reader;
  std::thread watching([&] {
    reader = RunApp("reader", "reader", LogIn("agent02") + "shot reader-ready\n"
                           "until \"Conversation3/LastMessageBox/LastMessage\" text " + text + " within 60\n");
  });
  // The writer starts once the reader shows its page.
  const bool ready = AwaitShot("reader-ready");
  ClientRun writer = RunApp("writer", "writer", LogIn("agent01") +
                                       WriteTo(mate, text) +
                                       "until Spinner hidden within 20\n"
                                       "tap ThreadBack\n"
                                       "until \"Conversation3/LastMessageBox/LastMessage\" text Vous : " + text +
                                       " within 20\n");
  watching.join();
  EXPECT_TRUE(ready) << reader.out;
  EXPECT_EQ(writer.exitCode, 0) << writer.out;
  EXPECT_EQ(reader.exitCode, 0) << reader.out;
}

// Live, both ways: AGENT02 waits on the home page; AGENT01's message lights the footer's social
// pill with 1. On the social page the pill gives back all but the duels that wait for AGENT02,
// the conversation reads unread (bold, with its dot) with the new message; AGENT02 answers in
// the thread, and AGENT01, who kept the thread open, reads the answer there.
TEST_F(SessionCommand, AMessageLightsTheHomePillAndTheAnswerReachesTheOpenThread) {
  const std::string mate = NameOf("AGENT02");
  ASSERT_FALSE(mate.empty());
  const std::string text = "Tu as vu le classement ?";
  const std::string answer = "Oui, on remonte !";
  const int64_t sent = Count("SELECT COALESCE(MAX(id), 0) + 1 FROM messages");
  const std::string sentPath = "\"Message" + std::to_string(sent) + "/Bubble/Text\"";
  const std::string answerPath = "\"Message" + std::to_string(sent + 1) + "/Bubble/Text\"";
  const int64_t awaiting = Count(
      "SELECT COUNT(*) FROM battles b JOIN players p ON p.id = b.challenged_player_id "
      "WHERE b.kind = 'player' AND b.status = 0 AND p.username = 'AGENT02'");
  ClientRun reader;
  std::thread watching([&] {
    reader = RunApp("reader", "reader",
                    LogIn("agent02", false) +
                        "expect NotificationPill hidden\n"
                        "wait 0.5\n"
                        "shot home-ready\n"
                        "until \"NotificationPill/notificationNumber\" text 1 within 60\n"
                        "expect NotificationPill visible\n"
                        "shot home-pill\n"
                        "tap FooterToggle4\n"
                        "until \"Content/Conversation3\" visible within 20\n" +
                        (awaiting == 0 ? std::string("until NotificationPill hidden within 20\n")
                                       : "until \"NotificationPill/notificationNumber\" text " +
                                             std::to_string(awaiting) + " within 20\n") +
                        "until \"Conversation3/LastMessageBox/LastMessage\" text " + text + " within 20\n"
                        "expect \"Conversation3/Unread\" visible\n"
                        "wait 0.8\n"  // the page's slide from home
                        "tap \"Content/Conversation3\"\n"
                        "until Thread visible within 10\n"
                        "until " + sentPath + " text " + text + " within 20\n"
                        "type MessageInput " + answer + "\n"
                        "tap SendButton\n"
                        "until " + answerPath + " text " + answer + " within 20\n");
  });
  const bool ready = AwaitShot("home-ready");
  ClientRun writer = RunApp("writer", "writer", LogIn("agent01") +
                                                    WriteTo(mate, text) +
                                                    "until " + sentPath + " text " + text + " within 20\n"
                                                    "until " + answerPath + " text " + answer + " within 60\n");
  watching.join();
  EXPECT_TRUE(ready) << reader.out;
  EXPECT_EQ(writer.exitCode, 0) << writer.out;
  EXPECT_EQ(reader.exitCode, 0) << reader.out;
}

// Live: AGENT01 keeps the « Défis » tab open while their team leader, EQUIPE01, sets a
// challenge for the team from the form; the pushed challenge shows in AGENT01's list.
TEST_F(SessionCommand, ATeamChallengeReachesTheAgentsOpenChallengesTab) {
  const std::string name = "Défi de Noël";
  const std::string card = "\"Challenge" + std::to_string(Count("SELECT COALESCE(MAX(id), 0) + 1 FROM challenges")) +
                           "/NameBox/Name\"";
  ClientRun agent;
  std::thread watching([&] {
    agent = RunApp("agent", "agent", LogIn("agent01") +
                                         "tap TabDefis\n"
                                         "until DefisTab visible within 10\n"
                                         "wait 0.5\n"
                                         "shot defis-ready\n"
                                         "until " + card + " text " + name + " within 60\n");
  });
  const bool ready = AwaitShot("defis-ready");
  ClientRun leader = RunApp("leader", "leader", LogIn("equipe01", false) +
                                                    "tap FooterToggle4\n"
                                                    "until NewMessage visible within 20\n"
                                                    "wait 0.8\n"
                                                    "tap TabDefis\n"
                                                    "until NewChallenge visible within 20\n"
                                                    "wait 0.5\n"
                                                    "tap NewChallenge\n"
                                                    "until ChallengeForm visible within 10\n"
                                                    "type ChallengeName " + name + "\n"
                                                    "tap \"ChallengeForm/Card/DateSelector/TitleRow/DateIncreaseButton\"\n"
                                                    "type ChallengeObjective 120\n"
                                                    "type ChallengeCoins 50\n"
                                                    "tap CreateChallenge\n"
                                                    "until ChallengeForm hidden within 20\n"
                                                    "until " + card + " text " + name + " within 20\n");
  watching.join();
  EXPECT_TRUE(ready) << agent.out;
  EXPECT_EQ(leader.exitCode, 0) << leader.out;
  EXPECT_EQ(agent.exitCode, 0) << agent.out;
}

// EQUIPE01 renames the team from the profile editor; AGENT01, a member, then finds the new
// name on their own profile card, opened from their line of the ranking (without the
// "Equipe" word the app drops before a team name, as on the home page).
TEST_F(SessionCommand, ATeamsNewNameShowsOnAMembersProfileCard) {
  std::string before;
  {
    auto s = server_->Db().Prepare(
        "SELECT t.name FROM teams t JOIN players p ON p.team_id = t.id WHERE p.username = 'EQUIPE01'");
    ASSERT_TRUE(s.Step());
    before = s.Text(0);
  }
  ASSERT_EQ(Count("SELECT COUNT(*) FROM players a JOIN players b ON a.team_id = b.team_id "
                  "WHERE a.username = 'EQUIPE01' AND b.username = 'AGENT01'"), 1);
  std::string erase = "tap teamInput\nkey End\n";
  for (unsigned char c : before)
    if ((c & 0xC0) != 0x80) erase += "key Backspace\n";  // one per character
  ClientRun leader = RunApp("leader", "leader", LogIn("equipe01", false) +
                                                    "tap FooterToggle1\n"
                                                    "wait 0.8\n"
                                                    "tap ButtonEditProfile\n"
                                                    "until PopupEditProfile visible within 10\n"
                                                    "expect teamInput text " + before + "\n" + erase +
                                                    "expect teamInput text \n"
                                                    "type teamInput Equipe Étoiles\n"
                                                    "tap ButtonSave\n"
                                                    "until PopupEditProfile hidden within 20\n"
                                                    "until LabelTeam text Étoiles within 10\n");
  ASSERT_EQ(leader.exitCode, 0) << leader.out;
  ClientRun agent = RunApp("agent", "agent", LogIn("agent01", false) +
                                                 "tap FooterToggle1\n"
                                                 "wait 0.8\n"
                                                 "tap ButtonPersonalRanking\n"
                                                 "until \"Gauge Me/ButtonProfile\" visible within 20\n"
                                                 "until Spinner hidden within 20\n"
                                                 "wait 0.8\n"
                                                 "tap \"Gauge Me/ButtonProfile\"\n"
                                                 "until PopupProfile visible within 10\n"
                                                 "until \"PopupProfile/Card/teamName\" text Équipe : Étoiles within 20\n");
  EXPECT_EQ(agent.exitCode, 0) << agent.out;
}

// AGENT01 takes a new nickname in the profile editor; AGENT02 targets AGENT01 from the
// ranking's search and finds it on AGENT01's profile card.
TEST_F(SessionCommand, ANewNicknameShowsOnTheCardAnotherPlayerOpens) {
  const std::string star = NameOf("AGENT01");
  ASSERT_FALSE(star.empty());
  std::string before;
  {
    auto s = server_->Db().Prepare("SELECT COALESCE(pseudo, '') FROM players WHERE username = 'AGENT01'");
    ASSERT_TRUE(s.Step());
    before = s.Text(0);
  }
  std::string erase = "tap PseudoInput\nkey End\n";
  for (unsigned char c : before)
    if ((c & 0xC0) != 0x80) erase += "key Backspace\n";  // one per character
  ClientRun agent = RunApp("agent", "agent", LogIn("agent01", false) +
                                                 "tap FooterToggle1\n"
                                                 "wait 0.8\n"
                                                 "tap ButtonEditProfile\n"
                                                 "until PopupEditProfile visible within 10\n" + erase +
                                                 "expect PseudoInput text \n"
                                                 "type PseudoInput Étoile du plateau\n"
                                                 "tap ButtonSave\n"
                                                 "until PopupEditProfile hidden within 20\n");
  ASSERT_EQ(agent.exitCode, 0) << agent.out;
  // Targeted from the search, AGENT01's line is the gold one on top of AGENT02's ranking.
  ClientRun mate = RunApp("mate", "mate", LogIn("agent02", false) +
                                              "tap FooterToggle1\n"
                                              "wait 0.8\n"
                                              "tap ButtonPersonalRanking\n"
                                              "until \"Gauge Me/ButtonProfile\" visible within 20\n"
                                              "until Spinner hidden within 20\n"
                                              "tap SearchButton\n"
                                              "until SearchPopup visible\n"
                                              "until \"Result : " + star + "\" visible within 20\n"
                                              "wait 0.5\n"
                                              "tap \"Result : " + star + "\"\n"
                                              "until SearchPopup hidden within 10\n"
                                              "until Spinner hidden within 20\n"
                                              "wait 0.8\n"
                                              "tap \"Gauge Me/ButtonProfile\"\n"
                                              "until PopupProfile visible within 10\n"
                                              "until \"PopupProfile/Card/fullName\" text " + star + " within 20\n"
                                              "until \"PopupProfile/Card/pseudo\" text Étoile du plateau within 20\n");
  EXPECT_EQ(mate.exitCode, 0) << mate.out;
}
