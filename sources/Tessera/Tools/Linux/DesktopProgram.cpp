/*
 * Starts desktop programs as child processes and checks beforehand whether they can be found. Run
 * spawns straight from an argument vector and blocks until the child has ended, while IsOnPath
 * walks the PATH folders without starting anything. PrepareWindow belongs before a Run, so that
 * the started program can be seen.
 */
#include "Tools/Linux/DesktopProgram.h"

#include "Window/Linux/WindowLinux.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tsr::impl {

int DesktopProgram::Run(const std::vector<std::string>& arguments) {
  if (arguments.empty())
    return -1;
  // posix_spawnp wants pointers to writable characters, so argv points into these copies, which
  // must not change before the spawn.
  std::vector<std::string> copies(arguments);
  std::vector<char*> argv;
  for (std::string& argument : copies)
    argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  int status = 0;
  // A signal may interrupt the wait, and only then is it repeated.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR)
      return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool DesktopProgram::IsOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path)
    return false;
  const std::string folders(path);
  // The <= lets a trailing colon count: "/bin:" gives "/bin", then an empty entry, which stands
  // for the current folder.
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos)
      end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : std::string(".");
    const std::string candidate = folder + "/" + program;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

void DesktopProgram::PrepareWindow(Window* window) {
  if (auto* linuxWindow = dynamic_cast<WindowLinux*>(window))
    linuxWindow->BeforeAppSwitch();
}

} // namespace tsr::impl
