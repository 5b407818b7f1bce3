#pragma once

#include <string>

namespace Mirewood {

// Bounds of an automated run, from the environment: MW_DEMO_FRAMES=N stops
// after N drawn frames on a fixed 1/60 s clock; MW_DEMO_SCREENSHOT=path writes
// the last frame's back buffer to path as a binary PPM (P6);
// MW_DEMO_SKIP_INTRO=1 closes the intro on its first frame as Escape does and
// takes the shown language on a first start's language screen as OK does;
// MW_DEMO_QUIT_AT_MENU=1 stops on the main menu's first settled frame,
// MW_DEMO_QUIT_AT_MENU=first on its first drawn frame; MW_DEMO_REPORT=path
// writes the run's frame count, window size, texture bytes and shown frames
// there when it stops. MW_DEMO_PLAY_FRAMES=N presses Play on the settled main
// menu (taking the offered name when a first player is asked for) and stops
// after N frames of play.
// Any of them runs the game on the fixed clock. MW_STATE_DUMP=path names the
// state dump (MWStateDump) that a game started with the "debug" option
// writes; it leaves the clock alone. MW_FRAME_HOLD_MS=N, in such a debug run,
// holds each frame N milliseconds before it is shown (MWFrameHold): a slow
// machine for the tests that drive the game through the window system.
struct MWDemoOptions {
  // 0 runs until the window is closed.
  long maxFrames = 0;
  std::string screenshotPath;
  bool skipIntro = false;
  bool quitAtMenu = false;
  bool quitAtFirstMenuFrame = false;
  long playFrames = 0;
  std::string reportPath;
  std::string stateDumpPath;
  long frameHoldMilliseconds = 0;

  bool IsBounded() const { return maxFrames > 0 || skipIntro || quitAtMenu || playFrames > 0; }

  static MWDemoOptions FromEnvironment();
};

} // namespace Mirewood
