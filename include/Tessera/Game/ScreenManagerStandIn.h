#pragma once
// STAND-IN for the screen manager, used until it exists in this tree. Once
// <Tessera/Game/ScreenManager.h> is there this header only includes it and the
// stand-in is compiled out; then delete this file and its .cpp, and include
// ScreenManager.h where this one is included.
#if __has_include(<Tessera/Game/ScreenManager.h>)
#include <Tessera/Game/ScreenManager.h>
#else

#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ModalLoop.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <memory>

namespace tsr {

class GameLoopRunner;
class Screen;

// The part of the screen manager the engine and the title use: one main
// screen, shown at once (no transitions, popups or overlays) and run on the
// frame loop.
class ScreenManager : public RefCounter {
public:
  ScreenManager(GameContext& context, ModalLoopFactory* factory);
  ~ScreenManager() override;
  ScreenManager(const ScreenManager&) = delete;
  ScreenManager& operator=(const ScreenManager&) = delete;

  GameContext& GetContext() const { return *m_context; }
  // With run set, runs the screen's loop until it quits, the game loop stops
  // or a non-zero timeout passes. Nothing after ReleaseScreens.
  void ShowMainScreen(Screen& screen, bool run, double timeout);
  bool GetMainScreen(ScreenRefCounterPtr<Screen>& screen) const;
  // Recreates the main screen.
  void Reload();
  void ReleaseScreens();

private:
  RefCounterPtr<GameContext> m_context;
  ModalLoopFactory* m_factory;
  ScreenRefCounterPtr<Screen> m_main;
  std::unique_ptr<GameLoopRunner> m_runner;
  bool m_released = false;
};

} // namespace tsr

#endif
