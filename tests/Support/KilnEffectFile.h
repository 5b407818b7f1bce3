#pragma once
// Kiln effect files made by kilnmake from a description whose frames use
// "dot.png" (the demo sparkle).
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace mwtest {

// The shape 1, a dot of "dot.png".
inline const char* const c_KilnDotShape = "shape 1 dot\n  frame dot.png 8 8\nend\n";
// "Glow": 60 dots a second of shape 1, each living 40 frames, for ever.
inline const char* const c_KilnGlowEmitter = R"(emitter "Glow"
  layer glow
    shape 1
    life 40
    rate 60
  end
end
)";

// The bytes of the ".kiln" file; a test failure and "" when kilnmake fails.
inline std::string MakeKilnEffect(const std::string& description) {
  const std::string tool = BuiltPath("kilnmake");
  if (!FileExists(tool)) {
    ADD_FAILURE() << "kilnmake not built";
    return std::string();
  }
  TempDir dir;
  WriteFile(dir.File("dot.png"), ReadFile(SourceDir() + "/data/GameData/particles/sparkle.png"));
  WriteFile(dir.File("fx.txt"), description);
  if (RunProgram({tool, dir.File("fx.txt"), dir.File("fx.kiln")}, "", dir.File("err")) != 0) {
    ADD_FAILURE() << ReadFile(dir.File("err"));
    return std::string();
  }
  return ReadFile(dir.File("fx.kiln"));
}

} // namespace mwtest
