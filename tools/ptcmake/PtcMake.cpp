// ptcmake: writes ".ptc" particle-effect files from a text description, and
// prints what a ".ptc" file holds.
#include <string>

#include "../common/DescriptionTool.h"
#include "PtcDescription.h"
#include "PtcDump.h"
#include "PtcModel.h"

int main(int argc, char** argv) {
  return tools::RunDescriptionTool(
      argc, argv, "ptcmake", ".ptc",
      [](const std::string& text, const std::string& folder, std::string& bytes, std::string& error) {
        magickit::Folder root;
        if (!ptcmake::ParseDescription(text, folder, root, error))
          return false;
        bytes = magickit::WritePtc(root);
        return true;
      },
      ptcmake::DumpFile);
}
