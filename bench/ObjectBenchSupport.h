#pragma once
// What the object benchmarks share: a renderer that makes textures, a plain
// screen, and files written into a temporary data folder.
#include "../tests/Support/RenderTestDoubles.h"
#include "../tests/Support/WhiteBmp.h"

#include <Tessera/Game/Screen.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace benchsupport {

using rendertest::TexturingRenderer;

class BenchScreen : public tsr::Screen {
public:
  using Screen::Screen;
  void Recreate(tsr::ProgressInfo) override {}
  void CalcScene() override {}
};

inline void Write(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

} // namespace benchsupport
