#pragma once
// The atlas tool's run, also called by its tests.

namespace tsratlas {

// The tool's exit status for its command line.
int Run(int argc, char** argv);

} // namespace tsratlas
