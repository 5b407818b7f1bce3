#pragma once

#include <ostream>

namespace ptcmake {

// Prints what a ".ptc" file holds, in the words of the description; 0 on
// success, 1 with a message on err when the file cannot be read.
int DumpFile(const char* path, std::ostream& out, std::ostream& err);

} // namespace ptcmake
