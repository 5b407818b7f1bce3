#pragma once

#include <Tessera/Game/Game.h>

namespace Mirewood {

// The title's game: shows the title screen as the main screen until the
// window is closed or the demo's frame bound is reached.
class MWGame : public tsr::Game {
public:
  // A run whose screenshot could not be written.
  static const tsr::e_FunctionExitResult c_ScreenshotFailed = static_cast<tsr::e_FunctionExitResult>(3);

  tsr::e_FunctionExitResult RunGame(tsr::ScreenManager& screens) override;
};

} // namespace Mirewood
