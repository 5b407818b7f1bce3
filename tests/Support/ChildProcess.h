#pragma once

// Programs started as child processes with an argument vector (no shell) and
// extra environment entries; header-only, so the benchmarks use it too.
#include <cerrno>
#include <chrono>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace mwtest {

// Starts the program with extra environment entries (they win over the
// inherited ones); 0 when it did not start.
inline pid_t StartProgram(const std::string& program, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env(extraEnv);
  for (char** e = environ; *e; ++e)
    env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(&e[0]);
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {&arg0[0], nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
    return 0;
  return pid;
}

// The exit status of the started program, or -1 when it did not end
// normally within the time-out (it is then killed).
inline int WaitProgram(pid_t pid, double timeoutSeconds = 60.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if ((done < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
      break;
    usleep(1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

inline int RunProgram(const std::string& program, const std::vector<std::string>& extraEnv,
                      double timeoutSeconds = 60.0) {
  const pid_t pid = StartProgram(program, extraEnv);
  return pid ? WaitProgram(pid, timeoutSeconds) : -1;
}

} // namespace mwtest
