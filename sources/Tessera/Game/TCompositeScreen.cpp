/*
 * Joins a screen's own content with a list of child screens held by ScreenListOwnerT; the children
 * are calculated before the screen itself.
 */
#include <Tessera/Game/TCompositeScreen.h>

namespace tsr {

TCompositeScreen::TCompositeScreen(GameContext& context, ProgressInfo progress,
                                   const TScreenSettings& settings)
    : ScreenListOwnerT({}, context, progress, settings) {}

TCompositeScreen::TCompositeScreen(GameContext& context, ProgressInfo progress,
                                   const TScreenSettings& settings,
                                   const std::vector<ScreenRefCounterPtr<Screen>>& screens)
    : ScreenListOwnerT(screens, context, progress, settings) {}

// Uses the constructor that passes an empty screen list, so the replacement does not take over the
// present children here.
void TCompositeScreen::Recreate(ProgressInfo progress) {
  const RefCounterPtr<TCompositeScreen> replacement =
      new TCompositeScreen(GetContext(), progress, CloneScreenSettings());
  HandleRecreate(replacement.Get());
}

void TCompositeScreen::CalcScene() {
  GetScreens().CalcScene();
  TScreen::CalcScene();
}

} // namespace tsr
