#pragma once

#include <Tessera/Game/Game.h>

namespace Mirewood {

// The title's game: the standard menu, whose "Play" shows the title screen
// until the window is closed; a run bounded by the demo's frame count shows
// the title alone.
class MWGame : public tsr::Game {
public:
  // A run whose screenshot could not be written.
  static const tsr::e_FunctionExitResult c_ScreenshotFailed = static_cast<tsr::e_FunctionExitResult>(3);

  tsr::e_FunctionExitResult RunGame(tsr::ScreenManager& screens) override;
};

} // namespace Mirewood
