#pragma once

#include <string>
#include <vector>

namespace tsr {
class Window;
namespace impl {

// Hand-overs to programs of the desktop, with an argument vector and never
// through a shell.
class DesktopProgram {
public:
  // Runs arguments[0], looked up on PATH, and waits for it. Its exit status,
  // or -1 when it could not start or did not exit normally.
  static int Run(const std::vector<std::string>& arguments);
  // Whether the program is an executable file in a folder of PATH.
  static bool IsOnPath(const std::string& program);
  // Lets another application come to the front (the window leaves full screen).
  static void PrepareWindow(Window* window);
};

} // namespace impl
} // namespace tsr
