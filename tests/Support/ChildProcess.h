#pragma once

// Programs started as child processes with an argument vector (no shell) and
// extra environment entries; header-only, so the benchmarks use it too.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace mwtest {

// Starts the program with extra environment entries (they win over the
// inherited ones; a bare name removes that variable) and its arguments, its
// output and errors into the log file when one is named; 0 when it did not
// start.
inline pid_t StartProgram(const std::string& program, const std::vector<std::string>& extraEnv,
                          const std::vector<std::string>& args = {}, const std::string& logFile = "") {
  std::vector<std::string> env, removed;
  for (const std::string& entry : extraEnv)
    (entry.find('=') == std::string::npos ? removed : env).push_back(entry);
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    if (std::find(removed.begin(), removed.end(), name) == removed.end())
      env.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(&e[0]);
  envp.push_back(nullptr);
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(&word[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!logFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : 0;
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

// The processor time the program has used (its threads and the children it
// waited for), in clock ticks; -1 when it cannot be read.
inline long ProcessorTicks(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/%d/stat", static_cast<int>(pid));
  FILE* in = std::fopen(path, "r");
  if (!in)
    return -1;
  char text[1024];
  const size_t size = std::fread(text, 1, sizeof(text) - 1, in);
  std::fclose(in);
  text[size] = 0;
  // The name in parentheses may hold blanks: the fields follow its last ')'.
  const char* after = std::strrchr(text, ')');
  unsigned long user = 0, system = 0;
  long childUser = 0, childSystem = 0;
  if (!after || std::sscanf(after + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu %ld %ld", &user,
                            &system, &childUser, &childSystem) != 4)
    return -1;
  return static_cast<long>(user + system) + childUser + childSystem;
}

// The exit status of the started program, or -1 when it did not end normally
// while it kept working: it is killed once it has used no processor time for
// idleSeconds (it waits for what does not come) or after limitSeconds in
// all. A busy machine slows such a program without stopping it.
inline int WaitWorkingProgram(pid_t pid, double idleSeconds = 60.0, double limitSeconds = 600.0) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto worked = start;
  long ticks = ProcessorTicks(pid);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0 && errno != EINTR)
      break;
    const auto now = Clock::now();
    const long used = ProcessorTicks(pid);
    if (used != ticks) {
      ticks = used;
      worked = now;
    }
    if (now - worked >= std::chrono::duration<double>(idleSeconds) ||
        now - start >= std::chrono::duration<double>(limitSeconds))
      break;
    usleep(10000);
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
