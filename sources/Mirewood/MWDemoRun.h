#pragma once

#include "MWDemoOptions.h"

#include <Tessera/Game/ScreenManagerEventSink.h>

#include <chrono>
#include <memory>

namespace tsr {
class FixedStepClock;
class ScreenManager;
} // namespace tsr

namespace Mirewood {

// A bounded automated run: the game's time on the fixed 1/60 s clock, the
// intro and a first start's language screen passed as a player passes them,
// and, after the options' number of frames or on the main menu's first
// settled (or first) frame or after the options' number of frames of play,
// the frame's back buffer written as a screenshot, the run reported (with the
// frames and wall-clock seconds since the main menu's first frame) and the
// game loop stopped. The report also counts the frames shown in the window
// (buffer swaps) then and at the menu's first frame.
class MWDemoRun final : public tsr::ScreenManagerEventSink {
public:
  MWDemoRun(tsr::ScreenManager& manager, const MWDemoOptions& options);
  ~MWDemoRun();
  MWDemoRun(const MWDemoRun&) = delete;
  MWDemoRun& operator=(const MWDemoRun&) = delete;

  bool IsScreenshotFailed() const { return m_screenshotFailed; }

  void OnSuperCalcScene(tsr::ScreenManager& manager, float timeDelta) override;

private:
  // Passes the screens to skip and presses Play when asked to; true on the
  // main menu frame or the frame of play to stop at.
  bool SkipScreens(tsr::ScreenManager& manager);

  tsr::ScreenManager& m_manager;
  MWDemoOptions m_options;
  std::unique_ptr<tsr::FixedStepClock> m_clock;
  long m_frames = 0;
  bool m_screenshotFailed = false;
  bool m_introSkipped = false;
  bool m_playPressed = false;
  long m_playFrames = 0;
  // The frame on which the main menu first showed, the frames shown in the
  // window before it, and when.
  long m_menuFrame = 0;
  long m_menuShown = 0;
  std::chrono::steady_clock::time_point m_menuStart;
};

} // namespace Mirewood
