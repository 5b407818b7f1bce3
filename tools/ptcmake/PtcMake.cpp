// ptcmake: writes ".ptc" particle-effect files from a text description, and
// prints what a ".ptc" file holds.
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "PtcDescription.h"
#include "PtcDump.h"
#include "PtcModel.h"

namespace {

int Make(const std::string& descriptionPath, const char* outputPath) {
  std::ifstream in(descriptionPath, std::ios::binary);
  if (!in) {
    std::cerr << "ptcmake: cannot read '" << descriptionPath << "'\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const size_t slash = descriptionPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : descriptionPath.substr(0, slash + 1);
  magickit::Folder root;
  std::string error;
  if (!ptcmake::ParseDescription(text.str(), folder, root, error)) {
    std::cerr << "ptcmake: " << descriptionPath << ": " << error << '\n';
    return 1;
  }
  const std::string bytes = magickit::WritePtc(root);
  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "ptcmake: cannot write '" << outputPath << "'\n";
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--dump") == 0)
    return ptcmake::DumpFile(argv[2], std::cout, std::cerr);
  if (argc == 3 && argv[1][0] != '-')
    return Make(argv[1], argv[2]);
  std::cerr << "usage: ptcmake DESCRIPTION.txt OUTPUT.ptc\n"
               "       ptcmake --dump FILE.ptc\n";
  return 2;
}
