#pragma once
// Screens for the tests of transitions, screen lists and the screen manager:
// each writes what happens to it into a shared log, tagged with its name.
#include "Tessera/Game/GameTestSupport.h"

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenList.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/ScreenTransition.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Window/Desktop.h>

#include <functional>
#include <string>
#include <vector>

namespace gametest {

using Log = std::vector<std::string>;

class TreeScreen : public tsr::Screen, public tsr::ScreenEventSink {
public:
  TreeScreen(tsr::GameContext& context, Log& log, std::string name)
      : Screen(context), m_log(log), name(name) {
    GetEvents().AddSink(*this);
    ++alive;
  }
  ~TreeScreen() override {
    GetEvents().RemoveSink(*this);
    --alive;
    if (logDestruction)
      Add("gone");
  }
  void Recreate(tsr::ProgressInfo) override {
    ++recreated;
    if (makeReplacement)
      HandleRecreate(makeReplacement());
  }
  void CalcScene() override {
    ++frames;
    if (logCalc)
      Add("calc");
    if (onCalc)
      onCalc(frames);
  }
  void RenderScene() override {
    // Reads the renderer's alpha and shift without changing them.
    tsr::Renderer& renderer = GetRenderer();
    alpha = renderer.SetAlpha(1.0f);
    renderer.SetAlpha(alpha);
    shift = renderer.SetViewPortShift(tsr::PointT<float>());
    renderer.SetViewPortShift(shift);
    ++draws;
    if (logDraw)
      Add("draw");
    if (fill.a != 0)
      renderer.ClearViewport(fill);
    Screen::RenderScene();
  }
  bool IsTransparent() const override { return transparent; }
  void OnScreenActivate(tsr::Screen& screen) override {
    if (&screen == this)
      Add("activate");
  }
  void OnScreenDeactivate(tsr::Screen& screen) override {
    if (&screen == this)
      Add("deactivate");
  }
  void OnScreenTransitionStarted(tsr::Screen& screen, tsr::RefCounterPtr<tsr::ScreenTransition> t) override {
    if (&screen != this)
      return;
    lastStarted = t.Get();
    Add(t->IsOpenTransition() ? "open started" : "close started");
  }
  void OnScreenTransitionOver(tsr::Screen& screen, tsr::RefCounterPtr<tsr::ScreenTransition> t) override {
    if (&screen == this)
      Add(t->IsOpenTransition() ? "open over" : "close over");
  }
  using tsr::Screen::OnQuitScreenLoop;
  void OnQuitScreenLoop(tsr::Screen& screen) override {
    if (&screen == this)
      Add("quit");
  }

  void Add(const std::string& what) { m_log.push_back(name + " " + what); }

  static int alive;
  Log& m_log;
  std::string name;
  bool transparent = true;
  bool logCalc = false;
  bool logDraw = false;
  bool logDestruction = false;
  tsr::Color fill = tsr::Color::NoColor();
  std::function<void(int)> onCalc;
  std::function<tsr::Screen*()> makeReplacement;
  int frames = 0;
  int draws = 0;
  int recreated = 0;
  float alpha = 1.0f;
  tsr::PointT<float> shift;
  // Not held: a transition holds its screen. Valid while it runs.
  tsr::ScreenTransition* lastStarted = nullptr;
};
inline int TreeScreen::alive = 0;

// Draws, calculates and shows one frame of a screen, as the frame loop does.
inline void Frame(tsr::Renderer& renderer, tsr::Screen& root) {
  root.RenderOffscreen();
  renderer.Begin2DScene();
  root.RenderScene();
  renderer.End2DScene();
  root.CalcScene();
  renderer.Display();
}

// Bounds every frame loop of a screen manager: past the limit the game
// loop is stopped, which ends every loop, and the test fails.
class FrameLimit : public tsr::ScreenManagerEventSink {
public:
  explicit FrameLimit(int limit = 3000) : m_limit(limit) {}
  void OnSuperCalcScene(tsr::ScreenManager& manager, float) override {
    if (++m_frames == m_limit) {
      ADD_FAILURE() << "frame limit reached";
      manager.GetContext().QuitGameLoop();
    }
  }

private:
  int m_limit;
  int m_frames = 0;
};

// Counts log lines that match exactly.
// Popups and overlays shown, counted through every id handed out.
inline size_t PopupCount(const tsr::ScreenManager& manager) {
  size_t n = 0;
  for (int id = 1; id <= tsr::ScreenList::GetLastScreenId(); ++id)
    n += manager.IsPopupShown(tsr::ScreenId(id));
  return n;
}

inline int Count(const Log& log, const std::string& line) {
  int n = 0;
  for (const std::string& entry : log)
    n += entry == line;
  return n;
}

// A context on a real window with the OpenGL renderer (needs a display).
class GLContextFixture : public GameFixture {
protected:
  void SetUp() override {
    ASSERT_NE(nullptr, std::getenv("DISPLAY")) << "these tests need a display";
    GameFixture::SetUp();
    // The time base comes first: the renderer reads it when it is made.
    clock = std::make_unique<tsr::FixedStepClock>();
    tsr::Desktop::Instance().CreateNewWindow(nullptr, tsr::VideoMode(800, 600, 32), false, false, L"Screens",
                                             glWindow);
    tsr::RendererFactory::Instance().CreateRenderer(*glWindow, {tsr::e_RendererTrait_UseOpenGL}, glRenderer);
    ASSERT_TRUE(glRenderer);
    clock->Attach(*glRenderer);
    context = new tsr::GameContext(*glRenderer, nullptr);
  }
  void TearDown() override {
    context = nullptr;
    clock.reset();
    glRenderer = nullptr;
    glWindow = nullptr;
    GameFixture::TearDown();
  }
  // The back buffer's colour at window coordinates (top-left origin).
  static tsr::Color Pixel(int x, int y);

  tsr::RefCounterPtr<tsr::Window> glWindow;
  tsr::RefCounterPtr<tsr::Renderer> glRenderer;
  std::unique_ptr<tsr::FixedStepClock> clock;
  tsr::RefCounterPtr<tsr::GameContext> context;
};

} // namespace gametest
