#pragma once
// Runs a screen's own frame loop for a number of frames (on whatever clock
// the renderer has, the fixed-step clock in the window fixtures).
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/ScreenManagerEventSink.h>

#include <functional>
#include <utility>

namespace mwtest {

// Calls the step once a frame, before the screens are calculated.
class EachFrame : public tsr::ScreenManagerEventSink {
public:
  explicit EachFrame(std::function<void()> step) : m_step(std::move(step)) {}
  void OnSuperCalcScene(tsr::ScreenManager&, float) override { m_step(); }

private:
  std::function<void()> m_step;
};

// Quits the screen's loop after the given number of frames.
class FrameCount : public tsr::ScreenManagerEventSink {
public:
  FrameCount(tsr::Screen& screen, int frames) : m_screen(screen), m_frames(frames) {}
  void OnSuperCalcScene(tsr::ScreenManager&, float) override {
    if (m_seen++ == m_frames)
      m_screen.QuitScreenLoop();
  }

private:
  tsr::Screen& m_screen;
  int m_frames;
  int m_seen = 0;
};

// Shows the screen as the main screen until the frames have run.
inline void RunScreenFrames(tsr::ScreenManager& manager, tsr::Screen& screen, int frames) {
  FrameCount count(screen, frames);
  manager.GetManagerEvents().AddSink(count);
  manager.ShowMainScreen(screen, true, 0.0);
  manager.GetManagerEvents().RemoveSink(count);
}

} // namespace mwtest
