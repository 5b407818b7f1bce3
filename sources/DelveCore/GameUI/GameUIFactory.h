#pragma once

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {
class ScreenManager;
class TScreen;
} // namespace tsr

namespace DelveCore {

class GameScreenLoopController;
class GameState;
class GameUIScreen;
class RemarkUI;
class StoryUI;

// Makes the in-game interface; the title layer supplies the concrete factory.
class GameUIFactory : public tsr::RefCounter {
public:
  virtual void CreateGameUI(GameState& state, tsr::ScreenManager& manager,
                            GameScreenLoopController& controller, tsr::ProgressInfo progress,
                            tsr::ScreenRefCounterPtr<GameUIScreen>& screen) = 0;
  // The renderers of the remark and the story; a factory may leave them null.
  virtual void CreateRemarkUI(tsr::ScreenManager& manager, tsr::TScreen& screen, tsr::ProgressInfo progress,
                              tsr::RefCounterPtr<RemarkUI>& ui) = 0;
  virtual void CreateStoryUI(tsr::ScreenManager& manager, tsr::TScreen& screen, tsr::ProgressInfo progress,
                             tsr::RefCounterPtr<StoryUI>& ui) = 0;
};

} // namespace DelveCore
