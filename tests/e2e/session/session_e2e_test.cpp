// The client binary as a user runs it, a subprocess against a seeded reference server:
// `palmares session`, and the app itself headless through a scenario file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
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
