#pragma once

#include <Tessera/Game/GameEngine.h>

namespace Mirewood {

namespace impl {
// Reads the options, prepares the runtime environment, runs the game through
// runGame and shuts the environment down; the process's exit status.
int RunEntryPoint(int argc, char** argv,
                  tsr::e_FunctionExitResult (*runGame)(int major, int minor, int build));
} // namespace impl

// The program's main for the game class T: 0 when the game ended normally
// (or another instance runs), 1 after an error that ended it.
template <class T> int RunEntryPoint(int argc, char** argv) {
  return impl::RunEntryPoint(argc, argv, &tsr::GameEngine::RunGame<T>);
}

} // namespace Mirewood
