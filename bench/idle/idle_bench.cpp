// What a still app costs: CPU time of the `palmares` process over 10 s and the frames it runs
// and draws, on the still login form, on the still home page (automatic login) and on the
// login form with the identifier field focused (a blinking caret), in a real window (540 x 960)
// and headless (offscreen, the test driver stepping 60 frames a second on its own clock). The
// window is also measured with --every-frame (a frame drawn every display interval, the
// previous behaviour): the caret's cost is quoted against it.
// The window needs an X display: $DISPLAY, or an Xvfb this program starts (and stops) on a free
// display number when Xvfb is installed (tools/setup.sh); without either, the window rows are
// skipped. Focusing the field in the window uses xdotool.
// Then runs wake_latency_bench in the same display (the first frame after a change).
// Usage: idle_bench [seconds]   (default 10)
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "server/src/server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Cores this process may run on (taskset narrows them).
int CoresAllowed() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

constexpr int kInheritStdout = -2;

// stdoutFd: a descriptor, kInheritStdout, or -1 for /dev/null. stderr goes to /dev/null.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int stdoutFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  else if (stdoutFd != kInheritStdout)
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envCopy;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    bool replaced = false;
    for (auto& o : env)
      if (v.substr(0, v.find('=') + 1) == o.substr(0, o.find('=') + 1)) replaced = true;
    if (!replaced) envCopy.push_back(v);
  }
  for (auto& o : env) envCopy.push_back(o);
  for (auto& e : envCopy) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int RunQuiet(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
             int stdoutFd = -1) {
  pid_t pid = Spawn(args, env, stdoutFd);
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// utime + stime of the whole process (every thread), seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  auto close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) stime = std::stod(field);
  }
  return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

int ThreadCount(pid_t pid) {
  int n = 0;
  std::error_code ec;
  for (auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) (void)e, ++n;
  return n;
}

// The app with --trace-frames: a line per frame run, with the time it arrived.
class App {
 public:
  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = Spawn(args, env, fds[1]);
    ::close(fds[1]);
    if (pid_ < 0) {
      ::close(fds[0]);
      return false;
    }
    reader_ = std::thread([this, fd = fds[0]] {
      std::string buffer;
      char chunk[4096];
      ssize_t n;
      while ((n = read(fd, chunk, sizeof chunk)) > 0) {
        buffer.append(chunk, size_t(n));
        size_t eol;
        while ((eol = buffer.find('\n')) != std::string::npos) {
          std::string line = buffer.substr(0, eol);
          buffer.erase(0, eol + 1);
          std::lock_guard lock(m_);
          if (line == "palmares: frame drawn") frames_.push_back({Now(), 2});
          else if (line == "palmares: frame wanted") frames_.push_back({Now(), 1});
          else if (line == "palmares: frame still") frames_.push_back({Now(), 0});
        }
      }
      ::close(fd);
    });
    return true;
  }
  ~App() { Stop(); }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i) Sleep(0.1);
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
      pid_ = -1;
    }
    if (reader_.joinable()) reader_.join();
  }
  pid_t Pid() const { return pid_; }
  bool Alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  double LastFrameAt() {
    std::lock_guard lock(m_);
    return frames_.empty() ? -1 : frames_.back().at;
  }
  // Frames run, drawn and wanted (a change of the picture, drawn or not) in [from, to).
  std::tuple<int, int, int> Count(double from, double to) {
    std::lock_guard lock(m_);
    int run = 0, drawn = 0, wanted = 0;
    for (auto& f : frames_)
      if (f.at >= from && f.at < to) ++run, drawn += f.kind == 2, wanted += f.kind >= 1;
    return {run, drawn, wanted};
  }
  // Waits until no frame has come for `quiet` seconds (at most `limit`); false when it never did.
  bool WaitQuiet(double quiet, double limit) {
    double start = Now();
    while (Now() - start < limit) {
      double last = LastFrameAt();
      double since = Now() - (last < 0 ? start : last);
      if (last >= 0 && since >= quiet) return true;
      Sleep(0.05);
    }
    return false;
  }

 private:
  struct Frame {
    double at;
    int kind;  // 0 still, 1 wanted, 2 drawn
  };
  pid_t pid_ = -1;
  std::thread reader_;
  std::mutex m_;
  std::vector<Frame> frames_;
};

