#pragma once
// Doubles of the game-layer tests: the sound fixture's recording audio
// library with a data folder holding the framework settings.
#include "Tessera/Sound/SoundTestSupport.h"
#include "Tessera/Window/WindowTestDoubles.h"

#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Window/Desktop.h>

#include <Tessera/Data/ResourceLoader.h>

#include <filesystem>
#include <functional>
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

// Frame loops over this screen are bounded: by the screen quitting, by a
// timeout on the main clock, or by the frame limit of its calculation.
class LoopScreen : public tsr::Screen {
public:
  static const int c_FrameLimit = 2000;

  explicit LoopScreen(tsr::GameContext& context) : Screen(context) {}
  void Recreate(tsr::ProgressInfo) override {}
  void CalcScene() override {
    ++frames;
    if (frames > c_FrameLimit) {
      ADD_FAILURE() << "frame limit reached";
      GetContext().QuitGameLoop();
    }
    if (onCalc)
      onCalc(frames);
  }
  void RenderScene() override {
    ++draws;
    Screen::RenderScene();
  }
  std::function<void(int)> onCalc;
  int frames = 0;
  int draws = 0;
};

// A fake renderer that announces its displays, as a real one does.
class LoopRenderer : public rendertest::FakeRenderer {
public:
  using FakeRenderer::FakeRenderer;
  void Begin2DScene() override {
    ++scenes;
    FakeRenderer::Begin2DScene();
  }
  void Display() override {
    Signal(&tsr::RendererEventSink::OnBeforeDisplay, static_cast<tsr::Renderer&>(*this));
    ++displays;
    FakeRenderer::Display();
  }
  int scenes = 0;
  int displays = 0;
};

// A window that can be suspended and shows or hides the system cursor.
class LoopWindow : public soundtest::SwitchableWindow {
public:
  bool IsSuspended() const override { return suspended; }
  void ShowWaitIndicator(bool show) override { waitIndicator = show; }
  void ShowMouseCursor(bool show) override { cursorShown = show; }
  bool IsMouseCursorShown() const override { return cursorShown; }
  void OnContentsFirstReady() override { ++contentsReady; }
  int contentsReady = 0;
  bool suspended = false;
  bool cursorShown = true;
  bool waitIndicator = false;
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
    clock = std::make_unique<tsr::FixedStepClock>();
    loopWindow = new LoopWindow;
    window = loopWindow.Get();
    renderer = new LoopRenderer(*window);
    clock->Attach(*renderer);
    context = new tsr::GameContext(*renderer, nullptr);
  }
  void TearDown() override {
    context = nullptr;
    clock.reset();
    renderer = nullptr;
    loopWindow = nullptr;
    tsr::Desktop::Replace(nullptr);
    desktop.reset();
    monitor = nullptr;
    GameFixture::TearDown();
  }

  tsr::RefCounterPtr<wintest::TestMonitor> monitor;
  std::unique_ptr<wintest::TestDesktop> desktop;
  std::unique_ptr<tsr::FixedStepClock> clock;
  tsr::RefCounterPtr<LoopWindow> loopWindow;
  tsr::RefCounterPtr<LoopRenderer> renderer;
  tsr::RefCounterPtr<tsr::GameContext> context;
};

} // namespace gametest
