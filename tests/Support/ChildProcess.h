#pragma once

// Programs started as child processes with an argument vector (no shell) and
// extra environment entries; header-only, so the benchmarks use it too.
#include <cerrno>
#include <chrono>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace mwtest {

// Starts the program (argv[0], with its arguments) with extra environment
// entries (they win over the inherited ones); 0 when it did not start.
inline pid_t StartProgram(std::vector<std::string> args, const std::vector<std::string>& extraEnv) {
  if (args.empty())
    return 0;
  std::vector<std::string> env(extraEnv);
  for (char** e = environ; *e; ++e)
    env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(&e[0]);
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
    return 0;
  return pid;
}

inline pid_t StartProgram(const std::string& program, const std::vector<std::string>& extraEnv) {
  return StartProgram(std::vector<std::string>{program}, extraEnv);
}

// The exit status of the started program, or -1 when it did not end
// normally within the time-out (it is then killed). maxRssKb, when given,
// receives the program's peak resident memory in KiB.
inline int WaitProgram(pid_t pid, double timeoutSeconds = 60.0, long* maxRssKb = nullptr) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  int status = 0;
  struct rusage usage {};
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      if (maxRssKb)
        *maxRssKb = usage.ru_maxrss;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if ((done < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
      break;
    usleep(1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

inline int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                      double timeoutSeconds = 60.0, long* maxRssKb = nullptr) {
  const pid_t pid = StartProgram(args, extraEnv);
  return pid ? WaitProgram(pid, timeoutSeconds, maxRssKb) : -1;
}

inline int RunProgram(const std::string& program, const std::vector<std::string>& extraEnv,
                      double timeoutSeconds = 60.0) {
  return RunProgram(std::vector<std::string>{program}, extraEnv, timeoutSeconds);
}

} // namespace mwtest
