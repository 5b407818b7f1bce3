// kilnmake: writes ".kiln" particle-effect files from a text description,
// and prints what a ".kiln" file holds.
#include <string>

#include "../common/DescriptionTool.h"
#include "KilnDescription.h"
#include "KilnDump.h"
#include "KilnModel.h"
#include "KilnReadBack.h"

int main(int argc, char** argv) {
  return tools::RunDescriptionTool(
      argc, argv, "kilnmake", ".kiln",
      [](const std::string& text, const std::string& folder, std::string& bytes, std::string& error) {
        kilnmake::File file;
        if (!kilnmake::ParseDescription(text, folder, file, error))
          return false;
        bytes = kilnmake::Serialize(file);
        // What the game would refuse is never put in place.
        const std::string why = kilnmake::WhyUnreadable(bytes);
        if (!why.empty())
          error = "the engine would refuse the effect made: " + why;
        return why.empty();
      },
      kilnmake::DumpFile);
}
