#include <Mirewood/MWGameUIFactory.h>
#include <Mirewood/MWGameUIScreen.h>

namespace Mirewood {

void MWGameUIFactory::CreateGameUI(DelveCore::GameState& state, tsr::ScreenManager& manager,
                                   DelveCore::GameScreenLoopController& controller,
                                   tsr::ProgressInfo progress,
                                   tsr::ScreenRefCounterPtr<DelveCore::GameUIScreen>& screen) {
  screen = new MWGameUIScreen(state, manager, controller, *this, progress);
}

// The title's remark renderer is made here once it is built; until then the
// remark runs without one.
void MWGameUIFactory::CreateRemarkUI(tsr::ScreenManager& /*manager*/, tsr::TScreen& /*screen*/,
                                     tsr::ProgressInfo /*progress*/,
                                     tsr::RefCounterPtr<DelveCore::RemarkUI>& /*ui*/) {}

// The engine's default story renderer is made here once it is built.
void MWGameUIFactory::CreateStoryUI(tsr::ScreenManager& /*manager*/, tsr::TScreen& /*screen*/,
                                    tsr::ProgressInfo /*progress*/,
                                    tsr::RefCounterPtr<DelveCore::StoryUI>& /*ui*/) {}

} // namespace Mirewood
