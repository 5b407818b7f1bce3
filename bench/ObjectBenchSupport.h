#pragma once
// What the object benchmarks share: a renderer that makes textures, a plain
// screen, and files written into a temporary data folder.
#include "../tests/Support/RenderTestDoubles.h"
#include "../tests/Support/WhiteBmp.h"
#include "../tests/Tessera/Window/WindowTestDoubles.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Desktop.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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

// A temporary data folder holding the project settings, one picture and the
// framework settings, with the resource loader and the application data
// pointed at it, on an 800x600 test desktop; all undone when it goes.
class BenchData {
public:
  BenchData(const std::string& name, const std::string& projectXml, const std::string& picturePath,
            const std::string& picture) {
    std::string pattern = "/tmp/mw_" + name + "_XXXXXX";
    if (!mkdtemp(pattern.data()))
      return;
    m_root = pattern;
    Write(m_root / "data/GameData/xml/project.xml", projectXml);
    Write(m_root / "data/GameData" / picturePath, picture);
    Write(m_root / "data/GameData/xml/framework.xml",
          "<framework><TSonoMusic><MainMusic/></TSonoMusic></framework>");
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(m_root.wstring() + L"/appdata");
    tsr::ResourceLoader::Instance().SetDataDirectory(m_root.wstring() + L"/data");
    m_monitor = new wintest::TestMonitor({tsr::VideoMode(800, 600, 32)}, tsr::VideoMode(800, 600, 32),
                                         tsr::RectT<int>(0, 0, 800, 600));
    m_desktop = std::make_unique<wintest::TestDesktop>(*m_monitor);
    tsr::Desktop::Replace(m_desktop.get());
  }
  ~BenchData() {
    if (m_root.empty())
      return;
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    tsr::Desktop::Replace(nullptr);
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    std::filesystem::remove_all(m_root);
  }
  BenchData(const BenchData&) = delete;
  BenchData& operator=(const BenchData&) = delete;
  // False when no temporary folder could be made.
  bool IsReady() const { return !m_root.empty(); }

private:
  std::filesystem::path m_root;
  tsr::RefCounterPtr<wintest::TestMonitor> m_monitor;
  std::unique_ptr<wintest::TestDesktop> m_desktop;
};

} // namespace benchsupport