struct Row {
  std::string name;
  bool ok = false;
  std::string why;
  double cpuPercent = 0;
  int framesRun = 0, framesDrawn = 0, framesWanted = 0, threads = 0;
};

struct Setup {
  std::unique_ptr<palmares::server::Server> server;
  std::string url;
  fs::path dir;
  std::string display;
  pid_t xvfb = -1;
  bool xdotool = false;
};

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream ss(path ? path : "");
  std::string d;
  while (std::getline(ss, d, ':'))
    if (access((fs::path(d) / name).c_str(), X_OK) == 0) return true;
  return false;
}

// $DISPLAY, or an Xvfb started on a free display number; empty when neither.
std::string OpenDisplay(Setup& s) {
  if (const char* d = std::getenv("DISPLAY"); d && *d) return d;
  if (!OnPath("Xvfb")) return "";
  for (int n = 90 + getpid() % 50; n < 200; ++n) {
    if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
      continue;
    std::string name = ":" + std::to_string(n);
    s.xvfb = Spawn({"Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, -1);
    if (s.xvfb < 0) return "";
    for (int i = 0; i < 100; ++i) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) return name;
      if (waitpid(s.xvfb, nullptr, WNOHANG) != 0) break;
      Sleep(0.05);
    }
    kill(s.xvfb, SIGTERM);
    waitpid(s.xvfb, nullptr, 0);
    s.xvfb = -1;
  }
  return "";
}

enum class Screen { Login, Home, Caret };

