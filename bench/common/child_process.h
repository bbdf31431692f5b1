// Runs a program of the build as a child, for the benchmarks that measure the real binary:
// its standard output is read line by line as it arrives, its standard error goes to
// /dev/null, and the call returns once the child has exited.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace benchsupport {

struct ChildResult {
  bool started = false;
  int exitCode = -1;    // -1 when it did not start or did not exit normally
  long maxRssKb = 0;    // the child's peak resident set (wait4's ru_maxrss)
};

// Spawns args[0] (a path) with args. The environment is this process's, with each
// "NAME=value" of `setEnv` replacing a variable of that name. `onLine` receives each line of
// the child's output without its newline, with the seconds since the spawn when it arrived.
inline ChildResult RunChild(const std::vector<std::string>& args, const std::vector<std::string>& setEnv,
                            const std::function<void(const std::string& line, double seconds)>& onLine) {
  ChildResult result;
  int out[2];
  if (pipe(out) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (auto& s : setEnv) {
      size_t eq = s.find('=');
      if (eq != std::string::npos && std::strncmp(*e, s.c_str(), eq + 1) == 0) replaced = true;
    }
    if (!replaced) envStrings.emplace_back(*e);
  }
  for (auto& s : setEnv) envStrings.push_back(s);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return result;
  }
  result.started = true;
  std::string buffer;
  char chunk[4096];
  ssize_t n;
  while ((n = read(out[0], chunk, sizeof chunk)) > 0) {
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    buffer.append(chunk, size_t(n));
    size_t eol;
    while ((eol = buffer.find('\n')) != std::string::npos) {
      if (onLine) onLine(buffer.substr(0, eol), t);
      buffer.erase(0, eol + 1);
    }
  }
  if (!buffer.empty() && onLine)
    onLine(buffer, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  close(out[0]);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  result.maxRssKb = usage.ru_maxrss;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace benchsupport
