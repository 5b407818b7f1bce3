#pragma once
#include <ostream>

namespace kilnmake {

// Loads a ".kiln" file through the engine and prints what it holds in the
// description syntax (pictures as comments). Returns the exit status.
int DumpFile(const char* path, std::ostream& out, std::ostream& err);

} // namespace kilnmake
