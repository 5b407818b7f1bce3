#pragma once
// The font tool's run, also called by its tests.

namespace tsrfont {

// The tool's exit status for its command line.
int Run(int argc, char** argv);

} // namespace tsrfont
