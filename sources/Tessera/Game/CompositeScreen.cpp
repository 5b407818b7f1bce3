/*
 * Lets a list of screens act as one screen by passing transparency, recreation and scene
 * calculation on to the list, which may start empty or with given screens.
 */
#include <Tessera/Game/CompositeScreen.h>

namespace tsr {

CompositeScreen::CompositeScreen(GameContext& context) : ScreenListOwnerT({}, context) {}

CompositeScreen::CompositeScreen(GameContext& context,
                                 const std::vector<ScreenRefCounterPtr<Screen>>& screens)
    : ScreenListOwnerT(screens, context) {}

bool CompositeScreen::IsTransparent() const {
  return GetScreens().IsTransparent();
}

void CompositeScreen::Recreate(ProgressInfo progress) {
  GetScreens().Recreate(progress);
}

void CompositeScreen::CalcScene() {
  GetScreens().CalcScene();
}

} // namespace tsr
