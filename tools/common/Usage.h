#pragma once
// A tool's usage text: asked for (--help or -h alone), it goes to standard
// output with status 0; after a wrong command line, to standard error with 2.
#include <cstdio>
#include <cstring>

namespace tools {

inline bool AsksForHelp(int argc, char** argv) {
  return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

inline int Usage(const char* text, bool asked = false) {
  std::fputs(text, asked ? stdout : stderr);
  return asked ? 0 : 2;
}

} // namespace tools
