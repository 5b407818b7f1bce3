#include "MWGame.h"

#include "MWDemoOptions.h"
#include "MWTitleScreen.h"

#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/MenuScreen.h>
#include <Tessera/Game/StandardScreens.h>
#include <Tessera/Game/Tools/FixedStepClock.h>

#include <memory>

namespace Mirewood {

namespace {
const wchar_t* const c_Play = L"Play";
const wchar_t* const c_ChangePlayer = L"ChangePlayer";
} // namespace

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
  tsr::ScreenRefCounterPtr<tsr::MenuScreen> menu;
  // A bounded run shows the title alone; so does a game without a menu.
  if (options.maxFrames > 0 ||
      !screens.GetStandardScreens().GetScreen(tsr::e_StandardScreenType_Menu, menu)) {
    screens.ShowMainScreen(*title, true, 0.0);
    return title->IsScreenshotFailed() ? c_ScreenshotFailed : tsr::e_FunctionExitResult_Finished;
  }
  // The standard menu: "Play" shows the title, a new player shows the menu
  // again, and anything else (Exit, Escape, a closed window) ends the game.
  while (context.IsGameLoopRunning()) {
    screens.ShowMainScreen(*menu, true, 0.0);
    const tsr::ModalResult result = menu->GetModalResult();
    if (result == std::wstring(c_Play))
      screens.ShowMainScreen(*title, true, 0.0);
    else if (result != std::wstring(c_ChangePlayer))
      break;
  }
  return tsr::e_FunctionExitResult_Finished;
}

} // namespace Mirewood
