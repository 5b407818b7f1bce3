#pragma once
// Doubles of the game-layer tests: the sound fixture's recording audio
// library with a data folder holding the framework settings.
#include "Tessera/Sound/SoundTestSupport.h"
#include "Tessera/Window/WindowTestDoubles.h"

#include <Tessera/Game/GameContext.h>
#include <Tessera/Window/Desktop.h>

#include <Tessera/Data/ResourceLoader.h>

#include <filesystem>
#include <memory>
#include <string>

namespace gametest {

inline const char* const c_FrameworkXml =
    "<framework><TSonoMusic><MainMusic><Start>Garden Theme</Start><Stop>Garden Theme Stop</Stop></MainMusic>"
    "</TSonoMusic></framework>";

class GameFixture : public soundtest::SoundFixture {
protected:
  void SetUp() override {
    soundtest::SoundFixture::SetUp();
    Put("GameData/xml/framework.xml", c_FrameworkXml);
    tsr::ResourceLoader::Instance().SetDataDirectory(m_temp.WPath() + L"/data");
  }
  void TearDown() override {
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    soundtest::SoundFixture::TearDown();
  }
  void Put(const std::string& relative, const std::string& content) const {
    const std::string path = m_temp.Path() + "/data/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    mwtest::WriteFile(path, content);
  }
  // Event names the library heard after the engine's start-up.
  std::vector<std::string> Events(size_t from) const {
    const std::vector<std::string> all = library.Names();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
  }
};

// A context around a fake renderer over a switchable window, on a test
// desktop: no display needed.
class ContextFixture : public GameFixture {
protected:
  void SetUp() override {
    GameFixture::SetUp();
    monitor = new wintest::TestMonitor({tsr::VideoMode(800, 600, 32)}, tsr::VideoMode(800, 600, 32),
                                       tsr::RectT<int>(0, 0, 800, 600));
    desktop = std::make_unique<wintest::TestDesktop>(*monitor);
    tsr::Desktop::Replace(desktop.get());
    renderer = new rendertest::FakeRenderer(*window);
    context = new tsr::GameContext(*renderer, nullptr);
  }
  void TearDown() override {
    context = nullptr;
    renderer = nullptr;
    tsr::Desktop::Replace(nullptr);
    desktop.reset();
    monitor = nullptr;
    GameFixture::TearDown();
  }

  tsr::RefCounterPtr<wintest::TestMonitor> monitor;
  std::unique_ptr<wintest::TestDesktop> desktop;
  tsr::RefCounterPtr<rendertest::FakeRenderer> renderer;
  tsr::RefCounterPtr<tsr::GameContext> context;
};

} // namespace gametest
