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
  std::string mate;
  {
    auto s = server_->Db().Prepare("SELECT first_name || ' ' || last_name FROM players WHERE username = 'AGENT02'");
    ASSERT_TRUE(s.Step());
    mate = s.Text(0);
  }
  const std::string text = "Bonjour, un duel la semaine prochaine ?";
  auto logIn = [&](const char* user) {
    return "until LoginScreen visible within 20\n"
           "type InputUsername " + std::string(user) + "\n"
           "type InputPassword palmares\n"
           "tap LoginButton\n"
           "until AvatarPanel visible within 30\n"
           "until Spinner hidden within 30\n"
           "tap AvatarPanelClose\n"
           "until AvatarPanel hidden\n"
           "tap FooterToggle4\n"
           "until \"Content/Conversation3\" visible within 20\n"
           "wait 0.5\n";
  };
  auto run = [&](const std::string& name, const std::string& body) {
    const std::filesystem::path folder = dataDir / name.substr(0, 1);
    std::filesystem::create_directories(folder);
    const std::filesystem::path scenario = dataDir / (name + ".scenario");
    std::ofstream(scenario) << body;
    return RunClient({"--server", server_->BaseUrl(), "--data-dir", folder.string(), "--headless", "--scenario",
                      scenario.string(), "--screenshots", (dataDir / "shots").string()},
                     true);
  };
  // AGENT01: the message, then the duel on next week.
  ClientRun first = run("a-write", logIn("agent01") +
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
  ClientRun second = run("b-answer", logIn("agent02") +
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
  ClientRun third = run("a-read", "until MainScreen visible within 30\n"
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
  std::string mate;
  {
    auto s = server_->Db().Prepare("SELECT first_name || ' ' || last_name FROM players WHERE username = 'AGENT02'");
    ASSERT_TRUE(s.Step());
    mate = s.Text(0);
  }
  const std::string text = "Message en direct";
  auto run = [&](const std::string& name, const std::string& body) {
    const std::filesystem::path folder = dataDir / name;
    std::filesystem::create_directories(folder);
    const std::filesystem::path scenario = dataDir / (name + ".scenario");
    std::ofstream(scenario) << body;
    return RunClient({"--server", server_->BaseUrl(), "--data-dir", folder.string(), "--headless", "--scenario",
                      scenario.string(), "--screenshots", (dataDir / "shots").string()},
                     true);
  };
  auto logIn = [](const char* user) {
    return "until LoginScreen visible within 20\n"
           "type InputUsername " + std::string(user) + "\n"
           "type InputPassword palmares\n"
           "tap LoginButton\n"
           "until AvatarPanel visible within 30\n"
           "until Spinner hidden within 30\n"
           "tap AvatarPanelClose\n"
           "until AvatarPanel hidden\n"
           "tap FooterToggle4\n"
           "until \"Content/Conversation3\" visible within 20\n"
           "wait 0.5\n";
  };
  ClientRun reader;
  std::thread watching([&] {
    reader = run("reader", logIn("agent02") + "shot reader-ready\n"
                           "until \"Conversation3/LastMessageBox/LastMessage\" text " + text + " within 60\n");
  });
  // The writer starts once the reader shows its page.
  const std::filesystem::path ready = dataDir / "shots" / "reader-ready.png";
  for (int i = 0; i < 1200 && !std::filesystem::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ClientRun writer = run("writer", logIn("agent01") +
                                       "tap NewMessage\n"
                                       "until \"Result : " + mate + "\" visible within 20\n"
                                       "tap \"Result : " + mate + "\"\n"
                                       "until Thread visible within 10\n"
                                       "type MessageInput " + text + "\n"
                                       "tap SendButton\n"
                                       "until Spinner hidden within 20\n"
                                       "tap ThreadBack\n"
                                       "until \"Conversation3/LastMessageBox/LastMessage\" text Vous : " + text +
                                       " within 20\n");
  watching.join();
  EXPECT_TRUE(std::filesystem::exists(ready)) << reader.out;
  EXPECT_EQ(writer.exitCode, 0) << writer.out;
  EXPECT_EQ(reader.exitCode, 0) << reader.out;
}
