#pragma once

#include <string>

namespace Mirewood {

// Bounds of an automated run, from the environment: MW_DEMO_FRAMES=N stops
// after N drawn frames on a fixed 1/60 s clock; MW_DEMO_SCREENSHOT=path writes
// the last frame's back buffer to path as a binary PPM (P6).
struct MWDemoOptions {
  // 0 runs until the window is closed.
  long maxFrames = 0;
  std::string screenshotPath;

  static MWDemoOptions FromEnvironment();
};

} // namespace Mirewood
