#pragma once
// The command line of a tool that makes a binary file from a text
// description and prints what such a file holds:
//   <tool> DESCRIPTION.txt OUTPUT
//   <tool> --dump FILE
#include "InputFile.h"
#include "OutputFile.h"
#include "Usage.h"

#include <cstring>
#include <iostream>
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
  const std::string usage = std::string("usage: ") + tool + " DESCRIPTION.txt OUTPUT" + extension + "\n" +
                            "       " + tool + " --dump FILE" + extension + "\n";
  if (AsksForHelp(argc, argv))
    return Usage(usage.c_str(), true);
  std::string error;
  if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) {
    error = CannotRead(argv[2]);
    if (error.empty())
      return dump(argv[2], std::cout, std::cerr);
    std::cerr << tool << ": " << error << '\n';
    return 1;
  }
  if (argc != 3 || argv[1][0] == '-')
    return Usage(usage.c_str());
  const std::string descriptionPath = argv[1];
  const char* outputPath = argv[2];
  std::string text;
  if (!ReadInput(descriptionPath, text, error)) {
    std::cerr << tool << ": " << error << '\n';
    return 1;
  }
  std::string bytes;
  if (!make(text, FolderOf(descriptionPath), bytes, error)) {
    std::cerr << tool << ": " << descriptionPath << ": " << error << '\n';
    return 1;
  }
  error = WriteOutput(outputPath, bytes);
  if (!error.empty()) {
    std::cerr << tool << ": " << error << '\n';
    return 1;
  }
  return 0;
}

} // namespace tools
