#pragma once
// What the object benchmarks share: a renderer that makes textures, a plain
// screen, and files written into a temporary data folder.
#include "../tests/Support/RenderTestDoubles.h"
#include "../tests/Support/WhiteBmp.h"
#include "../tests/Tessera/Window/WindowTestDoubles.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Desktop.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

// The settings of a "Bench" screen: the template object `<kind>` (with the
// given content) and one object <prefix><i> of that kind at each position.
inline std::string BenchScreenXml(const std::string& kind, const std::string& templateContent,
                                  const std::string& prefix, const std::vector<tsr::PointT<int>>& positions) {
  std::string xml =
      "<project><Screens><Bench><" + kind + "><" + kind + ">" + templateContent + "</" + kind + ">";
  for (size_t i = 0; i < positions.size(); ++i) {
    const std::string name = prefix + std::to_string(i);
    xml += "<" + name + "><Position>left+" + std::to_string(positions[i].x) + ",top+" +
           std::to_string(positions[i].y) + "</Position></" + name + ">";
  }
  return xml + "</" + kind + "></Bench></Screens></project>";
}

// The objects of the "Bench" screen on a texturing renderer that only counts
// its draws: as the object list of a plain screen, or as a TScreen of the
// same node. Active: the screen takes part in the mouse's hit tests.
struct BenchObjects {
  struct Options {
    bool asScreen = false;
    bool active = false;
    // The renderer's primitive renderers hand the batcher their store.
    bool directStores = false;
  };

  explicit BenchObjects(const Options& options)
      : window(new rendertest::FakeWindow), renderer(new TexturingRenderer(*window)) {
    renderer->keepDraws = false;
    renderer->directStores = options.directStores;
    context = new tsr::GameContext(*renderer, nullptr);
    screen = new BenchScreen(*context);
    const wchar_t* node = L"project/Screens/Bench";
    if (options.asScreen) {
      tscreen = new tsr::TScreen(*context, tsr::ProgressInfo::NoProgress(),
                                 tsr::TScreenSettings(node, tsr::e_TScreenType_Screen, nullptr));
      tscreen->SetActive(options.active);
      list = &tscreen->GetObjects();
    } else {
      screen->SetActive(options.active);
      list = tsr::TObjectList::Create(*screen, tsr::XmlPath(node), tsr::ProgressInfo::NoProgress());
    }
  }

  tsr::RefCounterPtr<rendertest::FakeWindow> window;
  tsr::RefCounterPtr<TexturingRenderer> renderer;
  tsr::RefCounterPtr<tsr::GameContext> context;
  tsr::RefCounterPtr<BenchScreen> screen;
  tsr::RefCounterPtr<tsr::TScreen> tscreen;
  tsr::RefCounterPtr<tsr::TObjectList> list;
};

} // namespace benchsupport
