/*
 * Supplies the engine with the title's game screen, which receives this factory by reference. The
 * remark and story methods leave their out-parameter as it was passed in, so a caller has to cope
 * with getting no renderer from them.
 */
#pragma once

#include <DelveCore/GameUI/GameUIFactory.h>

namespace Mirewood {

// Builds the title's in-game interface for the engine's game screen.
class MWGameUIFactory : public DelveCore::GameUIFactory {
public:
  void CreateGameUI(DelveCore::GameState& state, tsr::ScreenManager& manager,
                    DelveCore::GameScreenLoopController& controller, tsr::ProgressInfo progress,
                    tsr::ScreenRefCounterPtr<DelveCore::GameUIScreen>& screen) override;
  void CreateRemarkUI(tsr::ScreenManager& manager, tsr::TScreen& screen, tsr::ProgressInfo progress,
                      tsr::RefCounterPtr<DelveCore::RemarkUI>& ui) override;
  void CreateStoryUI(tsr::ScreenManager& manager, tsr::TScreen& screen, tsr::ProgressInfo progress,
                     tsr::RefCounterPtr<DelveCore::StoryUI>& ui) override;
};

} // namespace Mirewood
