#pragma once
// The command line of a tool that makes a binary file from a text
// description and prints what such a file holds:
//   <tool> DESCRIPTION.txt OUTPUT
//   <tool> --dump FILE
#include "CannotWrite.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace tools {

// The folder a description's relative paths start from: "." for a bare name.
inline std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// make(text, folder, bytes, error) turns a description into the file's bytes,
// or returns false with the error; dump(path, out, err) prints a file and
// returns the exit code. Returns the tool's exit code.
template <class Make, class Dump>
int RunDescriptionTool(int argc, char** argv, const char* tool, const char* extension, Make make, Dump dump) {
  if (argc == 3 && std::strcmp(argv[1], "--dump") == 0)
    return dump(argv[2], std::cout, std::cerr);
  if (argc != 3 || argv[1][0] == '-') {
    std::cerr << "usage: " << tool << " DESCRIPTION.txt OUTPUT" << extension << "\n"
              << "       " << tool << " --dump FILE" << extension << "\n";
    return 2;
  }
  const std::string descriptionPath = argv[1];
  const char* outputPath = argv[2];
  std::ifstream in(descriptionPath, std::ios::binary);
  if (!in) {
    std::cerr << tool << ": cannot read '" << descriptionPath << "'\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string bytes;
  std::string error;
  if (!make(text.str(), FolderOf(descriptionPath), bytes, error)) {
    std::cerr << tool << ": " << descriptionPath << ": " << error << '\n';
    return 1;
  }
  errno = 0;
  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << tool << ": " << CannotWrite(outputPath, errno) << '\n';
    return 1;
  }
  return 0;
}

} // namespace tools
