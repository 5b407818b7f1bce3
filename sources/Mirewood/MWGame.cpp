#include "MWGame.h"

#include "MWDemoOptions.h"
#include "MWTitleScreen.h"

#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Tools/FixedStepClock.h>

#include <memory>

namespace Mirewood {

tsr::e_FunctionExitResult MWGame::RunGame(tsr::ScreenManager& screens) {
  const MWDemoOptions options = MWDemoOptions::FromEnvironment();
  tsr::GameContext& context = screens.GetContext();
  // A bounded run draws the same frames every time.
  std::unique_ptr<tsr::FixedStepClock> clock;
  if (options.maxFrames > 0) {
    clock = std::make_unique<tsr::FixedStepClock>();
    clock->Attach(context.GetRenderer());
  }
  const tsr::RefCounterPtr<MWTitleScreen> title =
      new MWTitleScreen(context, tsr::ProgressInfo::NoProgress(), options);
  screens.ShowMainScreen(*title, true, 0.0);
  return title->IsScreenshotFailed() ? c_ScreenshotFailed : tsr::e_FunctionExitResult_Finished;
}

} // namespace Mirewood
