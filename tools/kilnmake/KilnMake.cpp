// kilnmake: writes ".kiln" particle-effect files from a text description,
// and prints what a ".kiln" file holds.
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "KilnDescription.h"
#include "KilnDump.h"
#include "KilnModel.h"

namespace {

void Usage() {
  std::cerr << "usage: kilnmake DESCRIPTION.txt OUTPUT.kiln\n"
               "       kilnmake --dump FILE.kiln\n";
}

std::string Folder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int Make(const char* descriptionPath, const char* outputPath) {
  std::ifstream in(descriptionPath, std::ios::binary);
  if (!in) {
    std::cerr << "kilnmake: cannot read '" << descriptionPath << "'\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  kilnmake::File file;
  std::string error;
  if (!kilnmake::ParseDescription(text.str(), Folder(descriptionPath), file, error)) {
    std::cerr << "kilnmake: " << descriptionPath << ": " << error << '\n';
    return 1;
  }
  std::string bytes = kilnmake::Serialize(file);
  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "kilnmake: cannot write '" << outputPath << "'\n";
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--dump") == 0)
    return kilnmake::DumpFile(argv[2], std::cout, std::cerr);
  if (argc == 3 && argv[1][0] != '-')
    return Make(argv[1], argv[2]);
  Usage();
  return 2;
}
