#include <Mirewood/MWGameUIFactory.h>
#include <Mirewood/MWGameUIScreen.h>
#include <Mirewood/MWRemarkUI.h>

#include <DelveCore/GameUI/StoryUIDefaultImpl.h>

namespace Mirewood {

void MWGameUIFactory::CreateGameUI(DelveCore::GameState& state, tsr::ScreenManager& manager,
                                   DelveCore::GameScreenLoopController& controller,
                                   tsr::ProgressInfo progress,
                                   tsr::ScreenRefCounterPtr<DelveCore::GameUIScreen>& screen) {
  screen = new MWGameUIScreen(state, manager, controller, *this, progress);
}

void MWGameUIFactory::CreateRemarkUI(tsr::ScreenManager& manager, tsr::TScreen& screen,
                                     tsr::ProgressInfo progress,
                                     tsr::RefCounterPtr<DelveCore::RemarkUI>& ui) {
  ui = new MWRemarkUI(manager, screen, progress);
}

// The title uses the engine's own story renderer.
void MWGameUIFactory::CreateStoryUI(tsr::ScreenManager& manager, tsr::TScreen& /*screen*/,
                                    tsr::ProgressInfo progress, tsr::RefCounterPtr<DelveCore::StoryUI>& ui) {
  ui = new DelveCore::StoryUIDefaultImpl(manager, progress);
}

} // namespace Mirewood
