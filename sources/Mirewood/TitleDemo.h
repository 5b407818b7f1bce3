#pragma once

#include <string>

namespace Mirewood {

struct TitleDemoOptions {
  // 0 runs until the window is closed.
  long maxFrames = 0;
  // When set, the last frame is written there as a binary PPM.
  std::string screenshotPath;
};

// Opens the 800 x 600 window and draws the title picture centred on a dark
// background each frame. Without a display it says so and returns. False when
// the screenshot could not be written.
bool RunTitleDemo(const TitleDemoOptions& options);

} // namespace Mirewood