Row Measure(Setup& s, bool window, bool everyFrame, Screen screen, double seconds) {
  Row r;
  r.name = std::string(window ? (everyFrame ? "window, every frame " : "window, on demand   ")
                              : "headless, 60 steps/s") +
           "  " +
           (screen == Screen::Login ? "login form" : screen == Screen::Home ? "home page" : "login form, caret blinking");
  fs::path data = s.dir / (screen == Screen::Home ? "home" : ("login-" + std::to_string(getpid()) + r.name.substr(0, 3)));
  if (screen != Screen::Home) fs::remove_all(data);
  std::vector<std::string> args = {PALMARES_BIN_DIR "/palmares", "--server", s.url, "--size", "540x960",
                                   "--data-dir", data.string(), "--trace-frames"};
  std::vector<std::string> env;
  if (window) {
    if (s.display.empty()) {
      r.why = "no display (no $DISPLAY, no Xvfb)";
      return r;
    }
    if (screen == Screen::Caret && !s.xdotool) {
      r.why = "no xdotool to focus the field";
      return r;
    }
    env.push_back("DISPLAY=" + s.display);
    if (everyFrame) args.push_back("--every-frame");
  } else {
    fs::path scenario = s.dir / (r.name.substr(0, 3) + std::to_string(int(screen)) + ".scenario");
    std::ofstream out(scenario);
    out << "until " << (screen == Screen::Home ? "MainScreen" : "LoginScreen") << " visible within 30\n";
    if (screen == Screen::Caret) out << "tap InputUsername\n";
    out << "wait " << seconds + 6 << "\n";
    out.close();
    args.insert(args.end(), {"--headless", "--scenario", scenario.string(), "--screenshots", s.dir.string()});
  }
  App app;
  if (!app.Start(args, env)) {
    r.why = "could not start palmares";
    return r;
  }
  double settleStart = Now();
  if (window) {
    if (!app.WaitQuiet(everyFrame ? 0 : 1.0, 20) && !everyFrame) {
      r.why = "never went still in 20 s";
      return r;
    }
    if (everyFrame) Sleep(3);
    if (screen == Screen::Caret) {
      std::string pid = std::to_string(app.Pid());
      // The identifier field: the middle of its row, 455 px down a 540 x 960 window.
      int rc = RunQuiet({"sh", "-c",
                         "w=$(xdotool search --sync --onlyvisible --pid " + pid +
                             " | head -n1) && xdotool mousemove --window $w 270 455 click 1"},
                        env);
      if (rc != 0) {
        r.why = "xdotool could not click the field";
        return r;
      }
      Sleep(1.0);
    }
  } else {
    Sleep(4);  // the screen is up well within this (the driver waits for it)
  }
  (void)settleStart;
  if (!app.Alive()) {
    r.why = "palmares exited early";
    return r;
  }
  double t0 = Now(), c0 = CpuSeconds(app.Pid());
  Sleep(seconds);
  double t1 = Now(), c1 = CpuSeconds(app.Pid());
  r.threads = ThreadCount(app.Pid());
  Sleep(0.05);  // the last lines through the pipe
  auto [run, drawn, wanted] = app.Count(t0, t1);
  app.Stop();
  r.ok = c0 >= 0 && c1 >= 0;
  r.cpuPercent = 100.0 * (c1 - c0) / (t1 - t0);
  r.framesRun = run;
  r.framesDrawn = drawn;
  r.framesWanted = wanted;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  if (!(seconds > 0)) seconds = 10;
  Setup s;
  palmares::server::Options options;
  options.port = 0;
  s.server = std::make_unique<palmares::server::Server>(options);
  std::string error;
  if (!s.server->Open(error)) {
    std::fprintf(stderr, "idle_bench: %s\n", error.c_str());
    return 1;
  }
  palmares::server::SeedOrganisation(s.server->Db(), palmares::server::DemoSeedOptions());
  if (!s.server->Start(error)) {
    std::fprintf(stderr, "idle_bench: %s\n", error.c_str());
    return 1;
  }
  s.url = s.server->BaseUrl();
  s.dir = fs::temp_directory_path() / ("palmares-idle-" + std::to_string(getpid()));
  fs::create_directories(s.dir);
  // One real login stores the session token for the home page runs.
  if (RunQuiet({PALMARES_BIN_DIR "/palmares", "session", "--server", s.url, "--user", "AGENT01", "--password",
                "palmares", "--data-dir", (s.dir / "home").string()}) != 0) {
    std::fprintf(stderr, "idle_bench: the session login failed\n");
    return 1;
  }
  s.display = OpenDisplay(s);
  s.xdotool = OnPath("xdotool");
  const char* lp = std::getenv("LP_NUM_THREADS");
  std::printf("idle_bench: %.0f s per row; %d cores allowed, LP_NUM_THREADS=%s; display %s\n", seconds,
              CoresAllowed(), lp ? lp : "(unset)", s.display.empty() ? "none" : s.display.c_str());
  std::printf("%-60s %9s %7s %7s %7s %8s\n", "", "CPU %core", "frames", "drawn", "wanted", "threads");
  std::vector<Row> rows;
  for (bool window : {true, false})
    for (Screen screen : {Screen::Login, Screen::Home, Screen::Caret}) rows.push_back(Measure(s, window, false, screen, seconds));
  rows.push_back(Measure(s, true, true, Screen::Login, seconds));
  rows.push_back(Measure(s, true, true, Screen::Caret, seconds));
  for (auto& r : rows) {
    if (!r.ok) std::printf("%-60s skipped: %s\n", r.name.c_str(), r.why.c_str());
    else
      std::printf("%-60s %8.2f%% %7d %7d %7d %8d\n", r.name.c_str(), r.cpuPercent, r.framesRun, r.framesDrawn,
                  r.framesWanted, r.threads);
  }
  // The caret against a full redraw every display interval.
  if (rows[2].ok && rows[6].ok && rows[6].cpuPercent > 0)
    std::printf("caret blinking on demand: %.1f %% of the every-frame cost (%.2f / %.2f %% of a core)\n",
                100.0 * rows[2].cpuPercent / rows[6].cpuPercent, rows[2].cpuPercent, rows[6].cpuPercent);
  // The first frame after a change, in the same display.
  std::fflush(stdout);
  if (!s.display.empty())
    RunQuiet({PALMARES_BENCH_DIR "/wake_latency_bench"}, {"DISPLAY=" + s.display}, kInheritStdout);
  else
    std::printf("wake_latency_bench: skipped, no display\n");
  if (s.xvfb > 0) {
    kill(s.xvfb, SIGTERM);
    waitpid(s.xvfb, nullptr, 0);
  }
  std::error_code ec;
  fs::remove_all(s.dir, ec);
  return 0;
}
