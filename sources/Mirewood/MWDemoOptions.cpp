#include "MWDemoOptions.h"

#include <cstdlib>

namespace Mirewood {

MWDemoOptions MWDemoOptions::FromEnvironment() {
  MWDemoOptions options;
  if (const char* frames = std::getenv("MW_DEMO_FRAMES"))
    options.maxFrames = std::atol(frames);
  if (const char* shot = std::getenv("MW_DEMO_SCREENSHOT"))
    options.screenshotPath = shot;
  return options;
}

} // namespace Mirewood
