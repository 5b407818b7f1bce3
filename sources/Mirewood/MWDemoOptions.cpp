/*
 * Reads the options of an automated run from environment variables; an unset one leaves the
 * default in place.
 */
#include "MWDemoOptions.h"

#include <algorithm>
#include <cstdlib>

namespace Mirewood {

namespace {

// Unset, empty and "0" mean off; other text, even "false", means on.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value && std::string(value) != "0";
}

} // namespace

MWDemoOptions MWDemoOptions::FromEnvironment() {
  MWDemoOptions options;
  if (const char* frames = std::getenv("MW_DEMO_FRAMES"))
    options.maxFrames = std::atol(frames);
  if (const char* shot = std::getenv("MW_DEMO_SCREENSHOT"))
    options.screenshotPath = shot;
  options.skipIntro = IsSet("MW_DEMO_SKIP_INTRO");
  options.quitAtMenu = IsSet("MW_DEMO_QUIT_AT_MENU");
  // quitAtMenu is tested first, so the string is not built from a null pointer.
  options.quitAtFirstMenuFrame =
      options.quitAtMenu && std::string(std::getenv("MW_DEMO_QUIT_AT_MENU")) == "first";
  if (const char* play = std::getenv("MW_DEMO_PLAY_FRAMES"))
    options.playFrames = std::atol(play);
  if (const char* report = std::getenv("MW_DEMO_REPORT"))
    options.reportPath = report;
  if (const char* dump = std::getenv("MW_STATE_DUMP"))
    options.stateDumpPath = dump;
  if (const char* hold = std::getenv("MW_FRAME_HOLD_MS"))
    options.frameHoldMilliseconds = std::max(0L, std::min(std::atol(hold), 1000L));
  return options;
}

} // namespace Mirewood
