#pragma once
// Doubles shared by the interface screens' tests: a one-item task solved when
// told, and a frame counter that ends a screen's loop.
#include <DelveCore/Level/HOCollector.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenManagerEventSink.h>

namespace gameuitest {

// A task of one sub-task, solved when told.
class TaskDouble : public DelveCore::HOCollector {
public:
  TaskDouble(DelveCore::Location& location, DelveCore::HOTask& task) : HOCollector(location, nullptr, task) {}
  int GetSubTaskCount() const override { return 1; }
  bool IsSubTaskDone(int) const override { return solved; }
  bool solved = false;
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

} // namespace gameuitest
