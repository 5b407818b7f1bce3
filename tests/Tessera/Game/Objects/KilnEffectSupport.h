#pragma once
// Effects files for the object tests, made by kilnmake from a description
// whose shapes use the committed sparkle picture as "dot.png".
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace objtest {

// One dot shape, and "Puff": a burst of three that dies out within a few frames.
inline const char* const c_DotShape = "shape 1 dot\n  frame dot.png 8 8\nend\n";
inline const char* const c_PuffEmitter = R"(emitter "Puff"
  layer puff
    shape 1
    life 6
    single_burst
    burst_count 3
  end
end
)";

// The ".kiln" bytes of the description; empty (with a test failure) when
// kilnmake is missing or refuses it.
inline std::string MakeKilnEffect(const std::string& description) {
  const std::string tool = mwtest::BuiltPath("kilnmake");
  if (!mwtest::FileExists(tool)) {
    ADD_FAILURE() << "kilnmake not built";
    return std::string();
  }
  mwtest::TempDir dir;
  mwtest::WriteFile(dir.File("dot.png"),
                    mwtest::ReadFile(mwtest::SourceDir() + "/data/GameData/particles/sparkle.png"));
  mwtest::WriteFile(dir.File("fx.txt"), description);
  if (mwtest::RunProgram({tool, dir.File("fx.txt"), dir.File("fx.kiln")}, "", dir.File("err")) != 0) {
    ADD_FAILURE() << mwtest::ReadFile(dir.File("err"));
    return std::string();
  }
  return mwtest::ReadFile(dir.File("fx.kiln"));
}

} // namespace objtest
